// Tessavine X installed as a desktop program: cmake --install into a temporary DESTDIR, the
// desktop entry and the AppStream metadata checked by the desktop's own validators, and the
// installed program started, from another folder, on a virtual display.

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

#include <unistd.h>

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

QString entryValue(const QString& entryPath, const QString& key)
{
    for (const QString& line : QString::fromUtf8(TestEnvironment::readFile(entryPath)).split(u'\n')) {
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    return {};
}

class InstallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        if (const QString missing = missingTool(); !missing.isEmpty()) {
            if (!qEnvironmentVariableIsEmpty("CI"))
                FAIL() << missing.toStdString() << " (CI is set: every prerequisite must be there)";
            GTEST_SKIP() << missing.toStdString();
        }
        ASSERT_TRUE(m_destination.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DESTDIR"_s, m_destination.path());
        const ToolRun install = run(
            QStringLiteral(TESSAVINE_CMAKE_COMMAND),
            {u"--install"_s, QStringLiteral(TESSAVINE_TEST_BINARY_DIR), u"--prefix"_s, Prefix}, environment);
        ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();
        m_root = m_destination.path() + Prefix;
    }

    QString installed(const QString& path) const { return m_root + u'/' + path; }

    QTemporaryDir m_destination;
    QString m_root;
};

TEST_F(InstallTest, InstallsTheBundleTheEntryTheIconsAndTheMetadata)
{
    // Every file of the build's bundle, programs and resources alike.
    const QString bundle = installed(QStringLiteral(TESSAVINE_INSTALL_BUNDLE_DIR));
    EXPECT_EQ(filesBelow(bundle), filesBelow(QStringLiteral(TESSAVINE_TEST_BUNDLE_PATH)));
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
