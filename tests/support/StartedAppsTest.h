#pragma once

#include "HelperRecords.h"
#include "TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

/// A test that starts apps with the launcher program as the desktop starts them, in a clean
/// home: the fake engine records its start in m_engineLog (ENGINE_LOG), the stub helper each
/// of its starts under m_helperLog (HELPER_LOG). Every started process has its input closed at
/// the end, which ends the engine it waits for.
class StartedAppsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        m_engineLog = TestEnvironment::home() + QStringLiteral("/engine-argv");
        m_helperLog = TestEnvironment::home() + QStringLiteral("/helper-argv");
    }

    void TearDown() override { stopAll(); }

    void stopAll()
    {
        for (auto& process : m_running) {
            process->closeWriteChannel();
            if (!process->waitForFinished(10000))
                process->kill();
        }
        m_running.clear();
    }

    /// The launcher program of the build's bundle.
    static QString launcherBinary()
    {
        return TestEnvironment::buildBundlePath() +
               QStringLiteral("/Contents/Resources/Launcher.app/Contents/MacOS/Launcher");
    }

    /// Lays out <home>/Applications/<name>.app as the generator leaves it around the launcher
    /// script: the launcher program as its executable, the engine builder and launcher settings
    /// of the build, the stub helper and an empty profile. Returns the bundle's path.
    QString layOutApp(const QString& name, const QByteArray& script) const
    {
        const QString bundle =
            TestEnvironment::home() + QStringLiteral("/Applications/") + name + QStringLiteral(".app");
        const QString resources = bundle + QStringLiteral("/Contents/Resources");
        const QString source = TestEnvironment::buildBundlePath() + QStringLiteral("/Contents/Resources/");
        QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS"));
        QDir().mkpath(resources);
        EXPECT_TRUE(QFile::copy(launcherBinary(), bundle + QStringLiteral("/Contents/MacOS/") + name));
        EXPECT_TRUE(QFile::copy(source + QStringLiteral("createEngine.sh"),
                                resources + QStringLiteral("/createEngine.sh")));
        EXPECT_TRUE(QFile::copy(source + QStringLiteral("AppSettings.plist"),
                                resources + QStringLiteral("/AppSettings.plist")));
        TestEnvironment::writeExecutable(
            resources + QStringLiteral("/TessavineHelper.app/Contents/MacOS/TessavineHelper"),
            HelperRecords::StubProgram);
        QDir().mkpath(bundle + QStringLiteral("/Contents/Profile/Default"));
        TestEnvironment::writeExecutable(resources + QStringLiteral("/script"), script);
        return bundle;
    }

    /// Starts the program from the home folder with the logs in its environment; the process
    /// stays while the engine it started runs.
    QProcess* startProgram(const QString& program, const QStringList& arguments = {})
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ENGINE_LOG"), m_engineLog);
        environment.insert(QStringLiteral("HELPER_LOG"), m_helperLog);
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(TestEnvironment::home());
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted());
        m_running.push_back(std::move(process));
        return m_running.back().get();
    }

    /// The arguments of every start of the stub helper so far.
    QList<QStringList> helperRuns() const { return HelperRecords::runs(m_helperLog); }

    QString m_engineLog;
    QString m_helperLog;
    std::vector<std::unique_ptr<QProcess>> m_running;
};
