#include "AppDelegate.h"

#include "companions/channel/HelperQuitMessage.h"
#include "companions/channel/Kessling.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/PathComponent.h"
#include "platform/core/ToolRunner.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The channel counts as made only when its message folder can take a message; otherwise the
// host is ended another way.
std::unique_ptr<Kessling> makeChannel()
{
    auto channel = std::make_unique<Kessling>(HelperQuitMessage::GroupIdentifier, QString());
    const QFileInfo folder(channel->messenger().messagePassingDirectoryPath());
    if (!folder.isDir() || !folder.isWritable())
        return nullptr;
    return channel;
}

QString decoded(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

// Runs a tool whose outcome never stops the clean-up and prints what it said.
void runAndPrint(const QString& tool, const QStringList& arguments)
{
    const ToolResult result = ToolRunner::run(tool, arguments);
    if (!result.started) {
        Log::print(u"Could not start %1"_s.arg(tool));
        return;
    }
    Log::print(decoded(result.standardOutput));
    Log::print(decoded(result.standardError));
}

} // namespace

AppDelegate::AppDelegate(QStringList arguments, QString resourcesPath, HelperTiming timing, QObject* parent)
    : QObject(parent), m_arguments(std::move(arguments)), m_resourcesPath(std::move(resourcesPath)),
      m_timing(timing)
{}

AppDelegate::~AppDelegate()
{
    applicationWillTerminate();
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (startUp())
        startThread(&AppDelegate::startMonitoring);
}

void AppDelegate::applicationWillTerminate()
{
    m_stopping = true;
    for (std::thread& thread : m_threads)
        if (thread.joinable())
            thread.join();
    m_threads.clear();
}

bool AppDelegate::startUp()
{
    const QString appName = m_arguments.value(1);
    // The slot is deleted later: a name that leaves <Resources> must never get that far.
    if (m_arguments.size() < 2 || !isUsableAppName(appName)) {
        requestTermination();
        return false;
    }
    m_appNameBundlePath.write(m_resourcesPath + QLatin1Char('/') + appName + u".app"_s);
    m_kessling = makeChannel();
    return true;
}

void AppDelegate::startMonitoring()
{
    if (m_arguments.size() < 3 || m_arguments.at(1).isEmpty() || m_arguments.at(2).isEmpty()) {
        requestTermination();
        return;
    }
    // On this system the engine is found by the program it runs as (the display name's file
    // in the slot) or, once its browser has rewritten its command line, by the profile,
    // folder and window class it keeps. Anything else started from the slot is not the
    // engine: the inner app that opened the app may still be running from there while the
    // engine starts.
    const std::optional<QString> slot = m_appNameBundlePath.read();
    if (!slot) {
        requestTermination();
        return;
    }
    m_applicationPath = QDir::cleanPath(*slot);

    std::this_thread::sleep_for(m_timing.firstWait);
    if (!watchEngineFoundWithin(m_timing.searchWindow))
        requestTermination();
}

bool AppDelegate::watchEngineFoundWithin(std::chrono::milliseconds window)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    while (!m_stopping) {
        if (const std::optional<RunningProcess> engine =
                Workspace::findApplicationProcess(m_applicationPath, m_arguments.value(2))) {
            QMetaObject::invokeMethod(
                this, [this, engine] { watchEngine(*engine); }, Qt::QueuedConnection);
            return true;
        }
        if (Clock::now() - start >= window)
            break;
        std::this_thread::sleep_for(m_timing.pollPause);
    }
    return false;
}

void AppDelegate::watchEngine(const RunningProcess& process)
{
    m_runningApplication = process;
    Workspace::watchProcessExit(process, this, [this] { cleanUpViaNotif(); });
}

void AppDelegate::cleanUpViaNotif()
{
    if (!m_cleanUpRunning.read())
        startThread(&AppDelegate::followSuccessorOrCleanUp);
}

void AppDelegate::followSuccessorOrCleanUp()
{
    // A link that came as the engine quit found it still running and started the slot's
    // program to hand the link over; with nothing left to take it, that start is now the
    // app's engine. Rebuilding the slot under it would leave it running from an inner app,
    // with the host told to quit, and the next start would open a second one beside it.
    if (!watchEngineFoundWithin(m_timing.successorWindow) && !m_stopping)
        cleanUp();
}

void AppDelegate::cleanUp()
{
    const bool mine = m_cleanUpRunning.update([](bool& running) {
        if (running)
            return false;
        running = true;
        return true;
    });
    if (!mine)
        return;
    rebuildEngineSlot();
    requestTermination();
}

bool AppDelegate::rebuildEngineSlot()
{
    const QString appName = m_arguments.value(1);
    const std::optional<QString> slot = m_appNameBundlePath.read();
    if (!slot || !isUsableAppName(appName))
        return false;
    const QString& resources = m_resourcesPath;
    const QString temporary = resources + QLatin1Char('/') + appName + u"-temp.app"_s;
    const QString nestletTemplate = resources + u"/Nestlet.app"_s;
    const QString appIcon = resources + u"/icon.icns"_s;

    if (FileUtils::itemExists(*slot) && !FileUtils::removeItem(*slot))
        return false;
    std::this_thread::sleep_for(m_timing.hostQuitDelay);
    quitHost(resources);

    // A copy left by an earlier clean-up that stopped half-way (its move found the next engine
    // copy in the slot) would make this and every later clean-up of the app stop here.
    if (FileUtils::itemExists(temporary) && !FileUtils::removeItem(temporary))
        return false;
    // A step that fails takes the copy with it: one left behind holds a whole inner app in the
    // app's Resources until the next clean-up.
    const auto abandon = [&temporary] {
        FileUtils::removeItem(temporary);
        return false;
    };
    if (!FileUtils::copyItem(nestletTemplate, temporary))
        return abandon();
    // An app made without an icon has none to carry: its copy shows the template's own.
    if (QFileInfo::exists(appIcon) &&
        !FileUtils::copyItem(appIcon, temporary + u"/Contents/Resources/icon.icns"_s))
        return abandon();
    const ToolResult signing =
        ToolRunner::run(CodesignTool, {u"--force"_s, u"--deep"_s, u"--sign"_s, u"-"_s, temporary});
    // The signing tool reports problems on its standard output; its notices go to standard error.
    if (!signing.started || !signing.standardOutput.isEmpty())
        return abandon();
    runAndPrint(XattrTool, {u"-drs"_s, u"com.apple.quarantine"_s, temporary});
    if (!ToolRunner::run(TouchTool, {temporary}).started)
        return abandon();
    return FileUtils::moveItem(temporary, *slot) || abandon();
}

void AppDelegate::quitHost(const QString& resourcesPath)
{
    if (m_kessling) {
        if (const std::optional<QString> slot = m_appNameBundlePath.read())
            HelperQuitMessage::send(*m_kessling, *slot);
        return;
    }
    const QString host = resourcesPath + u"/tessavinemessaginghost"_s;
    if (QFileInfo(host).isFile())
        runAndPrint(PkillTool, {u"-f"_s, literalPattern(host)});
}

void AppDelegate::terminateApp()
{
    Q_EMIT terminationRequested();
}

void AppDelegate::requestTermination()
{
    QMetaObject::invokeMethod(this, &AppDelegate::terminateApp, Qt::QueuedConnection);
}

void AppDelegate::startThread(void (AppDelegate::*work)())
{
    m_threads.emplace_back(work, this);
}

bool AppDelegate::isUsableAppName(const QString& name)
{
    return PathComponent::isSingle(name);
}

QString AppDelegate::literalPattern(const QString& text)
{
    static const QString special = u"\\.[](){}*+?^$|"_s;
    QString pattern;
    pattern.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (special.contains(c))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    return pattern;
}
