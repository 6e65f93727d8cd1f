#include "PropertyWrapperClass.h"

#include "HostLog.h"

#include "companions/channel/HelperQuitMessage.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The path without the extension of its last component ("/a/Mail.app" gives "/a/Mail").
QString deletingPathExtension(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash + 1 ? path.left(dot) : path;
}

// The path without its last component ("/a/Mail" gives "/a", "/Mail" gives "/").
QString deletingLastPathComponent(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    return slash == 0 ? u"/"_s : path.left(slash);
}

PropertyWrapperClass::Environment withDefaults(PropertyWrapperClass::Environment environment)
{
    if (!environment.now)
        environment.now = [] {
            return std::chrono::steady_clock::now();
        };
    if (!environment.sleep)
        environment.sleep = [](PropertyWrapperClass::Seconds interval) {
            std::this_thread::sleep_for(interval);
        };
    if (!environment.terminate)
        environment.terminate = [] {
            QCoreApplication::exit(0);
        };
    return environment;
}

} // namespace

PropertyWrapperClass::PropertyWrapperClass()
    : PropertyWrapperClass(QCoreApplication::applicationDirPath(), {})
{}

PropertyWrapperClass::PropertyWrapperClass(QString hostFolder, Environment environment)
    : m_hostFolder(std::move(hostFolder)), m_environment(withDefaults(std::move(environment))),
      m_kessling(std::make_unique<Kessling>(HelperQuitMessage::GroupIdentifier, QString()))
{
    // The channel already calls the listener on the main thread; the message is handled in a
    // later turn still, between two message handlers of the host, never inside one.
    m_kessling->listenForMessageWithIdentifier(
        HelperQuitMessage::Identifier, [this](const KesslingMessage& message) {
            QMetaObject::invokeMethod(
                &m_mainQueue, [this, message] { handleHelperQuitMessage(message); }, Qt::QueuedConnection);
        });
}

PropertyWrapperClass::~PropertyWrapperClass()
{
    m_kessling->stopListeningForMessageWithIdentifier(HelperQuitMessage::Identifier);
}

void PropertyWrapperClass::handleHelperQuitMessage(const KesslingMessage& message)
{
    if (!message || !message->startsWith(HelperQuitMessage::Prefix))
        return;
    const QStringList parts = message->split(HelperQuitMessage::Separator);
    if (parts.size() < 2)
        return;
    // The engine slot lies in the generated app's Resources folder, where its host lies too.
    const QString messageFolder = deletingLastPathComponent(deletingPathExtension(parts.at(1))).toLower();
    const QString hostFolder = deletingPathExtension(m_hostFolder).toLower();
    if (messageFolder != hostFolder)
        return;
    setSuspendAndQuit();
}

void PropertyWrapperClass::setSuspendAndQuit()
{
    setSuspend();
    waitThread();
}

void PropertyWrapperClass::waitThread()
{
    const auto start = m_environment.now();
    Seconds interval = FirstWaitSleep;
    bool working = isWorking();
    while (working) {
        m_environment.sleep(interval);
        interval = std::min(interval * WaitSleepGrowth, LongestWaitSleep);
        working = isWorking();
        if (m_environment.now() - start >= LongestWait)
            break;
    }
    setQuit();
    QTimer::singleShot(TerminateDelay, &m_mainQueue, [this] { terminateApp(); });
}

void PropertyWrapperClass::terminateApp()
{
    HostLog::write(u"PropertyWrapperClass: Terminating application"_s);
    m_environment.terminate();
}
