#include "QtPrinters.h"
#include "TestEnvironment.h"

#include "Launcher.h"
#include "OsascriptTool.h"
#include "SedTool.h"
#include "StandInTools.h"

#include "platform/core/Plist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The binary in the build's bundle that the links in the tool folder must point to.
QString launcherBinary()
{
    return TestEnvironment::buildBundlePath() + u"/Contents/Resources/Launcher.app/Contents/MacOS/Launcher"_s;
}

struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The home is reset first, because the tool folder lies inside it. If the folder cannot be made,
// the assertion in SetUp fails and GoogleTest skips the test body, so no test runs against missing
// links.
class StandInToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        m_tools = TestEnvironment::home() + u"/A.app/Contents/Resources/LauncherTools"_s;
        ASSERT_TRUE(StandInTools::ensureToolFolder(m_tools, launcherBinary()));
    }

    QString tool(const QString& name) const { return m_tools + QLatin1Char('/') + name; }

    // Starts a link by its full path with the test's own environment. Standard input is closed at
    // once, so a tool that reads it sees the end and does not wait. A crash is reported as -1,
    // which no test expects as an exit code.
    ToolRun run(const QString& name, const QStringList& arguments) const
    {
        QProcess process;
        process.start(tool(name), arguments);
        process.closeWriteChannel();
        process.waitForFinished(30000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput(), process.readAllStandardError()};
    }

    QString m_tools;
};

// Waits for a file that a detached process writes; never longer than the deadline.
QByteArray waitForFile(const QString& path)
{
    // Existence alone is the signal, so the writer must put the file in place complete. The
    // program in the open test does that by writing a .tmp file and renaming it.
    TestEnvironment::processEventsUntil([&] { return QFileInfo::exists(path); }, 20000);
    return TestEnvironment::readFile(path);
}

// The name a process was started under decides whether it acts as a tool. A name with a folder is
// judged by that folder, and a bare name by the first place on the search path that has it.
TEST_F(StandInToolsTest, ActsAsAToolOnlyWhenStartedFromAToolFolder)
{
    // An executable that shares a tool's name but lies outside a tool folder; it must run as the
    // app it is.
    const QString macOS = TestEnvironment::home() + u"/open.app/Contents/MacOS"_s;
    TestEnvironment::writeExecutable(macOS + u"/open"_s, "#!/bin/sh\n");
    const QString searchPath = m_tools + u":/usr/bin"_s;
    // Two pairs show the search order. With /nowhere in front, the search goes on and finds
    // osascript in the tool folder. With the app's MacOS folder in front, open is found there
    // first and the later link no longer counts. A trailing slash leaves no file name, an empty
    // search path finds nothing, and Launcher is not a tool's name even inside the folder.
    const QList<std::tuple<QString, QString, bool>> cases{
        {tool(u"open"_s), searchPath, true},
        {tool(u"sed"_s) + u"/"_s, searchPath, false},
        {m_tools + u"/../LauncherTools/plutil"_s, searchPath, true},
        {u"defaults"_s, searchPath, true},
        {u"osascript"_s, u"/nowhere:"_s + searchPath, true},
        // A generated app's executable keeps its app's name, which may be a tool's.
        {macOS + u"/open"_s, searchPath, false},
        {u"open"_s, macOS + QLatin1Char(':') + searchPath, false},
        {u"sed"_s, u"/usr/bin"_s, false},
        {u"plutil"_s, QString(), false},
        {tool(u"Launcher"_s), searchPath, false},
    };
    for (const auto& [invokedAs, path, isTool] : cases)
        EXPECT_EQ(bool(StandInTools::forInvocation(invokedAs, path)), isTool)
            << invokedAs.toStdString() << " on " << path.toStdString();
}

TEST_F(StandInToolsTest, ToolFolderLinksEveryToolAndRepairsWrongLinks)
{
    for (const QString name : StandInTools::names())
        EXPECT_EQ(QFileInfo(tool(name)).symLinkTarget(), launcherBinary()) << name.toStdString();
    // QFile::link does not replace an existing file, so the correct link goes first. The second
    // call to ensureToolFolder then meets a folder that already exists and has to check where each
    // link points, not just that it is there.
    QFile::remove(tool(u"sed"_s));
    QFile::link(u"/bin/false"_s, tool(u"sed"_s));
    ASSERT_TRUE(StandInTools::ensureToolFolder(m_tools, launcherBinary()));
    EXPECT_EQ(QFileInfo(tool(u"sed"_s)).symLinkTarget(), launcherBinary());
}

// Each writer reads the whole registry, changes one record and writes everything back. Without
// exclusion between processes, two that read the same state would each write a file lacking the
// other's change, and the last one would win.
TEST_F(StandInToolsTest, PlutilReplaceKeepsEveryRecordUnderConcurrentWriters)
{
    const QString file = TestEnvironment::home() + u"/tracker.plist"_s;
    QVariantMap registry;
    const int apps = 12;
    for (int i = 0; i < apps; ++i)
        registry.insert(u"APP%1"_s.arg(i),
                        QVariantMap{{u"appPath"_s, u"/old"_s}, {u"lastActivity"_s, u"old"_s}});
    ASSERT_TRUE(Plist::writeXml(file, registry));

    // A QProcess can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> writers;
    // All writers are started before the first is waited for; waiting inside this loop would run
    // them one after another and test nothing about concurrency.
    for (int i = 0; i < apps; ++i) {
        auto process = std::make_unique<QProcess>();
        process->start(tool(u"plutil"_s), {u"-replace"_s, u"APP%1.lastActivity"_s.arg(i), u"-string"_s,
                                           u"new %1"_s.arg(i), file});
        writers.push_back(std::move(process));
    }
    for (auto& process : writers) {
        ASSERT_TRUE(process->waitForFinished(30000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }

    // Read only after the last writer has ended. Every record must show its own writer's value,
    // such as "new 7" for APP7, and keep the appPath that nobody touched.
    const QVariantMap after = Plist::readDictionary(file);
    ASSERT_EQ(after.size(), apps);
    for (int i = 0; i < apps; ++i) {
        const QVariantMap record = after.value(u"APP%1"_s.arg(i)).toMap();
        EXPECT_EQ(record.value(u"lastActivity"_s).toString(), u"new %1"_s.arg(i));
        EXPECT_EQ(record.value(u"appPath"_s).toString(), u"/old"_s);
    }
}

TEST_F(StandInToolsTest, PlutilRefusesMissingRecordsAndExtractsValues)
{
    const QString file = TestEnvironment::home() + u"/t.plist"_s;
    ASSERT_TRUE(Plist::writeXml(file, QVariantMap{{u"A"_s, QVariantMap{{u"k"_s, u"v"_s}}}}));
    const QByteArray before = TestEnvironment::readFile(file);

    const ToolRun missing = run(u"plutil"_s, {u"-replace"_s, u"B.k"_s, u"-string"_s, u"x"_s, file});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(TestEnvironment::readFile(file), before);
    // A file that does not exist is an error as well, and the refused edit must not create it.
    EXPECT_EQ(run(u"plutil"_s,
                  {u"-replace"_s, u"A.k"_s, u"-string"_s, u"x"_s, TestEnvironment::home() + u"/none.plist"_s})
                  .exitCode,
              1);
    EXPECT_FALSE(QFileInfo::exists(TestEnvironment::home() + u"/none.plist"_s));

    // "-o -" sends the result to standard output. The value comes as a property list of its own,
    // so it is parsed before it is compared.
    const ToolRun extracted = run(u"plutil"_s, {u"-extract"_s, u"A.k"_s, u"xml1"_s, u"-o"_s, u"-"_s, file});
    EXPECT_EQ(extracted.exitCode, 0);
    EXPECT_EQ(Plist::fromBytes(extracted.out).toString(), u"v"_s);
    EXPECT_EQ(run(u"plutil"_s, {u"-extract"_s, u"A.z"_s, u"xml1"_s, u"-o"_s, u"-"_s, file}).exitCode, 1);
    EXPECT_EQ(run(u"plutil"_s, {u"-convert"_s, u"xml1"_s, file}).exitCode, 1);
}

TEST_F(StandInToolsTest, DefaultsReadsAPlistFileWithOrWithoutItsExtension)
{
    const QString file = TestEnvironment::home() + u"/B.app/Contents/Info.plist"_s;
    // The reset home has no B.app yet; writing an empty file first puts the bundle's folders in
    // place, and the next step fills the file.
    TestEnvironment::writeFile(file, {});
    ASSERT_TRUE(Plist::writeXml(file, QVariantMap{{u"CFBundleShortVersionString"_s, u"131.1.92.0"_s},
                                                  {u"N"_s, qint64(7)},
                                                  {u"F"_s, true}}));
    EXPECT_EQ(run(u"defaults"_s, {u"read"_s, file, u"CFBundleShortVersionString"_s}).out,
              QByteArray("131.1.92.0\n"));
    QString withoutExtension = file;
    // Six characters are ".plist", which leaves a path ending in /Info that the tool has to
    // complete itself.
    withoutExtension.chop(6);
    EXPECT_EQ(run(u"defaults"_s, {u"read"_s, withoutExtension, u"N"_s}).out, QByteArray("7\n"));
    EXPECT_EQ(run(u"defaults"_s, {u"read"_s, file, u"F"_s}).out, QByteArray("1\n"));
    const ToolRun missing = run(u"defaults"_s, {u"read"_s, file, u"Nope"_s});
    EXPECT_EQ(missing.exitCode, 1);
    // The caller's script captures standard output, so a missing key must leave it empty and not
    // fill it with an error text.
    EXPECT_TRUE(missing.out.isEmpty());
}

TEST_F(StandInToolsTest, SedAcceptsTheBsdInPlaceForm)
{
    const QString file = TestEnvironment::home() + u"/m.json"_s;
    TestEnvironment::writeFile(file, "{\n  \"path\": \"/old\",\n  \"x\": 1\n}\n");
    // The leading and trailing .* take in the whole line, so its two spaces of indentation
    // disappear as well. With # as the delimiter, the slashes of the path need no escape.
    const ToolRun edited =
        run(u"sed"_s, {u"-i"_s, QString(), u"s#.*\"path\":.*#\"path\": \"/new\",#g"_s, file});
    EXPECT_EQ(edited.exitCode, 0) << edited.err.toStdString();
    EXPECT_EQ(TestEnvironment::readFile(file), QByteArray("{\n\"path\": \"/new\",\n  \"x\": 1\n}\n"));
    // Neither a backup nor a temporary file may remain beside the edited one.
    EXPECT_EQ(QDir(TestEnvironment::home()).entryList(QDir::Files).size(), 1);

    // BSD sed takes the backup suffix as a separate argument, here empty; GNU sed expects it
    // attached to -i and would read the empty argument as its script. Only an empty argument right
    // after -i is therefore dropped. After "--", -i is a file name and stays.
    const QList<std::pair<QStringList, QStringList>> cases{
        {{"-i", "", "s/a/b/", "f"}, {"-i", "s/a/b/", "f"}},
        {{"-i", "s/a/b/", "f"}, {"-i", "s/a/b/", "f"}},
        {{"-i", "-e", "s/a/b/", "f"}, {"-i", "-e", "s/a/b/", "f"}},
        {{"-n", "-e", "p", "f"}, {"-n", "-e", "p", "f"}},
        {{"--", "-i", "f"}, {"--", "-i", "f"}},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(SedTool::translatedArguments(input), expected) << input.join(' ').toStdString();
}

// One sed run: arguments, standard input and, for "-i ''", the file's contents before.
struct SedCase
{
    const char* label;
    QStringList arguments; // "FILE" stands for the file
    QByteArray input;
};

// The launcher's escapes of a path for a pattern and for a JSON string in a replacement.
const QString PatternEscape = u"s/[][(){}.*+?^$|\\\\]/\\\\&/g"_s;
// Sets a backslash before each backslash and double quote, so A "q" becomes A \"q\".
const QString JsonEscape = u"s/[\\\\\"]/\\\\&/g"_s;
// Escapes what is special in the replacement of a command delimited by #. It must run after the
// JSON escape, so that the backslashes added there are doubled too: "q" becomes \"q\" and then
// \\"q\\", which sed turns back into \"q\" when it writes the JSON.
const QString ReplacementEscape = u"s/[\\\\&#]/\\\\&/g"_s;

// Adds a logging sed in front of the system's, so a test can tell an edit made in the launcher's
// own process from one handed on.
class SedStandInTest : public StandInToolsTest
{
protected:
    void SetUp() override
    {
        // The base class resets the home, so it must run before anything is placed there.
        StandInToolsTest::SetUp();
        // The system's sed as the stand-in finds it on PATH: it notes each start, then runs.
        m_starts = TestEnvironment::home() + u"/sed-starts"_s;
        m_fakeBin = TestEnvironment::home() + u"/bin"_s;
        TestEnvironment::writeExecutable(m_fakeBin + u"/sed"_s, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" +
                                                                    QFile::encodeName(m_starts) +
                                                                    "'\nexec /usr/bin/sed \"$@\"\n");
    }

    // Runs a sed on the case; the file's contents after an in-place edit are appended to the
    // output.
    ToolRun runSed(const QString& program, const SedCase& c, const QString& file) const
    {
        // The file is written anew for each run; otherwise the second sed would start from what
        // the first one left.
        if (!file.isEmpty())
            TestEnvironment::writeFile(file, c.input);
        QStringList arguments = c.arguments;
        arguments.replaceInStrings(u"FILE"_s, file);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"PATH"_s, m_fakeBin + u":/usr/bin:/bin"_s);
        process.setProcessEnvironment(environment);
        process.start(program,
                      program == tool(u"sed"_s) ? arguments : SedTool::translatedArguments(arguments));
        if (file.isEmpty())
            process.write(c.input);
        process.closeWriteChannel();
        process.waitForFinished(30000);
        ToolRun result{process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
        // With the contents joined to the output, one comparison covers both what was printed and
        // what was written to the file.
        if (!file.isEmpty())
            result.out += "|file|" + TestEnvironment::readFile(file);
        return result;
    }

    // The started sed's arguments, one per entry. No log means no start and gives an empty list.
    // Empty arguments are skipped, so one that was passed on would not show here.
    QStringList starts() const
    {
        return QString::fromUtf8(TestEnvironment::readFile(m_starts)).split(u'\n', Qt::SkipEmptyParts);
    }

    QString m_starts;
    QString m_fakeBin;
};

TEST_F(SedStandInTest, TheLaunchersFormsAreEditedInProcessAsTheSystemsSedEditsThem)
{
    const QByteArray json = "{\n  \"name\": \"com.quenzel.tessavine.helper\",\n  \"path\": \"/old/host\",\n"
                            "  \"type\": \"stdio\"\n}\n";
    const QString hostPath = uR"(s#.*"path":.*#"path": "/home/j\\\\ö/A \\\"q\\\" \&\#1/host",#g)"_s;
    // Several cases fix matching rules that are easy to get wrong. Without g, banana becomes
    // bXnana, and the next line gets a replacement of its own. With the anchors, aaa becomes SaE,
    // while a becomes S and leaves nothing for the second expression. In "aaab ab b aa", a*b also
    // matches the lone b, where the repeat is empty, but not aa. In the replacement [&&\&\\\/],
    // each o of foo turns into [oo&\/].
    const SedCase cases[] = {
        {"pattern escape of a plain path",
         {PatternEscape},
         "/home/u/Applications/Mail.app/Contents/Resources"},
        {"pattern escape of every special character", {PatternEscape}, "/x/[a]{b}(c).*+?^$|\\y/ü"},
        {"pattern escape over lines", {PatternEscape}, "a.b\n\nc*d\n"},
        {"pattern escape of bytes that are not UTF-8", {PatternEscape}, "/tmp/\xff\xfe(x)"},
        {"empty input", {PatternEscape}, ""},
        {"two expressions",
         {u"-e"_s, JsonEscape, u"-e"_s, ReplacementEscape},
         "/home/u/A \"q\" & #1\\x/host"},
        {"the host path in place", {u"-i"_s, QString(), hostPath, u"FILE"_s}, json},
        {"the host path in a file without its last line break",
         {u"-i"_s, QString(), hostPath, u"FILE"_s},
         json.chopped(1)},
        {"the welcome flag in place",
         {u"-i"_s, QString(), u"s/\"has_seen_welcome_page\":false/\"has_seen_welcome_page\":true/g"_s,
          u"FILE"_s},
         "{\"browser\":{\"has_seen_welcome_page\":false},\"x\":\"has_seen_welcome_page\":false}"},
        {"an empty file in place", {u"-i"_s, QString(), u"s/a/b/g"_s, u"FILE"_s}, ""},
        {"a file read, not changed", {u"s/a/b/"_s, u"FILE"_s}, "aaa\nbab\n"},
        {"the first match only", {u"s/a/X/"_s}, "banana\naaa\n"},
        {"anchors", {u"-e"_s, u"s/^a/S/g"_s, u"-e"_s, u"s/a$/E/g"_s}, "aaa\nbab\na\n"},
        {"repeats take the longest match", {u"s/ab*c*/<&>/g"_s}, "abbbcc ac a abcabc\n"},
        {"a repeat before a literal", {u"s/a*b/X/g"_s}, "aaab ab b aa\n"},
        {"whole match twice and escapes", {u"s/o/[&&\\&\\\\\\/]/g"_s}, "foo\n"},
        {"escaped delimiter and special characters", {u"s#a\\#\\.\\*\\[#X#g"_s}, "a#.*[ a#.*[\n"},
        {"characters that are literal in basic expressions", {u"s/a+b?{1}|(c)]/X/"_s}, "a+b?{1}|(c)]\n"},
        {"a list with a dash at its end", {u"s/[x-]/_/g"_s}, "a-x-b\n"},
        {"dot-star over multibyte characters",
         {u"-i"_s, QString(), u"s/a.*b/X/g"_s, u"FILE"_s},
         "aäüöb xb\n"},
    };
    const QString file = TestEnvironment::home() + u"/edited.json"_s;
    for (const SedCase& c : cases) {
        const bool onFile = c.arguments.contains(u"FILE"_s);
        // Asked with the arguments as the caller gives them, FILE still in place, because the
        // decision is tested here on the command's form and not on a real file.
        ASSERT_TRUE(SedTool::runsInProcess(c.arguments)) << c.label;
        const ToolRun expected = runSed(u"/usr/bin/sed"_s, c, onFile ? file : QString());
        // The log only grows, so it is cleared to make the check below speak for this run alone.
        QFile::remove(m_starts);
        const ToolRun actual = runSed(tool(u"sed"_s), c, onFile ? file : QString());
        EXPECT_EQ(actual.out, expected.out) << c.label;
        EXPECT_EQ(actual.err, expected.err) << c.label;
        EXPECT_EQ(actual.exitCode, expected.exitCode) << c.label;
        EXPECT_TRUE(starts().isEmpty()) << c.label << ": the system's sed was started";
    }
    // Nothing is left beside an edited file.
    EXPECT_EQ(
        QDir(TestEnvironment::home()).entryList({u"edited*"_s, u".edited*"_s}, QDir::Files | QDir::Hidden),
        QStringList{u"edited.json"_s});
}

// Whatever the in-process editor does not handle must reach the system's sed with translated
// arguments and give its result. Three checks show this: equal output, equal exit code, and a log
// that matches the translated arguments.
TEST_F(SedStandInTest, OtherFormsRunTheSystemsSed)
{
    // Some differ only slightly from forms edited in process. Dot-star is accepted for an in-place
    // edit of a UTF-8 file, but not on standard input or when the file holds a byte like 0xff. x*
    // alone can match the empty string, unlike ab*c*, which needs an a. The in-place form without
    // the empty suffix is handed on unchanged.
    const SedCase cases[] = {
        {"an option of its own", {u"-n"_s, u"s/a/b/p"_s}, "a\n"},
        {"extended expressions", {u"-E"_s, u"s/(a)+/b/"_s}, "aa\n"},
        {"a flag other than g", {u"s/a/b/2"_s}, "aaa\n"},
        {"a group and its reference", {u"s/\\(a\\)/\\1\\1/"_s}, "a\n"},
        {"an interval", {u"s/a\\{2\\}/x/"_s}, "aaa\n"},
        {"another command", {u"y/ab/cd/"_s}, "ab\n"},
        {"two commands in one script", {u"s/a/b/;s/c/d/"_s}, "ac\n"},
        {"a range", {u"s/[a-c]/X/g"_s}, "abcd\n"},
        {"a negated list", {u"s/[^a]/X/g"_s}, "abü\n"},
        {"a character class", {u"s/[[:digit:]]/X/g"_s}, "a1\n"},
        {"one dot", {u"s/./X/"_s}, "ü\n"},
        {"an expression that matches nothing at all", {u"s/x*/-/g"_s}, "abc\n"},
        {"a line break in the replacement", {u"s/a/\\n/"_s}, "a\n"},
        {"dot-star on standard input", {u"s/a.*b/X/"_s}, "aab\n"},
        {"the system's in-place form", {u"-i"_s, u"s/a/b/"_s, u"FILE"_s}, "a\n"},
        {"dot-star in a file that is not UTF-8",
         {u"-i"_s, QString(), u"s/a.*b/X/"_s, u"FILE"_s},
         "a\xff"
         "b\n"},
        {"a file that is missing", {u"s/a/b/"_s, TestEnvironment::home() + u"/missing"_s}, ""},
    };
    const QString file = TestEnvironment::home() + u"/edited.txt"_s;
    for (const SedCase& c : cases) {
        const bool onFile = c.arguments.contains(u"FILE"_s);
        const ToolRun expected = runSed(u"/usr/bin/sed"_s, c, onFile ? file : QString());
        QFile::remove(m_starts);
        const ToolRun actual = runSed(tool(u"sed"_s), c, onFile ? file : QString());
        EXPECT_EQ(actual.out, expected.out) << c.label;
        EXPECT_EQ(actual.exitCode, expected.exitCode) << c.label;
        // Translated first and given the real file name afterwards, so this list is what the
        // logging script should have seen, one entry a line.
        QStringList arguments = SedTool::translatedArguments(c.arguments);
        arguments.replaceInStrings(u"FILE"_s, file);
        EXPECT_EQ(starts(), arguments) << c.label;
    }

    // An in-place edit of a link would replace the link by a file: the system's sed decides.
    const QString target = TestEnvironment::home() + u"/target.txt"_s;
    // A regular file behind a link; with it replaced by a plain file, the form below is one of
    // those edited in process.
    TestEnvironment::writeFile(target, "a\n");
    const QString link = TestEnvironment::home() + u"/link.txt"_s;
    ASSERT_TRUE(QFile::link(target, link));
    QFile::remove(m_starts);
    // The file parameter stays empty and the link stands in the arguments themselves; runSed then
    // neither writes through the link beforehand nor adds contents to the output.
    EXPECT_EQ(runSed(tool(u"sed"_s), {"a link", {u"-i"_s, QString(), u"s/a/b/"_s, link}, {}}, {}).exitCode,
              0);
    EXPECT_EQ(starts(), (QStringList{u"-i"_s, u"s/a/b/"_s, link}));
}

TEST_F(StandInToolsTest, StandInsNeverCallAnotherAppsStandIns)
{
    // An app opened from another app's engine inherits that app's tool folder.
    const QString otherBinary = TestEnvironment::home() + u"/B.app/Contents/MacOS/B"_s;
    QDir().mkpath(QFileInfo(otherBinary).absolutePath());
    // A copy and not a link, so that the other app's tools lead to a different file and cannot be
    // recognised by comparing them with this launcher's own path.
    ASSERT_TRUE(QFile::copy(launcherBinary(), otherBinary));
    const QString otherTools = TestEnvironment::home() + u"/B.app/Contents/Resources/LauncherTools"_s;
    ASSERT_TRUE(StandInTools::ensureToolFolder(otherTools, otherBinary));

    // The app's own folder comes first, the other app's is dropped even when written with a
    // trailing slash, and the rest keeps its order. An empty path falls back to /usr/bin:/bin.
    EXPECT_EQ(Launcher::searchPath(m_tools, otherTools + u":/usr/bin:/bin"_s), m_tools + u":/usr/bin:/bin"_s);
    EXPECT_EQ(Launcher::searchPath(m_tools, otherTools + u"/:/usr/bin"_s), m_tools + u":/usr/bin"_s);
    EXPECT_EQ(Launcher::searchPath(m_tools, QString()), m_tools + u":/usr/bin:/bin"_s);

    const QString file = TestEnvironment::home() + u"/f.txt"_s;
    TestEnvironment::writeFile(file, "a\n");
    QProcess sed;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both tool folders precede the system's, as they do for an app opened from another; the edit
    // must still end and succeed.
    environment.insert(u"PATH"_s, m_tools + QLatin1Char(':') + otherTools + QLatin1Char(':') +
                                      environment.value(u"PATH"_s));
    sed.setProcessEnvironment(environment);
    sed.start(tool(u"sed"_s), {u"-i"_s, QString(), u"s/a/b/"_s, file});
    ASSERT_TRUE(sed.waitForFinished(30000));
    EXPECT_EQ(sed.exitCode(), 0);
    EXPECT_EQ(TestEnvironment::readFile(file), QByteArray("b\n"));
}

TEST_F(StandInToolsTest, OpenStartsTheProgramDetachedWithItsFullPath)
{
    const QString record = TestEnvironment::home() + u"/record"_s;
    const QString program = TestEnvironment::home() + u"/H.app/Contents/MacOS/H"_s;
    // The program records $0 and its arguments, one a line, in the file named by its first
    // argument. The rename at the end makes the record appear complete, which waitForFile depends
    // on.
    TestEnvironment::writeFile(
        program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // open returns without waiting for the program, so the exit code says only that it was
    // started; what it received is read from the record. "two words" must arrive as one argument
    // and therefore as one line.
    EXPECT_EQ(run(u"open"_s, {u"-n"_s, u"-a"_s, program, u"--args"_s, record, u"two words"_s}).exitCode, 0);
    EXPECT_EQ(waitForFile(record), (program + QLatin1Char('\n') + record + u"\ntwo words\n"_s).toUtf8());

    // A bundle folder opens its executable.
    const QString second = record + u"2"_s;
    // Given only H.app, the tool has to find Contents/MacOS/H, and $0 must again be its full path.
    EXPECT_EQ(run(u"open"_s, {u"-a"_s, TestEnvironment::home() + u"/H.app"_s, u"--args"_s, second}).exitCode,
              0);
    EXPECT_EQ(waitForFile(second), (program + QLatin1Char('\n') + second + QLatin1Char('\n')).toUtf8());

    // A program that does not exist and a link of a refused kind are reported through the exit
    // code.
    EXPECT_EQ(run(u"open"_s, {u"-a"_s, TestEnvironment::home() + u"/missing"_s}).exitCode, 1);
    EXPECT_EQ(run(u"open"_s, {u"javascript:alert(1)"_s}).exitCode, 1);
}

TEST_F(StandInToolsTest, OsascriptFindsTheProcessAndAlwaysSucceeds)
{
    const QString line = u"set frontmost of the first process whose unix id is %1 to true"_s;
    // When the script's text holds several process ids on separate lines, the first one counts.
    // Without any, the result is 0, which stands for no process.
    EXPECT_EQ(OsascriptTool::processIdIn({u"-e"_s, line.arg(u"4242\n4343"_s)}), 4242);
    EXPECT_EQ(OsascriptTool::processIdIn({u"-e"_s, line.arg(QString())}), 0);
    // The id is that of the running test, so the process exists, yet it need not have a window;
    // the exit code is 0 all the same.
    EXPECT_EQ(run(u"osascript"_s, {u"-e"_s, u"tell application \"System Events\""_s, u"-e"_s,
                                   line.arg(QCoreApplication::applicationPid())})
                  .exitCode,
              0);
}

// The window tool as the desktop has it: records each call's arguments, one call a line;
// a search lists the windows it is told for the process or the class (one id a line) and
// fails when there are none, as does a search that activates what it found.
constexpr const char* RecordingXdotool = R"(#!/bin/sh
{ printf '%s\0' "$@"; printf '\n'; } >> "$XDOTOOL_LOG"
[ "$1" = windowactivate ] && exit 0
listed=
for argument; do
    case $argument in
    --pid) listed=$PROCESS_WINDOWS ;;
    --class) listed=$CLASS_WINDOWS ;;
    esac
done
case " $* " in
*" windowactivate "*) ;;
*) [ -n "$listed" ] && printf '%s\n' $listed ;;
esac
[ -n "$listed" ]
)";

// The root window's lists as xprop prints them, as the test tells.
constexpr const char* ListingXprop = "#!/bin/sh\nprintf '%s\\n' \"$ROOT_LISTS\"\n";

// Reads back the recording xdotool's log: each argument ends with a NUL and each call with a line
// break. Removing just the final NUL before splitting keeps an empty last argument, so "--name"
// followed by "" yields both entries. An argument with a line break would be split into two calls.
// A missing log gives no calls.
QList<QStringList> recordedCalls(const QString& log)
{
    QList<QStringList> calls;
    for (const QByteArray& line : TestEnvironment::readFile(log).split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList arguments;
        for (const QByteArray& argument : line.chopped(1).split('\0'))
            arguments << QString::fromUtf8(argument);
        calls << arguments;
    }
    return calls;
}

// A minimised window, and one on another workspace, is unmapped, and a browser keeps an
// unmapped window of its own that is no window a person sees: among all windows of the
// process (else of the app's class), the one the window manager lists highest in its stack
// is activated. Debian 12's xdotool takes the first word after the search options as the
// pattern, so every search names one.
TEST_F(StandInToolsTest, OsascriptActivatesTheProcesssManagedWindowOrElseTheAppsOwnClass)
{
    const QString appID = u"5A1C2B3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"_s;
    const QString resources = TestEnvironment::home() + u"/A.app/Contents/Resources"_s;
    const QString bin = TestEnvironment::home() + u"/bin"_s;
    TestEnvironment::writeExecutable(bin + u"/xdotool"_s, RecordingXdotool);
    TestEnvironment::writeExecutable(bin + u"/xprop"_s, ListingXprop);
    const QString log = TestEnvironment::home() + u"/xdotool.log"_s;
    // Anchored at both ends, so the pattern matches this app's class and not a longer one that
    // contains it.
    const QString appClass = u"^tessavine-"_s + appID + u"$"_s;
    // xdotool joins search conditions with "or" by default, and an empty name pattern matches any
    // window. Without --all, the search would therefore return windows of every process.
    const QStringList byProcess{u"search"_s, u"--all"_s, u"--pid"_s, u"4242"_s, u"--name"_s, QString()};
    const QStringList byClass{u"search"_s, u"--class"_s, appClass};
    const auto activating = [](const QString& window) {
        return QStringList{u"windowactivate"_s, u"--sync"_s, window};
    };
    // Used when the window manager offers no list to choose from. Search and activation are one
    // chained call, so the tool learns from its exit code alone whether a window was found and
    // whether to go on to the class.
    const QStringList visibleByProcess{u"search"_s, u"--onlyvisible"_s,  u"--all"_s,
                                       u"--pid"_s,  u"4242"_s,           u"--name"_s,
                                       QString(),   u"windowactivate"_s, u"--sync"_s};
    const QStringList visibleByClass{u"search"_s, u"--onlyvisible"_s,  u"--class"_s,
                                     appClass,    u"windowactivate"_s, u"--sync"_s};
    // The browser's leader 0x400001 (4194305), its windows 0x400008 and 0x400014 (4194312,
    // 4194324), another program's 0x200003.
    const QString stacking = u"_NET_CLIENT_LIST_STACKING(WINDOW): window id # "_s;
    const QString clients = u"_NET_CLIENT_LIST(WINDOW): window id # "_s;
    const QString notListed = u"_NET_CLIENT_LIST_STACKING:  not found.\n_NET_CLIENT_LIST:  not found."_s;
    // What the recording scripts report for one run, and the exact calls expected in order.
    // Without scriptNamesApp there is no ID to build a class from; without display nothing may be
    // called at all.
    struct Case
    {
        const char* what;
        QString processWindows;
        QString classWindows;
        QString rootLists;
        QList<QStringList> calls;
        bool scriptNamesApp = true;
        bool display = true;
    };
    // xprop gives ids in hexadecimal and xdotool in decimal, so the two have to be compared as
    // numbers: 0x400008 is 4194312. The stacking list runs from bottom to top. In the last case
    // the process has 0x400014 and 0x400008, and the stack puts 0x400008 above, so 4194312 is
    // activated. The plain client list there ends its own windows with 0x400014, which shows that
    // the stacking list takes precedence.
    const QList<Case> cases{
        {"the process's window, not its leader",
         u"4194305 4194312"_s,
         {},
         stacking + u"0x200003, 0x400008\n"_s + clients + u"0x400008, 0x200003"_s,
         {byProcess, activating(u"4194312"_s)}},
        {"a window manager without a stacking list",
         u"4194305 4194324"_s,
         {},
         clients + u"0x400014, 0x200003"_s,
         {byProcess, activating(u"4194324"_s)}},
        {"no managed window of the process: the app's class",
         u"4194305"_s,
         u"4194305 4194312"_s,
         stacking + u"0x400008, 0x200003"_s,
         {byProcess, byClass, activating(u"4194312"_s)}},
        {"no managed window of the process, no appID",
         u"4194305"_s,
         u"4194312"_s,
         stacking + u"0x400008, 0x200003"_s,
         {byProcess},
         false},
        {"no window of the app is managed",
         u"4194305"_s,
         u"4194305"_s,
         stacking + u"0x200003"_s,
         {byProcess, byClass}},
        {"no window manager's list: the visible window of the process",
         u"4194312"_s,
         {},
         notListed,
         {visibleByProcess}},
        {"no window manager's list, no visible window of the process: the app's class",
         {},
         u"4194312"_s,
         notListed,
         {visibleByProcess, visibleByClass}},
        {"no display", u"4194312"_s, {}, stacking + u"0x400008"_s, {}, true, false},
        {"of several, the one on top",
         u"4194305 4194312 4194324"_s,
         {},
         stacking + u"0x400014, 0x400008, 0x200003\n"_s + clients + u"0x400008, 0x400014, 0x200003"_s,
         {byProcess, activating(u"4194312"_s)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The app's ID is available to the tool only in this file's text, beside the tool folder
        // and in the working directory. The second form carries none, so the class search cannot
        // be made.
        TestEnvironment::writeFile(resources + u"/script"_s,
                                   c.scriptNamesApp ? ("plutil -replace " + appID.toUtf8() +
                                                       ".appPath -string \"$PWD\" \"$TRACKER\"\n")
                                                    : QByteArray("#!/bin/sh\n"));
        // xdotool appends to the log, so calls from the previous case would otherwise be counted
        // again.
        QFile::remove(log);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The recording scripts stand before the system's folders and hide a real xdotool or
        // xprop.
        environment.insert(u"PATH"_s, m_tools + u":"_s + bin + u":/usr/bin:/bin"_s);
        environment.insert(u"XDOTOOL_LOG"_s, log);
        environment.insert(u"PROCESS_WINDOWS"_s, c.processWindows);
        environment.insert(u"CLASS_WINDOWS"_s, c.classWindows);
        environment.insert(u"ROOT_LISTS"_s, c.rootLists);
        // The test may itself run with a display, so the variable is removed explicitly and not
        // merely left unset.
        if (c.display)
            environment.insert(u"DISPLAY"_s, u":97"_s);
        else
            environment.remove(u"DISPLAY"_s);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(resources);
        process.start(tool(u"osascript"_s),
                      {u"-e"_s, u"tell application \"System Events\""_s, u"-e"_s,
                       u"set frontmost of the first process whose unix id is 4242 to true"_s, u"-e"_s,
                       u"end tell"_s});
        ASSERT_TRUE(process.waitForFinished(30000));
        // Holds for every case, also where no window was activated: a script that asks for the
        // front window must not fail over it.
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(recordedCalls(log), c.calls);
    }
}

// acceptedLink returns the link in encoded form, or nothing when it is refused.
TEST_F(StandInToolsTest, LauncherPassesOnlyWebAndFileLinksEncoded)
{
    // The second link shows the encoding: scheme and host become lower case, and the space, quote,
    // backtick and backslash become %20, %22, %60 and %5C. A line break becomes %0A, so an
    // accepted link stays on one line. Refused are text that starts with a dash and could be taken
    // for an option, schemes other than http, https and file, a web link without a host, and text
    // without a scheme.
    const QList<std::pair<QString, QByteArray>> cases{
        {u"https://example.com/a?b=c&d=e#f"_s, "https://example.com/a?b=c&d=e#f"},
        {u"HTTP://Example.com/a b\"c`d\\e"_s, "http://example.com/a%20b%22c%60d%5Ce"},
        {u"file:///home/u/My Page.html"_s, "file:///home/u/My%20Page.html"},
        {u"https://example.com/\n$(touch x)"_s, "https://example.com/%0A$(touch%20x)"},
        {u"-–app=https://evil.example/"_s, ""},
        {u"--renderer-cmd-prefix=/bin/sh"_s, ""},
        {u"javascript:alert(1)"_s, ""},
        {u"ftp://example.com/"_s, ""},
        {u"https:///nohost"_s, ""},
        {u"mail box"_s, ""},
    };
    for (const auto& [link, expected] : cases)
        EXPECT_EQ(Launcher::acceptedLink(link, u"/nowhere"_s), expected) << link.toStdString();
}

} // namespace
