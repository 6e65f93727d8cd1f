#include "AlertWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

QMessageBox::Icon iconFor(Alert::Style style)
{
    switch (style) {
    case Alert::Style::Informational:
        return QMessageBox::Information;
    case Alert::Style::Critical:
        return QMessageBox::Critical;
    case Alert::Style::Warning:
        break;
    }
    return QMessageBox::Warning;
}

// The box's labels are made anew when a text is set; every one of them stays plain.
void keepTextsPlain(QMessageBox& box)
{
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
}

// Builds the dialog; returns the buttons in the order the alert lists them.
QList<QAbstractButton*> buildBox(const Alert& alert, QMessageBox& box)
{
    box.setIcon(iconFor(alert.style));
    box.setTextFormat(Qt::PlainText);
    box.setText(alert.messageText);
    box.setInformativeText(alert.informativeText);
    // The informative text is a QLabel inside the box; keep it plain as well.
    keepTextsPlain(box);
    QStringList titles = alert.buttons;
    if (titles.isEmpty())
        titles << QCoreApplication::translate("Alert", "OK");
    QList<QAbstractButton*> buttons;
    for (int i = 0; i < titles.size(); ++i) {
        const auto role = i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
        buttons << box.addButton(titles.at(i), role);
    }
    box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    if (alert.accessoryView) {
        // Below the texts, above the buttons.
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
            auto* buttonBox = box.findChild<QDialogButtonBox*>();
            const int buttonIndex = buttonBox ? grid->indexOf(buttonBox) : -1;
            int row = grid->rowCount();
            int column = 0;
            int rowSpan = 1;
            int columnSpan = grid->columnCount();
            if (buttonIndex >= 0) {
                grid->getItemPosition(buttonIndex, &row, &column, &rowSpan, &columnSpan);
                grid->removeWidget(buttonBox);
                grid->addWidget(buttonBox, row + 1, column, rowSpan, columnSpan);
            }
            grid->addWidget(alert.accessoryView, row, 0, 1, grid->columnCount());
        }
    }
    return buttons;
}

// An open box whose text follows its sheet. The box deletes itself when it closes; the
// accessory view goes back to its owner before that.
class SheetBoxView final : public AlertSheet::View
{
public:
    SheetBoxView(QMessageBox* box, QWidget* accessory) : m_box(box), m_accessory(accessory) {}

    void setInformativeText(const QString& text) override
    {
        if (!m_box)
            return;
        // Setting the box's own text lays it out anew, which would drop the accessory view;
        // the label that shows the text is changed instead.
        auto* label = m_box->findChild<QLabel*>(u"qt_msgbox_informativelabel"_s);
        if (!label) {
            m_box->setInformativeText(text);
            return;
        }
        label->setText(text);
        fitHeight();
    }
    void raise() override
    {
        if (!m_box)
            return;
        m_box->raise();
        m_box->activateWindow();
    }
    void close() override
    {
        if (!m_box)
            return;
        // Closed by code: no button was pressed, so the sheet hears nothing back.
        QObject::disconnect(m_box, &QMessageBox::finished, nullptr, nullptr);
        if (m_accessory)
            m_accessory->setParent(nullptr);
        m_box->close();
    }

private:
    // The box fixes its size when shown; a longer text needs more lines at the same width.
    void fitHeight()
    {
        QLayout* layout = m_box->layout();
        if (!layout)
            return;
        layout->invalidate();
        const int width = std::max(m_box->width(), layout->totalMinimumSize().width());
        const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                       : layout->totalSizeHint().height();
        m_box->setFixedSize(width, std::max(height, layout->totalMinimumSize().height()));
    }

    QPointer<QMessageBox> m_box;
    QPointer<QWidget> m_accessory;
};

int answerOf(const QList<QAbstractButton*>& buttons, QAbstractButton* clicked)
{
    const int index = buttons.indexOf(clicked);
    return Alert::FirstButtonReturn + (index < 0 ? 0 : index);
}

} // namespace

int AlertWindow::runModal(const Alert& alert)
{
    QMessageBox box;
    const QList<QAbstractButton*> buttons = buildBox(alert, box);
    box.exec();
    if (alert.accessoryView)
        alert.accessoryView->setParent(nullptr);
    return answerOf(buttons, box.clickedButton());
}

void AlertWindow::beginSheetModalForWindow(const Alert& alert, QWidget* window,
                                           std::function<void(int)> completionHandler)
{
    auto* box = new QMessageBox(window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    const QList<QAbstractButton*> buttons = buildBox(alert, *box);
    QWidget* accessory = alert.accessoryView;
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, accessory, completionHandler](int) {
        if (accessory)
            accessory->setParent(nullptr);
        if (completionHandler)
            completionHandler(answerOf(buttons, box->clickedButton()));
    });
    box->open();
}

std::unique_ptr<AlertSheet::View> AlertWindow::presentSheet(const Alert& alert, QObject* windowObject,
                                                            std::function<void(int)> pressed)
{
    QWidget* window = qobject_cast<QWidget*>(windowObject);
    if (!window)
        window = QApplication::activeWindow();
    auto* box = new QMessageBox(window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    const QList<QAbstractButton*> buttons = buildBox(alert, *box);
    QWidget* accessory = alert.accessoryView;
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, accessory, pressed](int) {
        if (accessory)
            accessory->setParent(nullptr);
        pressed(answerOf(buttons, box->clickedButton()));
    });
    box->open();
    return std::make_unique<SheetBoxView>(box, accessory);
}
