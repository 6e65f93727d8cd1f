#pragma once

#include "FakeEngineRecord.h"
#include "TestEnvironment.h"

#include "engine/BrowserKind.h"

#include "platform/core/BrowserBundles.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace AppStart {

/// Presents Google Chrome as installed with the stub engine, which records how it was
/// started; apps made afterwards for Chrome start it.
inline bool presentStubChrome()
{
    const BrowserKindInfo& chrome = BrowserKinds::forKind(ApplicationTypeChrome);
    QDir(chrome.bundleFolder()).removeRecursively();
    return BrowserBundles::present(
        BrowserKinds::browsersFolder(),
        {chrome.displayName, chrome.bundleIdentifier, {QStringLiteral(TESSAVINE_FAKE_ENGINE)}});
}

/// Starts the app's executable as the desktop does and waits until its engine runs; what the
/// engine was started with, or nothing when it never started (the launcher's error output
/// then goes into why).
inline std::optional<FakeEngineRecord> startUntilTheEngineRuns(const QString& bundle, QString* why = nullptr)
{
    const QString engineLog = TestEnvironment::home() + QStringLiteral("/engine-argv");
    QFile::remove(engineLog);
    const QString executable =
        QDir(bundle + QStringLiteral("/Contents/MacOS")).entryList(QDir::Files).value(0);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ENGINE_LOG"), engineLog);
    environment.insert(QStringLiteral("HELPER_LOG"),
                       TestEnvironment::home() + QStringLiteral("/helper-argv"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(TestEnvironment::home());
    process.start(bundle + QStringLiteral("/Contents/MacOS/") + executable, {});
    if (!process.waitForStarted())
        return std::nullopt;
    std::optional<FakeEngineRecord> started;
    TestEnvironment::processEventsUntil(
        [&] { return (started = FakeEngineRecord::read(engineLog)).has_value(); }, 30000);
    process.closeWriteChannel();
    if (!process.waitForFinished(10000))
        process.kill();
    if (!started && why)
        *why = QString::fromUtf8(process.readAllStandardError());
    return started;
}

} // namespace AppStart
