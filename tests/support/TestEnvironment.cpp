#include "TestEnvironment.h"

#include "platform/core/MainBundle.h"
#include "platform/core/Paths.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace TestEnvironment {

QString home()
{
    return qEnvironmentVariable("HOME");
}

void resetHome()
{
    QDir dir(home());
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
    QDir().mkpath(qEnvironmentVariable("XDG_DATA_HOME"));
    QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME"));
    UserDefaults::standard().resetForTesting();
    MainBundle::setBundlePathOverride(buildBundlePath());
    // Browser profiles are read below the real home: keep tests out of the tester's own.
    Paths::setRealHomeOverride(home());
}

QString buildBundlePath()
{
    return QStringLiteral(TESSAVINE_TEST_BUNDLE_PATH);
}

QString dataPath(const QString& relative)
{
    return QStringLiteral(TESSAVINE_TEST_DATA_DIR) + QLatin1Char('/') + relative;
}

QString screenshotFolder()
{
    const QString folder = QStringLiteral(TESSAVINE_TEST_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    return folder;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

void writeExecutable(const QString& path, const QByteArray& bytes)
{
    writeFile(path, bytes);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

bool processEventsUntil(const std::function<bool()>& done, int patienceMs)
{
    // processEvents() with a time limit never blocks and would spin the processor. Waiting
    // for more events sleeps; the timer wakes the wait for conditions that other processes
    // bring about. Objects deleted later go as they would in a running event loop.
    QDeadlineTimer deadline(patienceMs);
    QTimer wake;
    wake.start(20);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace TestEnvironment
