#include "Alert.h"

#include "platform/core/Guarded.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QMutex>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

Guarded<Alert::Responder>& currentResponder()
{
    static Guarded<Alert::Responder> responder;
    return responder;
}

Alert::Responder responder()
{
    return currentResponder().read();
}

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

int Alert::runModal() const
{
    if (auto respond = responder())
        return respond(*this);
    QMessageBox box;
    const QList<QAbstractButton*> buttons = buildBox(*this, box);
    box.exec();
    if (accessoryView)
        accessoryView->setParent(nullptr);
    return answerOf(buttons, box.clickedButton());
}

void Alert::beginSheetModalForWindow(QWidget* window, std::function<void(int)> completionHandler) const
{
    if (auto respond = responder()) {
        const int answer = respond(*this);
        if (completionHandler)
            completionHandler(answer);
        return;
    }
    auto* box = new QMessageBox(window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    const QList<QAbstractButton*> buttons = buildBox(*this, *box);
    QWidget* accessory = accessoryView;
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, accessory, completionHandler](int) {
        if (accessory)
            accessory->setParent(nullptr);
        if (completionHandler)
            completionHandler(answerOf(buttons, box->clickedButton()));
    });
    box->open();
}

void Alert::setResponder(Responder newResponder)
{
    currentResponder().write(std::move(newResponder));
}

struct AlertRecorder::State
{
    mutable QMutex mutex;
    QList<Alert> alerts;
    QStringList answers;
};

AlertRecorder::AlertRecorder(QStringList answers) : m_state(std::make_shared<State>())
{
    m_state->answers = std::move(answers);
    std::weak_ptr<State> weak = m_state;
    Alert::setResponder([weak](const Alert& alert) {
        auto state = weak.lock();
        if (!state)
            return Alert::FirstButtonReturn;
        QMutexLocker lock(&state->mutex);
        state->alerts << alert;
        if (state->answers.isEmpty())
            return Alert::FirstButtonReturn;
        const QString answer = state->answers.takeFirst();
        const int index = alert.buttons.indexOf(answer);
        return Alert::FirstButtonReturn + (index < 0 ? 0 : int(index));
    });
}

AlertRecorder::~AlertRecorder()
{
    Alert::setResponder({});
}

QList<Alert> AlertRecorder::alerts() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->alerts;
}

void AlertRecorder::answerWith(QStringList answers)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->answers = std::move(answers);
}
