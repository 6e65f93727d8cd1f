#include "AlertWindow.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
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

// Builds the dialog; returns the buttons in the order the alert lists them.
QList<QAbstractButton*> buildBox(const Alert& alert, QMessageBox& box)
{
    box.setIcon(iconFor(alert.style));
    box.setTextFormat(Qt::PlainText);
    box.setText(alert.messageText);
    box.setInformativeText(alert.informativeText);
    // The informative text is a QLabel inside the box; keep it plain as well.
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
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
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
            grid->addWidget(alert.accessoryView, grid->rowCount(), 0, 1, grid->columnCount());
    }
    return buttons;
}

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
