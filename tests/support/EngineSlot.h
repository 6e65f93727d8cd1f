#pragma once

#include "ScopedProcess.h"
#include "TestEnvironment.h"

#include "platform/core/FileUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

/// The engine slot of a generated app as the launcher builds it, whose browser is the tests'
/// fake engine (TESSAVINE_FAKE_ENGINE, tessavine_use_fake_engine): its program and the
/// browser behind it, the app's profile folder and a launcher script that registers the appID.
struct EngineSlot
{
    QString resources;
    QString slot;
    QString program;

    /// The slot of the app at bundle (<folder>/<name>.app).
    static EngineSlot make(const QString& bundle, const QString& appID)
    {
        const QString name = QFileInfo(bundle).completeBaseName();
        const QString resources = bundle + QStringLiteral("/Contents/Resources");
        const QString slot = resources + QLatin1Char('/') + name + QStringLiteral(".app");
        const QString program = slot + QStringLiteral("/Contents/MacOS/Chromium");
        const QString browser = QStringLiteral(TESSAVINE_FAKE_ENGINE);
        EXPECT_TRUE(FileUtils::ensureDirectory(slot + QStringLiteral("/Contents/MacOS")));
        EXPECT_TRUE(FileUtils::ensureDirectory(slot + QStringLiteral("/Contents/Engine")));
        EXPECT_TRUE(FileUtils::ensureDirectory(bundle + QStringLiteral("/Contents/Profile")));
        EXPECT_TRUE(FileUtils::createSymbolicLink(program, browser));
        EXPECT_TRUE(
            FileUtils::createSymbolicLink(slot + QStringLiteral("/Contents/Engine/Chromium"), browser));
        TestEnvironment::writeFile(resources + QStringLiteral("/script"),
                                   "plutil -replace " + appID.toUtf8() + ".appPath -string x /t\n");
        return {resources, slot, program};
    }

    /// Starts the slot's program in folder with the arguments, as the launcher starts an
    /// engine, and waits until the fake browser has rewritten its command line into one text
    /// (ENGINE_TITLE), as Chromium-family browsers do once a session bus runs.
    std::unique_ptr<ScopedProcess> startRetitled(const QString& folder, const QStringList& arguments) const
    {
        qputenv("ENGINE_TITLE", "one-text");
        const QByteArray path = QFile::encodeName(folder);
        auto process = std::make_unique<ScopedProcess>(program, arguments, [path] {
            if (::chdir(path.constData()) != 0)
                ::_exit(127);
        });
        qunsetenv("ENGINE_TITLE");
        EXPECT_TRUE(process->started());
        const QByteArray browser =
            QFile::encodeName(QFileInfo(QStringLiteral(TESSAVINE_FAKE_ENGINE)).canonicalFilePath()) + ' ';
        EXPECT_TRUE(TestEnvironment::processEventsUntil([&] {
            return TestEnvironment::readFile(QStringLiteral("/proc/%1/cmdline").arg(process->pid()))
                .startsWith(browser);
        })) << "the engine never rewrote its command line";
        return process;
    }
};
