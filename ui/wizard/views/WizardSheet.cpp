#include "WizardSheet.h"

#include <QDialog>
#include <QVBoxLayout>

WizardSheet::WizardSheet(QWidget* presenter, QString objectName, std::function<void(bool)> setFlag,
                         ContentFactory content)
    : QObject(presenter), m_presenter(presenter), m_setFlag(std::move(setFlag)), m_content(std::move(content))
{
    setObjectName(std::move(objectName));
}

WizardSheet::~WizardSheet()
{
    if (QDialog* sheet = m_dialog) {
        sheet->disconnect(this);
        delete sheet;
    }
}

void WizardSheet::sync(bool flag)
{
    if (flag && !m_dialog) {
        auto* sheet = new QDialog(m_presenter->window());
        sheet->setObjectName(objectName());
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setWindowModality(Qt::WindowModal);
        auto* layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        QWidget* content = m_content(sheet);
        layout->addWidget(content);
        // Window lists and screen readers name the sheet by its title.
        if (sheet->windowTitle().isEmpty())
            sheet->setWindowTitle(m_title.isEmpty() ? content->windowTitle() : m_title);
        // Closing the sheet by any means (its own button, Escape, the window's close box)
        // clears the flag, as the presentation binding does.
        connect(sheet, &QDialog::finished, this, [this] {
            m_dialog = nullptr;
            m_setFlag(false);
        });
        m_dialog = sheet;
        sheet->open();
    } else if (!flag && m_dialog) {
        QDialog* sheet = m_dialog;
        m_dialog = nullptr;
        sheet->close();
    }
}
