/*
 * Checks how links, application bundles and folders are handed to the desktop, by looking at the
 * tool calls that result. A ToolRecorder is set up before Workspace is called; fake() gives it the
 * result for one program, and calls() then yields program, arguments and detached flag for
 * comparison. Tests that need files reset the home folder first and build beneath it. SessionBus
 * changes an environment variable of the whole process for its scope, which decides whether
 * revealing goes to the bus tool or to the folder opener. A refusal must return false and fill in
 * the Error.
 */
#include "TestEnvironment.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/Workspace.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(WorkspaceTest, OpensWebAndMailLinksThroughTheDesktopOnly)
{
    ToolRecorder recorder;
    recorder.fake(Workspace::openTool(), ToolResult{true, 0, {}, {}});

    EXPECT_TRUE(Workspace::openURL(QUrl(u"https://example.com/a b"_s)));
    EXPECT_TRUE(Workspace::openURL(QUrl(u"HTTP://example.com/"_s)));
    EXPECT_TRUE(Workspace::openURL(QUrl(u"mailto:someone@example.com"_s)));
    Error error;
    // Each of these has a scheme other than http, https or mailto, or none at all. Without a
    // refusal, "-x" would reach the tool looking like one of its options.
    for (const char* refused :
         {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/", "-x", ""}) {
        EXPECT_FALSE(Workspace::openURL(QUrl(QString::fromUtf8(refused)), &error)) << refused;
        EXPECT_FALSE(error.localizedDescription.isEmpty());
    }

    const auto calls = recorder.calls();
    // Five more URLs were tried above, so a count of three also shows that no refused one reached
    // the tool. It is an ASSERT because the indexing below needs the entries.
    ASSERT_EQ(calls.size(), 3u);
    for (const ToolRunner::Call& call : calls) {
        EXPECT_EQ(call.program, u"/usr/bin/xdg-open"_s);
        EXPECT_TRUE(call.detached);
        ASSERT_EQ(call.arguments.size(), 1);
    }
    // QUrl's encoded form is what must be passed on: the blank becomes %20, and in the next line
    // the scheme has been lowered from HTTP to http.
    EXPECT_EQ(calls[0].arguments.first(), u"https://example.com/a%20b"_s);
    EXPECT_EQ(calls[1].arguments.first(), u"http://example.com/"_s);
}

// A bundle at <home>/Apps/Docs.app whose Info.plist is info (written as XML unless raw bytes
// are given) and whose Contents/MacOS holds an executable "Docs", a plain file "Plain" and a
// folder "Folder".
QString makeBundle(const QVariant& info, const QByteArray& rawInfo = {})
{
    const QString bundle = TestEnvironment::home() + u"/Apps/Docs.app"_s;
    const QString macos = bundle + u"/Contents/MacOS"_s;
    EXPECT_TRUE(FileUtils::ensureDirectory(macos + u"/Folder"_s));
    TestEnvironment::writeFile(macos + u"/Docs"_s, "#!/bin/sh\n");
    QFile::setPermissions(macos + u"/Docs"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TestEnvironment::writeFile(macos + u"/Plain"_s, "data");
    // This runnable file lies beside Docs.app, so the name "../../../Tool", read from
    // Contents/MacOS, leads to a program that does exist. Its refusal can then only come from
    // leaving the bundle.
    TestEnvironment::writeFile(TestEnvironment::home() + u"/Apps/Tool"_s, "#!/bin/sh\n");
    QFile::setPermissions(TestEnvironment::home() + u"/Apps/Tool"_s,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Raw bytes win over info, and with neither given no Info.plist is written at all.
    if (!rawInfo.isEmpty()) {
        TestEnvironment::writeFile(bundle + u"/Contents/Info.plist"_s, rawInfo);
    } else if (info.isValid()) {
        EXPECT_TRUE(Plist::writeXml(bundle + u"/Contents/Info.plist"_s, info));
    }
    return bundle;
}

// Takes a QVariant and not a string so that a test can also declare an executable of the wrong
// type, such as the number 7.
QVariantMap executableNamed(const QVariant& name)
{
    return {{u"CFBundleExecutable"_s, name}, {u"CFBundleIdentifier"_s, u"x.y"_s}};
}

TEST(WorkspaceTest, OpensAnApplicationBundleByItsDeclaredExecutable)
{
    TestEnvironment::resetHome();
    const QString bundle = makeBundle(executableNamed(u"Docs"_s));
    ToolRecorder recorder;
    recorder.fake(bundle + u"/Contents/MacOS/Docs"_s, ToolResult{true, 0, {}, {}});

    Error error;
    EXPECT_TRUE(Workspace::openApplication(bundle, &error)) << qPrintable(error.localizedDescription);
    const auto calls = recorder.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].program, bundle + u"/Contents/MacOS/Docs"_s);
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
    // Folder, Plain and Tool are all made by makeBundle, so those refusals are about kind,
    // permission and place, not absence; Gone is the missing one.
    const std::vector<Case> cases = {
        {"no Info.plist", QVariant(), {}},
        {"Info.plist that is no property list", QVariant(), "not a plist"},
        {"Info.plist that is no dictionary", QVariantList{u"Docs"_s}, {}},
        {"no executable key", QVariantMap{{u"CFBundleName"_s, u"Docs"_s}}, {}},
        {"executable that is no text", executableNamed(qint64(7)), {}},
        {"empty executable", executableNamed(QString()), {}},
        {"executable leaving the bundle", executableNamed(u"../../../Tool"_s), {}},
        {"absolute executable", executableNamed(u"/bin/sh"_s), {}},
        {"executable that is a folder", executableNamed(u"Folder"_s), {}},
        {"executable that cannot be run", executableNamed(u"Plain"_s), {}},
        {"executable that is missing", executableNamed(u"Gone"_s), {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TestEnvironment::resetHome();
        const QString bundle = makeBundle(test.info, test.rawInfo);
        // A new recorder for each case keeps the empty call list below about this case alone.
        ToolRecorder recorder;
        Error error;
        EXPECT_FALSE(Workspace::openApplication(bundle, &error));
        EXPECT_TRUE(error.localizedDescription.contains(bundle)) << qPrintable(error.localizedDescription);
        EXPECT_TRUE(recorder.calls().empty());
    }
}

// Sets or clears the session bus address for one test.
class SessionBus final
{
public:
    // The old value is read in the initialiser, before the body replaces it. An empty address
    // means no variable at all, not one set to empty text.
    explicit SessionBus(const QByteArray& address) : m_saved(qgetenv("DBUS_SESSION_BUS_ADDRESS"))
    {
        if (address.isEmpty())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }
    ~SessionBus()
    {
        // qgetenv gives the same empty array for an unset and for an empty variable, so both come
        // back as unset.
        if (m_saved.isEmpty())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", m_saved);
    }

private:
    QByteArray m_saved;
};

TEST(WorkspaceTest, RevealsAnItemThroughTheFileManagerOrItsFolder)
{
    // The first half expects the bus tool to be used, so a machine without it skips the whole
    // test.
    if (!QFileInfo(Workspace::busTool()).isExecutable())
        GTEST_SKIP() << "no " << Workspace::busTool().toStdString();
    TestEnvironment::resetHome();
    const QString folder = TestEnvironment::home() + u"/My Apps, old"_s;
    const QString bundle = folder + u"/Mail 2.app"_s;
    ASSERT_TRUE(FileUtils::ensureDirectory(bundle + u"/Contents"_s));
    // The comma has to be written as %2C, because dbus-send splits an array argument at commas and
    // would see two items.
    const QString link = TestEnvironment::home() + u"/My%20Apps%2C%20old"_s;

    {
        SessionBus bus("unix:path=/nonexistent");
        ToolRecorder recorder;
        recorder.fake(Workspace::busTool(), ToolResult{true, 0, {}, {}});
        EXPECT_TRUE(Workspace::revealFile(bundle));
        const auto calls = recorder.calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].program, u"/usr/bin/dbus-send"_s);
        EXPECT_TRUE(calls[0].detached);
        EXPECT_EQ(
            calls[0].arguments,
            (QStringList{u"--session"_s, u"--type=method_call"_s, u"--dest=org.freedesktop.FileManager1"_s,
                         u"/org/freedesktop/FileManager1"_s, u"org.freedesktop.FileManager1.ShowItems"_s,
                         u"array:string:file://"_s + link + u"/Mail%202.app"_s, u"string:"_s}));
    }
    {
        SessionBus none({});
        ToolRecorder recorder;
        recorder.fake(Workspace::openTool(), ToolResult{true, 0, {}, {}});
        // The trailing slash must not count as a name: the folder opened is the one that holds
        // Mail 2.app, not the bundle itself.
        EXPECT_TRUE(Workspace::revealFile(bundle + u"/"_s));
        const auto calls = recorder.calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].program, u"/usr/bin/xdg-open"_s);
        EXPECT_TRUE(calls[0].detached);
        EXPECT_EQ(calls[0].arguments, QStringList{u"file://"_s + link});
    }
}

TEST(WorkspaceTest, RevealsAndOpensOnlyWhatExists)
{
    TestEnvironment::resetHome();
    TestEnvironment::writeFile(TestEnvironment::home() + u"/file"_s, "x");
    SessionBus none({});
    ToolRecorder recorder;
    Error error;
    for (const QString& path :
         QStringList{QString(), u"relative/Mail.app"_s, TestEnvironment::home() + u"/Gone.app"_s}) {
        EXPECT_FALSE(Workspace::revealFile(path, &error)) << path.toStdString();
        EXPECT_FALSE(error.localizedDescription.isEmpty());
    }
    for (const QString& folder : QStringList{QString(), u"relative"_s, TestEnvironment::home() + u"/file"_s,
                                             TestEnvironment::home() + u"/Gone"_s, u"/Applications"_s}) {
        EXPECT_FALSE(Workspace::openFolder(folder, &error)) << folder.toStdString();
        EXPECT_FALSE(error.localizedDescription.isEmpty());
    }
    // No tool has been faked so far and the recorder was there before both loops, so this covers
    // them together. /Applications is among the refused because the folder it stands for does not
    // exist yet.
    EXPECT_TRUE(recorder.calls().empty());

    // The platform's applications folder is the user's own.
    ASSERT_TRUE(FileUtils::ensureDirectory(Paths::defaultApplicationsFolder()));
    recorder.fake(Workspace::openTool(), ToolResult{true, 0, {}, {}});
    EXPECT_TRUE(Workspace::openFolder(u"/Applications"_s));
    ASSERT_EQ(recorder.calls().size(), 1u);
    EXPECT_EQ(
        recorder.calls()[0].arguments,
        QStringList{QUrl::fromLocalFile(Paths::defaultApplicationsFolder()).toString(QUrl::FullyEncoded)});
}

} // namespace
