#include "TestEnvironment.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/Workspace.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(WorkspaceTest, OpensWebAndMailLinksThroughTheDesktopOnly)
{
    ToolRecorder recorder;
    recorder.fake(Workspace::openTool(), ToolResult{true, 0, {}, {}});

    EXPECT_TRUE(Workspace::openURL(QUrl(QStringLiteral("https://example.com/a b"))));
    EXPECT_TRUE(Workspace::openURL(QUrl(QStringLiteral("HTTP://example.com/"))));
    EXPECT_TRUE(Workspace::openURL(QUrl(QStringLiteral("mailto:someone@example.com"))));
    Error error;
    for (const char* refused :
         {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/", "-x", ""}) {
        EXPECT_FALSE(Workspace::openURL(QUrl(QString::fromUtf8(refused)), &error)) << refused;
        EXPECT_FALSE(error.localizedDescription.isEmpty());
    }

    const auto calls = recorder.calls();
    ASSERT_EQ(calls.size(), 3u);
    for (const ToolRunner::Call& call : calls) {
        EXPECT_EQ(call.program, QStringLiteral("/usr/bin/xdg-open"));
        EXPECT_TRUE(call.detached);
        ASSERT_EQ(call.arguments.size(), 1);
    }
    EXPECT_EQ(calls[0].arguments.first(), QStringLiteral("https://example.com/a%20b"));
    EXPECT_EQ(calls[1].arguments.first(), QStringLiteral("http://example.com/"));
}

// A bundle at <home>/Apps/Docs.app whose Info.plist is info (written as XML unless raw bytes
// are given) and whose Contents/MacOS holds an executable "Docs", a plain file "Plain" and a
// folder "Folder".
QString makeBundle(const QVariant& info, const QByteArray& rawInfo = {})
{
    const QString bundle = TestEnvironment::home() + QStringLiteral("/Apps/Docs.app");
    const QString macos = bundle + QStringLiteral("/Contents/MacOS");
    EXPECT_TRUE(FileUtils::ensureDirectory(macos + QStringLiteral("/Folder")));
    TestEnvironment::writeFile(macos + QStringLiteral("/Docs"), "#!/bin/sh\n");
    QFile::setPermissions(macos + QStringLiteral("/Docs"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TestEnvironment::writeFile(macos + QStringLiteral("/Plain"), "data");
    TestEnvironment::writeFile(TestEnvironment::home() + QStringLiteral("/Apps/Tool"), "#!/bin/sh\n");
    QFile::setPermissions(TestEnvironment::home() + QStringLiteral("/Apps/Tool"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!rawInfo.isEmpty()) {
        TestEnvironment::writeFile(bundle + QStringLiteral("/Contents/Info.plist"), rawInfo);
    } else if (info.isValid()) {
        EXPECT_TRUE(Plist::writeXml(bundle + QStringLiteral("/Contents/Info.plist"), info));
    }
    return bundle;
}

QVariantMap executableNamed(const QVariant& name)
{
    return {{QStringLiteral("CFBundleExecutable"), name},
            {QStringLiteral("CFBundleIdentifier"), QStringLiteral("x.y")}};
}

TEST(WorkspaceTest, OpensAnApplicationBundleByItsDeclaredExecutable)
{
    TestEnvironment::resetHome();
    const QString bundle = makeBundle(executableNamed(QStringLiteral("Docs")));
    ToolRecorder recorder;
    recorder.fake(bundle + QStringLiteral("/Contents/MacOS/Docs"), ToolResult{true, 0, {}, {}});

    Error error;
    EXPECT_TRUE(Workspace::openApplication(bundle, &error)) << qPrintable(error.localizedDescription);
    const auto calls = recorder.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].program, bundle + QStringLiteral("/Contents/MacOS/Docs"));
    EXPECT_TRUE(calls[0].arguments.isEmpty());
    EXPECT_TRUE(calls[0].detached);
}

TEST(WorkspaceTest, RefusesFoldersThatDoNotDeclareARunnableExecutable)
{
    struct Case
    {
        const char* name;
        QVariant info;
        QByteArray rawInfo;
    };
    const std::vector<Case> cases = {
        {"no Info.plist", QVariant(), {}},
        {"Info.plist that is no property list", QVariant(), "not a plist"},
        {"Info.plist that is no dictionary", QVariantList{QStringLiteral("Docs")}, {}},
        {"no executable key", QVariantMap{{QStringLiteral("CFBundleName"), QStringLiteral("Docs")}}, {}},
        {"executable that is no text", executableNamed(qint64(7)), {}},
        {"empty executable", executableNamed(QString()), {}},
        {"executable leaving the bundle", executableNamed(QStringLiteral("../../../Tool")), {}},
        {"absolute executable", executableNamed(QStringLiteral("/bin/sh")), {}},
        {"executable that is a folder", executableNamed(QStringLiteral("Folder")), {}},
        {"executable that cannot be run", executableNamed(QStringLiteral("Plain")), {}},
        {"executable that is missing", executableNamed(QStringLiteral("Gone")), {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TestEnvironment::resetHome();
        const QString bundle = makeBundle(test.info, test.rawInfo);
        ToolRecorder recorder;
        Error error;
        EXPECT_FALSE(Workspace::openApplication(bundle, &error));
        EXPECT_TRUE(error.localizedDescription.contains(bundle)) << qPrintable(error.localizedDescription);
        EXPECT_TRUE(recorder.calls().empty());
    }
}

} // namespace
