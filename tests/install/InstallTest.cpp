// Tessavine X installed as a desktop program: cmake --install into a temporary DESTDIR, the
// desktop entry and the AppStream metadata checked by the desktop's own validators, and the
// installed program started, from another folder, on a virtual display.

#include "FolderSnapshot.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString Prefix = u"/usr"_s;
const QString DesktopId = QStringLiteral(TESSAVINE_DESKTOP_ID);
const QString DesktopFileValidate = u"/usr/bin/desktop-file-validate"_s;
const QString AppstreamCli = u"/usr/bin/appstreamcli"_s;
const QString Xdotool = u"/usr/bin/xdotool"_s;
const QString Xprop = u"/usr/bin/xprop"_s;
constexpr int ToolDeadlineMs = 120'000;
// A first start on a loaded machine, under the sanitizers, takes a while.
constexpr int WindowDeadlineMs = 120'000;

struct ToolRun
{
    int exitCode = -1;
    QString output;
};

ToolRun run(const QString& program, const QStringList& arguments,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(ToolDeadlineMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, u"timed out"_s};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// Why the test cannot run here, or empty; in CI (CI set) its set-up installs every tool.
QString missingTool()
{
    for (const QString& tool : {DesktopFileValidate, AppstreamCli, Xdotool, Xprop, XvfbDisplay::program()}) {
        if (!QFileInfo(tool).isExecutable())
            return tool + u" is absent; install it with scripts/install-deps.sh"_s;
    }
    return {};
}

// The files below the folder, relative to it.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// "<path> <octal mode>" of every file and folder below the folder. The build's modes follow
// its user's umask; what is installed is 755 where the build's owner may run or enter it, 644
// elsewhere, so the build's are given in that form when asked.
QStringList modeList(const QString& folder, bool asInstalled)
{
    QStringList list;
    const QMap<QString, uint> modes = modesBelow(folder);
    for (auto it = modes.cbegin(); it != modes.cend(); ++it) {
        const uint mode = asInstalled ? ((it.value() & S_IXUSR) ? 0755u : 0644u) : it.value();
        list << it.key() + u' ' + QString::number(mode, 8);
    }
    return list;
}

QString entryValue(const QString& entryPath, const QString& key)
{
    for (const QString& line : QString::fromUtf8(TestEnvironment::readFile(entryPath)).split(u'\n')) {
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    return {};
}

// The build tree's folders that an installation could write into: the top, where cmake
// --install writes its list of installed files, and the folder of the script that writes
// the desktop entry.
QStringList buildFoldersWatched()
{
    const QString tree = QStringLiteral(TESSAVINE_TEST_BINARY_DIR);
    return {tree, tree + u"/resources/desktop"_s};
}

// What happened to files in the folders while it lived ("created x", "written x", ...),
// through inotify; other tests running beside it write none of these folders' files. The
// list of installed files is cmake's own and left out: every installation rewrites it, and
// the build made it, so it keeps its owner.
class BuildTreeWatch final
{
public:
    explicit BuildTreeWatch(const QStringList& folders) : m_descriptor(::inotify_init1(IN_NONBLOCK))
    {
        for (const QString& folder : folders) {
            const int watch = ::inotify_add_watch(m_descriptor, QFile::encodeName(folder).constData(),
                                                  IN_CREATE | IN_MODIFY | IN_ATTRIB | IN_MOVED_TO |
                                                      IN_MOVED_FROM | IN_DELETE);
            if (watch >= 0)
                m_folders[watch] = folder;
        }
    }
    ~BuildTreeWatch() { ::close(m_descriptor); }
    BuildTreeWatch(const BuildTreeWatch&) = delete;
    BuildTreeWatch& operator=(const BuildTreeWatch&) = delete;

    bool watching(int folders) const { return m_descriptor >= 0 && int(m_folders.size()) == folders; }

    QStringList changes()
    {
        QStringList changes;
        alignas(inotify_event) char buffer[64 * 1024];
        ssize_t length = 0;
        while ((length = ::read(m_descriptor, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                const QString name = event->len ? QFile::decodeName(event->name) : QString();
                // Folders others' tests make in the tree (their screenshots) are no files.
                if ((event->mask & IN_ISDIR) || name == u"install_manifest.txt"_s)
                    continue;
                const char* what = (event->mask & IN_CREATE)                       ? "created "
                                   : (event->mask & IN_MODIFY)                     ? "written "
                                   : (event->mask & IN_ATTRIB)                     ? "modes or owner changed "
                                   : (event->mask & (IN_MOVED_TO | IN_MOVED_FROM)) ? "renamed "
                                                                                   : "removed ";
                changes << QString::fromLatin1(what) + m_folders[event->wd] + u'/' + name;
            }
        }
        changes.removeDuplicates();
        return changes;
    }

private:
    int m_descriptor;
    std::map<int, QString> m_folders;
};

// One installation of the build tree per test program, into its own temporary DESTDIR.
struct Installation
{
    QString missing;
    QTemporaryDir destination;
    ToolRun install;
    bool watched = false;
    QStringList buildTreeChanges;
    bool manifestMadeByTheBuild = false;
};

const Installation& installation()
{
    static const std::unique_ptr<Installation> once = [] {
        auto made = std::make_unique<Installation>();
        made->missing = missingTool();
        if (!made->missing.isEmpty() || !made->destination.isValid())
            return made;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DESTDIR"_s, made->destination.path());
        made->manifestMadeByTheBuild =
            QFileInfo::exists(QStringLiteral(TESSAVINE_TEST_BINARY_DIR) + u"/install_manifest.txt"_s);
        BuildTreeWatch watch(buildFoldersWatched());
        made->watched = watch.watching(int(buildFoldersWatched().size()));
        made->install = run(
            QStringLiteral(TESSAVINE_CMAKE_COMMAND),
            {u"--install"_s, QStringLiteral(TESSAVINE_TEST_BINARY_DIR), u"--prefix"_s, Prefix}, environment);
        made->buildTreeChanges = watch.changes();
        return made;
    }();
    return *once;
}

class InstallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        const Installation& done = installation();
        if (!done.missing.isEmpty()) {
            if (!qEnvironmentVariableIsEmpty("CI"))
                FAIL() << done.missing.toStdString() << " (CI is set: every prerequisite must be there)";
            GTEST_SKIP() << done.missing.toStdString();
        }
        ASSERT_TRUE(done.destination.isValid());
        ASSERT_EQ(done.install.exitCode, 0) << done.install.output.toStdString();
        m_root = done.destination.path() + Prefix;
    }

    QString installed(const QString& path) const { return m_root + u'/' + path; }

    QString m_root;
};

TEST_F(InstallTest, InstallsTheBundleTheEntryTheIconsAndTheMetadata)
{
    // Every file of the build's bundle, programs and resources alike.
    const QString bundle = installed(QStringLiteral(TESSAVINE_INSTALL_BUNDLE_DIR));
    EXPECT_EQ(filesBelow(bundle), filesBelow(QStringLiteral(TESSAVINE_TEST_BUNDLE_PATH)));
    // Each with the mode it has in the build's bundle: what runs there runs installed.
    EXPECT_EQ(modeList(bundle, false), modeList(QStringLiteral(TESSAVINE_TEST_BUNDLE_PATH), true));
    EXPECT_TRUE(QFileInfo(bundle + u"/Contents/MacOS/Tessavine X"_s).isExecutable());
    EXPECT_TRUE(
        QFileInfo(bundle + u"/Contents/Resources/Launcher.app/Contents/MacOS/Launcher"_s).isExecutable());
    EXPECT_EQ(QFileInfo(installed(u"bin/tessavine-x"_s)).canonicalFilePath(),
              QFileInfo(bundle + u"/Contents/MacOS/Tessavine X"_s).canonicalFilePath());
    // A relative link: the installed tree may be moved or packed whole.
    char target[4096] = {};
    const ssize_t length =
        ::readlink(QFile::encodeName(installed(u"bin/tessavine-x"_s)).constData(), target, sizeof target - 1);
    ASSERT_GT(length, 0);
    EXPECT_TRUE(QByteArray(target, length).startsWith("../lib/tessavine-x/")) << target;

    const QString entry = installed(u"share/applications/"_s + DesktopId + u".desktop"_s);
    const ToolRun entryCheck = run(DesktopFileValidate, {entry});
    EXPECT_EQ(entryCheck.exitCode, 0) << entryCheck.output.toStdString();
    EXPECT_TRUE(entryCheck.output.isEmpty()) << entryCheck.output.toStdString();
    EXPECT_EQ(entryValue(entry, u"Exec"_s), u"\"/usr/bin/tessavine-x\""_s);
    EXPECT_EQ(entryValue(entry, u"Icon"_s), DesktopId);
    EXPECT_EQ(entryValue(entry, u"StartupWMClass"_s), u"Tessavine X"_s);
    EXPECT_FALSE(entryValue(entry, u"Categories"_s).isEmpty());

    const QString metainfo = installed(u"share/metainfo/"_s + DesktopId + u".metainfo.xml"_s);
    const ToolRun metainfoCheck = run(AppstreamCli, {u"validate"_s, u"--no-net"_s, metainfo});
    EXPECT_EQ(metainfoCheck.exitCode, 0) << metainfoCheck.output.toStdString();

    for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const QImage icon(installed(u"share/icons/hicolor/%1x%1/apps/%2.png"_s.arg(size).arg(DesktopId)));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
        // Drawn, not blank: the middle of the picture is its opaque body.
        EXPECT_EQ(icon.pixelColor(size / 2, size / 2).alpha(), 255) << size;
    }
    EXPECT_TRUE(
        QFileInfo::exists(installed(u"share/icons/hicolor/scalable/apps/"_s + DesktopId + u".svg"_s)));
}

// Installations of one tree, at once or as root, never share a file of the tree: nothing of
// the installation is written there but cmake's own list of what it installed.
TEST_F(InstallTest, LeavesTheBuildTreeAsItWas)
{
    ASSERT_TRUE(installation().watched) << "the build tree's folders could not be watched";
    EXPECT_EQ(installation().buildTreeChanges, QStringList());
    // That list is there before any installation, so one run as root rewrites the user's file.
    EXPECT_TRUE(installation().manifestMadeByTheBuild);
}

// The installed program runs from any folder, finds what it needs beside its real path, and
// its first window carries the class its entry names.
TEST_F(InstallTest, TheInstalledProgramShowsItsFirstWindow)
{
    const XvfbDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "the virtual display did not start";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, display.name());
    environment.remove(u"QT_QPA_PLATFORM"_s);

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(u"/"_s);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(installed(u"bin/tessavine-x"_s), QStringList());
    ASSERT_TRUE(program.waitForStarted());

    // A fresh home: the first window is the onboarding.
    QString window;
    const bool shown = TestEnvironment::processEventsUntil(
        [&] {
            window = run(Xdotool, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^Welcome to Tessavine$"_s},
                         environment)
                         .output.trimmed()
                         .section(u'\n', 0, 0);
            return !window.isEmpty() || program.state() == QProcess::NotRunning;
        },
        WindowDeadlineMs);
    const QString output = QString::fromUtf8(program.readAll());
    ASSERT_TRUE(shown && !window.isEmpty()) << "no first window:\n" << output.toStdString();

    // It runs from the installed bundle, not from the build tree.
    EXPECT_EQ(
        QFileInfo(u"/proc/%1/exe"_s.arg(program.processId())).canonicalFilePath(),
        QFileInfo(installed(QStringLiteral(TESSAVINE_INSTALL_BUNDLE_DIR)) + u"/Contents/MacOS/Tessavine X"_s)
            .canonicalFilePath());
    const QString windowClass = run(Xprop, {u"-id"_s, window, u"WM_CLASS"_s}, environment).output.trimmed();
    static const QRegularExpression pattern(uR"re(^WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)"$)re"_s);
    const QRegularExpressionMatch match = pattern.match(windowClass);
    ASSERT_TRUE(match.hasMatch()) << windowClass.toStdString();
    EXPECT_EQ(match.captured(2), entryValue(installed(u"share/applications/"_s + DesktopId + u".desktop"_s),
                                            u"StartupWMClass"_s));

    program.kill();
    program.waitForFinished();
}

} // namespace
