/*
 * Runs a modal prompt around one stored application path. The constructor reads the setting to
 * word the detail line, and launch() reads it again on the click and acts on that value.
 * Launching, continuing, the close box and Escape all end in done() with the same code, so a
 * caller of runModal() learns that the prompt has ended but not what was chosen.
 */
#include "VKCheckInViewController.h"

#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/Workspace.h"
#include "platform/gui/Alert.h"
#include "platform/gui/SystemFont.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString CheckInKey = u"checkInRequired"_s;
constexpr qreal HeadingSize = 15;

} // namespace

VKCheckInViewController::VKCheckInViewController(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"VKCheckInViewController"_s);
    setWindowTitle(tr("Check In"));
    setWindowModality(Qt::ApplicationModal);

    auto* heading = new QLabel(tr("An app asked to check in."), this);
    heading->setObjectName(u"heading"_s);
    heading->setFont(SystemFont::font(HeadingSize, QFont::DemiBold));
    heading->setTextFormat(Qt::PlainText);

    // The stored path is outside input: shown as plain text, by its file name.
    const QVariant stored = UserDefaults::standard().object(CheckInKey);
    m_detail = new QLabel(this);
    m_detail->setObjectName(u"detail"_s);
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setWordWrap(true);
    // isValid() tells a missing setting from an empty one. For /Applications/My.Tool.app the text
    // names My.Tool, since completeBaseName() drops just the last suffix.
    m_detail->setText(stored.isValid() ? tr("Open %1 now, or continue to Tessavine X.")
                                             .arg(QFileInfo(stored.toString()).completeBaseName())
                                       : tr("No app is waiting to be opened."));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* launchButton = buttons->addButton(tr("Launch"), QDialogButtonBox::AcceptRole);
    launchButton->setObjectName(u"launch"_s);
    launchButton->setDefault(true);
    QPushButton* continueButton = buttons->addButton(tr("Continue"), QDialogButtonBox::RejectRole);
    continueButton->setObjectName(u"continueToOrvanel"_s);
    // The buttons act themselves; the box's accept and reject are not used.
    disconnect(buttons, nullptr, this, nullptr);
    connect(launchButton, &QPushButton::clicked, this, &VKCheckInViewController::launch);
    connect(continueButton, &QPushButton::clicked, this, &VKCheckInViewController::continueToOrvanel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(10);
    layout->addWidget(heading);
    layout->addWidget(m_detail);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

int VKCheckInViewController::runModal()
{
    VKCheckInViewController prompt;
    return prompt.exec();
}

void VKCheckInViewController::launch()
{
    const QVariant stored = UserDefaults::standard().object(CheckInKey);
    // Returns without done() when nothing is stored. A stored empty string is a valid value: it
    // goes on to the check below and ends in the alert.
    if (!stored.isValid())
        return;
    const QString path = stored.toString();
    Error error;
    // A relative path such as Tools/A.app would depend on the working directory, so it is turned
    // down before Workspace is asked.
    if (path.isEmpty() || !QFileInfo(path).isAbsolute()) {
        Log::nslog(u"Check-in: no application path to start: %1"_s.arg(path));
        reportNotStarted(path, tr("No application is stored to be opened."));
    } else if (!Workspace::openApplication(path, &error)) {
        // Both values go into one arg() call, so a "%2" inside the path is not taken for a
        // placeholder.
        Log::nslog(u"Check-in: %1 could not be started: %2"_s.arg(path, error.localizedDescription));
        reportNotStarted(path, error.localizedDescription);
    }
    // Reached after a successful start and after either failure, once the report has been made.
    done(ResponseCode);
}

void VKCheckInViewController::reportNotStarted(const QString& path, const QString& reason)
{
    // The prompt closes either way; the user learns which app did not open and why.
    Alert alert;
    // An empty path gives an empty name, and the message then falls back to the wording without
    // one.
    const QString name = QFileInfo(path).completeBaseName();
    alert.messageText =
        name.isEmpty() ? tr("The app could not be opened.") : tr("%1 could not be opened.").arg(name);
    alert.informativeText = reason;
    alert.style = Alert::Style::Warning;
    alert.addButtonWithTitle(tr("OK"));
    alert.runModal();
}

void VKCheckInViewController::continueToOrvanel()
{
    done(ResponseCode);
}

// QDialog routes Escape and the close box here. Its own version would end the prompt with 0
// instead of ResponseCode.
void VKCheckInViewController::reject()
{
    continueToOrvanel();
}
