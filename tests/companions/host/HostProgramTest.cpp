// The host program as the browser runs it: frames in through a pipe, frames out, files
// beside it.

#include "HostTestSupport.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <map>

using namespace Qt::StringLiterals;

using namespace HostTestSupport;

namespace {

// Gives only the four length bytes of a frame, in the machine's own byte order because the integer
// is copied as it lies in memory. Unlike frame(), it needs no matching body, so a case can
// announce a length such as 64 MiB + 1 without sending that much.
QByteArray rawLength(std::uint32_t length)
{
    QByteArray bytes(sizeof length, '\0');
    std::memcpy(bytes.data(), &length, sizeof length);
    return bytes;
}

// Builds the expected reply by joining bytes instead of going through QJsonDocument, which would
// drop details the cases check, such as a line feed at the end of the data. {"allow_all":1}
// becomes {"options": {"allow_all":1}}.
QByteArray optionsReply(const QByteArray& dataJson)
{
    // The space after the colon is part of the compared bytes. The wrapper adds 13 bytes, 12
    // before the data and 1 after; LargestData subtracts these and 2 for its own quotes, so that
    // its reply is exactly 1,048,576 bytes.
    return "{\"options\": " + dataJson + '}';
}

// Returns the text as a quoted, escaped JSON string. A QJsonDocument takes an array or object at
// its top level, so the text is wrapped in an array and the brackets are cut off again.
QByteArray jsonString(const QString& text)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Compact output has no line feed at its end, so the first and last bytes are exactly the
    // brackets: ["a b"] gives "a b".
    return wrapped.mid(1, wrapped.size() - 2);
}

// Splits bytes into chunks of one byte each, so frames arrive in pieces.
QList<QByteArray> byteByByte(const QByteArray& bytes)
{
    QList<QByteArray> chunks;
    for (char c : bytes)
        chunks << QByteArray(1, c);
    return chunks;
}

const QByteArray Restore = frame(R"({"restore":"false"})");
const QByteArray Tabs7 = frame(R"({"tabs":{"7":["https://a.com/x"]}})");
// The expected file holds the whole message, window id included, with each slash written as \/.
// The URL has three slashes, so the file is three bytes longer than the body of Tabs7.
const QByteArray Tabs7File = R"({"tabs":{"7":["https:\/\/a.com\/x"]}})";
const QByteArray RestoreFile = R"({"restore":"false"})";
const QByteArray Options = frame(R"({"options":true})");
const QByteArray Data15 = R"({"allow_all":1})";
// A reply body of exactly 1 MiB, the most the browser takes from a host.
const QByteArray LargestData = '"' + QByteArray(1024 * 1024 - 12 - 1 - 2, 'a') + '"';

// One run of the host: what lies in its folder, what it is sent, and what must come out.
// HandlesFrameSequence reads every field, so a new case needs only a new row in frameCases().
struct FrameCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores. An ending of "EndsTheHost" also changes the run: the input is then kept open.
    const char* name;
    // Content of data.json before the host starts; nullopt, also written {} in the rows, means
    // that the file is not created.
    std::optional<QByteArray> dataJson;
    // The input, cut where the case wants it cut: one chunk may hold several frames, a part of
    // one, or bytes that form no frame.
    QList<QByteArray> chunks;
    // Expected reply bodies in order, without their length fields. An empty list means that the
    // host must write nothing at all.
    QList<QByteArray> replies;
    // File name to exact content; nullopt: the file must not exist.
    std::map<QString, std::optional<QByteArray>> files;
};

std::vector<FrameCase> frameCases()
{
    // Listed for a file that must not exist at the end, for example tabs-9.json when the tabs of
    // windows 7 and 9 arrive together and belong in tabs-7.json.
    const std::optional<QByteArray> absent;
    return {
        {"OptionsReplyCarriesDataJsonUnchanged", Data15, {Options}, {optionsReply(Data15)}, {}},
        {"OptionsReplyKeepsFinalLineFeed", Data15 + '\n', {Options}, {optionsReply(Data15 + '\n')}, {}},
        {"OptionsValueIsNeverRead",
         Data15,
         {frame(R"({"options":null})") + frame(R"({"options":12})") + frame(R"({"options":{}})")},
         {optionsReply(Data15), optionsReply(Data15), optionsReply(Data15)},
         {}},
        {"NoReplyWithoutDataJson", std::nullopt, {Options}, {}, {}},
        {"NoReplyForDataJsonThatIsNotUtf8", QByteArray("{\"a\":\"\xff\"}"), {Options}, {}, {}},
        {"NoReplyForDataJsonThatIsNotJson", QByteArray("{\"a\":"), {Options}, {}, {}},
        {"NoReplyForTwoJsonValues", QByteArray("1, 2"), {Options}, {}, {}},
        {"ReplyUpToTheBrowsersLimit", LargestData, {Options}, {optionsReply(LargestData)}, {}},
        {"NoReplyBeyondTheBrowsersLimit",
         QByteArray("\"" + QByteArray(1024 * 1024, 'a') + "\""),
         {Options},
         {},
         {}},
        {"RestoreFileIsCompactWithoutLineFeed", Data15, {Restore}, {}, {{"restore.json", RestoreFile}}},
        {"RestoreTextIsEscaped",
         {},
         {frame(R"({"restore":"a/\"b\\\n"})")},
         {},
         {{"restore.json", R"({"restore":"a\/\"b\\\n"})"}}},
        {"TabsFileEscapesEverySlash", {}, {Tabs7}, {}, {{"tabs-7.json", Tabs7File}}},
        {"SecondTabsMessageReplacesTheFile",
         {},
         {Tabs7 + frame(R"({"tabs":{"7":["https://b.org/","x"]}})")},
         {},
         {{"tabs-7.json", R"({"tabs":{"7":["https:\/\/b.org\/","x"]}})"}}},
        {"TabsOfTwoWindowsGoToTheFirstWindowsFile",
         {},
         {frame(R"({"tabs":{"9":["b"],"7":["a"]}})")},
         {},
         {{"tabs-7.json", R"({"tabs":{"7":["a"],"9":["b"]}})"}, {"tabs-9.json", absent}}},
        {"WindowClosedDeletesTheFile",
         {},
         {Tabs7 + frame(R"({"windowClosed":"7"})") + frame(R"({"windowClosed":"7"})")},
         {},
         {{"tabs-7.json", absent}}},
        {"LastChangeWinsWithinOneRead",
         {},
         {Tabs7 + frame(R"({"windowClosed":"7"})") + frame(R"({"tabs":{"7":["b"]}})") +
          frame(R"({"tabs":{"9":["c"]}})") + frame(R"({"windowClosed":"9"})") +
          frame(R"({"restore":"true"})") + Restore},
         {},
         {{"tabs-7.json", R"({"tabs":{"7":["b"]}})"},
          {"tabs-9.json", absent},
          {"restore.json", RestoreFile}}},
        {"NumericWindowClosedIsIgnored",
         {},
         {Tabs7 + frame(R"({"windowClosed":7})")},
         {},
         {{"tabs-7.json", Tabs7File}}},
        {"TabsOfWrongShapeAreIgnored",
         {},
         {frame(R"({"tabs":{"7":"a"}})") + frame(R"({"tabs":{"8":[1]}})") + frame(R"({"tabs":{}})") +
          frame(R"({"tabs":["a"]})")},
         {},
         {{"tabs-7.json", absent}, {"tabs-8.json", absent}}},
        {"MergedFramesAreAllHandledInOrder",
         Data15,
         {Restore + Options + Tabs7 + Options},
         {optionsReply(Data15), optionsReply(Data15)},
         {{"restore.json", RestoreFile}, {"tabs-7.json", Tabs7File}}},
        {"SplitFramesAreCompleted",
         Data15,
         byteByByte(Options + Restore + Tabs7),
         {optionsReply(Data15)},
         {{"restore.json", RestoreFile}, {"tabs-7.json", Tabs7File}}},
        {"BadFramesAreSkippedWithoutLosingLaterOnes",
         Data15,
         {frame("") + frame("not json") + frame("\"text\"") + frame("1") + frame("[1]") + frame("{}") +
          frame(R"({"URL":"https://a.com"})") + frame(R"({"Restore":"false"})") + Options + Restore},
         {optionsReply(Data15)},
         {{"restore.json", RestoreFile}}},
        {"WrongValueKindsDoNothing",
         {},
         {frame(R"({"restore":false})") + frame(R"({"url":5})") + frame(R"({"windowClosed":null})")},
         {},
         {{"restore.json", absent}}},
        {"OversizedLengthEndsTheHost",
         Data15,
         {Restore + rawLength(64u * 1024 * 1024 + 1) + Options},
         {},
         {{"restore.json", RestoreFile}}},
        {"LengthWithTopBitEndsTheHost", Data15, {rawLength(0x80000002u) + "{}" + Options}, {}, {}},
        {"UnfinishedFrameAtEndOfInputIsDropped",
         Data15,
         {Options + Restore.left(10)},
         {optionsReply(Data15)},
         {{"restore.json", absent}}},
    };
}

// A clean home with a generated app's Resources folder for the host to work in.
template <typename Base> class HostFolderTest : public Base
{
protected:
    // The reset has to come first, because the folder is created inside the home that it prepares.
    void SetUp() override
    {
        TestEnvironment::resetHome();
        QDir().mkpath(folder());
    }
    static QString folder() { return resourcesFolder(); }
    // The log tests place the EnableLog switch here and look for log.txt beside it.
    static QString documents() { return TestEnvironment::home() + u"/Documents"_s; }
};

// The fixture base is a template parameter so that the same folder setup serves this suite, which
// needs GetParam(), and the plain TEST_F suite further down.
class HostProgramTest : public HostFolderTest<::testing::TestWithParam<FrameCase>>
{
};

// Runs one row from start to end: prepares data.json, feeds the chunks to a real host process,
// then compares the replies and the folder's content.
TEST_P(HostProgramTest, HandlesFrameSequence)
{
    const FrameCase& testCase = GetParam();
    if (testCase.dataJson)
        TestEnvironment::writeFile(folder() + u"/data.json"_s, *testCase.dataJson);

    // Cases that end the host on their own keep the input open, so only they can end it.
    const bool endsByItself = QByteArray(testCase.name).endsWith("EndsTheHost");
    // The last argument tells whether the input is closed after the chunks. Closing it would end
    // any host, and a case about a bad length would then pass without the length having had any
    // effect.
    const HostRun run = runHost(folder(), testCase.chunks, !endsByItself);
    // Stops here if the host is still running, since its output and files would not be final.
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);

    // The output must divide into whole frames with nothing left over; otherwise there is no list
    // to compare, and the raw bytes are shown in hex.
    const auto replies = parseFrames(run.output);
    ASSERT_TRUE(replies.has_value()) << "output is not a run of frames: " << run.output.toHex().constData();
    EXPECT_EQ(*replies, testCase.replies);
    // Byte for byte, length fields included.
    QByteArray expectedOutput;
    // Framing the expected bodies again also checks the length fields and the order, which the
    // comparison of parsed bodies alone does not show byte for byte.
    for (const QByteArray& reply : testCase.replies)
        expectedOutput += frame(reply);
    EXPECT_EQ(run.output, expectedOutput);

    for (const auto& [name, content] : testCase.files) {
        const QString path = folder() + QLatin1Char('/') + name;
        if (content)
            EXPECT_EQ(TestEnvironment::readFile(path), *content) << name.toStdString();
        else
            EXPECT_FALSE(QFile::exists(path)) << name.toStdString();
    }
    // Nothing but the expected files (no temporary leftovers).
    QStringList expectedNames;
    // data.json counts as expected, so a host that removed or renamed it would fail the listing
    // below.
    if (testCase.dataJson)
        expectedNames << u"data.json"_s;
    for (const auto& [name, content] : testCase.files)
        if (content)
            expectedNames << name;
    // entryList returns its names sorted, so the expected names need the same order for the lists
    // to be equal.
    expectedNames.sort();
    // Hidden files are listed too, so that a leftover whose name starts with a dot is also
    // noticed.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              expectedNames);
}

// The lambda uses each row's name in place of a running number, so a failure reads
// Frames/HostProgramTest.HandlesFrameSequence/NoReplyWithoutDataJson.
INSTANTIATE_TEST_SUITE_P(Frames, HostProgramTest, ::testing::ValuesIn(frameCases()),
                         [](const ::testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

class HostProgramBehaviourTest : public HostFolderTest<::testing::Test>
{
};

// Sends ids that are no plain window names in tabs and windowClosed messages, then looks at the
// folder and the two levels above it. A second run checks the accepted side of the length limit.
TEST_F(HostProgramBehaviourTest, HostileWindowIdsWriteNothingOutsideTheFolder)
{
    // The ids cover a parent path, a subfolder, the parent alone, an empty id, a space, a line
    // feed, and 65 characters, one more than the longest id accepted below.
    const QStringList hostile{
        u"../x"_s, u"a/b"_s, u".."_s, u""_s, u"a b"_s, u"x\ny"_s, QString(65, QLatin1Char('a'))};
    QByteArray input;
    for (const QString& id : hostile) {
        // The id must be escaped: a raw line feed inside a string is invalid JSON, and the frame
        // would then be dropped for that reason and not because of its id.
        const QByteArray key = jsonString(id);
        input += frame("{\"tabs\":{" + key + ":[\"https://a.com\"]}}");
    }
    // A file the hostile removal would reach.
    TestEnvironment::writeFile(TestEnvironment::home() + u"/App.app/Contents/tabs-.json"_s, "keep");
    input += frame(R"({"windowClosed":"../tabs-"})");
    input += frame(R"({"windowClosed":"../../Contents/tabs-"})");

    const HostRun run = runHost(folder(), {input});
    ASSERT_TRUE(run.finished);
    // AllEntries covers folders as well as files, so even a subfolder made for "a/b" would be
    // noticed.
    EXPECT_TRUE(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // The list must be exactly this one file: a missing entry means that it was removed, an extra
    // one that something was written beside the folder.
    EXPECT_EQ(QDir(TestEnvironment::home() + u"/App.app/Contents"_s).entryList(QDir::Files),
              QStringList{u"tabs-.json"_s});
    EXPECT_EQ(QDir(TestEnvironment::home() + u"/App.app"_s).entryList(QDir::Files), QStringList{});

    // The longest allowed id is taken.
    const QString longest = QString(64, QLatin1Char('a'));
    // 64 characters against the 65 refused above fix the limit from both sides. The tab list is
    // empty, which still has to produce a file.
    const HostRun accepted = runHost(folder(), {frame("{\"tabs\":{\"" + longest.toUtf8() + "\":[]}}")});
    ASSERT_TRUE(accepted.finished);
    EXPECT_TRUE(QFile::exists(folder() + u"/tabs-"_s + longest + u".json"_s));
}

// Three runs share one home, and their order matters: first without a log, then with an earlier
// log but no switch, then with the switch.
TEST_F(HostProgramBehaviourTest, LogsOnlyWhileTheSwitchExists)
{
    // Switch off: no log is created, and an earlier one is left as it was.
    ASSERT_TRUE(runHost(folder(), {Restore}).finished);
    EXPECT_FALSE(QFile::exists(documents() + u"/log.txt"_s));
    TestEnvironment::writeFile(documents() + u"/log.txt"_s, "earlier\n");
    ASSERT_TRUE(runHost(folder(), {Restore}).finished);
    EXPECT_EQ(TestEnvironment::readFile(documents() + u"/log.txt"_s), QByteArray("earlier\n"));

    // Switch on: lines are appended, in UTF-8, after what was there.
    TestEnvironment::writeFile(documents() + u"/EnableLog"_s, "");
    // The length is logged in bytes, not characters: ü and ß take two bytes each in UTF-8, so this
    // message of 19 characters is logged as 21.
    const QByteArray message = R"({"restore":"grüße"})";
    const HostRun run = runHost(folder(), {frame(message), frame("nope")});
    ASSERT_TRUE(run.finished);
    const QByteArray log = TestEnvironment::readFile(documents() + u"/log.txt"_s);
    // The log of both frames in order. "nope" is four bytes long and not JSON, so its length line
    // is followed by Error and no further step.
    const QByteArray expected = "earlier\n"
                                "int value: " +
                                QByteArray::number(message.size()) +
                                "\n"
                                "{\"restore\":\"grüße\"}\n"
                                "handleJsonResult: {\"restore\":\"grüße\"}\n"
                                "restore: grüße\n"
                                "AppPAth: " +
                                QFile::encodeName(folder()) +
                                "\n"
                                "int value: 4\n"
                                "Error\n";
    // The beginning and the end are compared separately, which leaves open what may be logged
    // between the last frame and the closing lines.
    EXPECT_TRUE(log.startsWith(expected)) << log.constData();
    EXPECT_TRUE(log.endsWith("Standard input closed, terminating\nTessavineMessagingHost terminating\n"))
        << log.constData();
    // Neither a restore message nor a bad frame gets a reply, and log lines must not reach
    // standard output, where the browser would read them as frames.
    EXPECT_TRUE(run.output.isEmpty());
}

// With no input at all, the log must consist of the two closing lines alone, which shows that no
// message was handled before the host ended.
TEST_F(HostProgramBehaviourTest, EndOfInputEndsTheHost)
{
    TestEnvironment::writeFile(documents() + u"/EnableLog"_s, "");
    const HostRun run = runHost(folder(), {});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(TestEnvironment::readFile(documents() + u"/log.txt"_s),
              QByteArray("Standard input closed, terminating\nTessavineMessagingHost terminating\n"));
}

// Uses SpawnedHost directly because the test has to close one pipe while it keeps the other open.
TEST_F(HostProgramBehaviourTest, ClosedOutputEndsTheHost)
{
    // Without this file the host has no reply to write, would never touch the closed pipe, and
    // would go on waiting for input.
    TestEnvironment::writeFile(folder() + u"/data.json"_s, Data15);
    SpawnedHost host(folder());
    ASSERT_TRUE(host.started());
    // Must come before the request, or the reply could still fit into the open pipe and be written
    // without an error.
    host.closeOutput();
    // The reply hits a closed pipe; the input stays open, so only that can end the host.
    ASSERT_EQ(::write(host.inputFd(), Options.constData(), size_t(Options.size())), Options.size());
    EXPECT_EQ(host.waitForExit(20'000), std::optional<int>(0));
}

// Feeds 20 hosts 30 frames each, a mix of real options requests and random bodies, and requires
// that whatever comes out is a run of identical options replies.
TEST_F(HostProgramBehaviourTest, OutputIsOnlyFramesWhateverTheInput)
{
    TestEnvironment::writeFile(folder() + u"/data.json"_s, Data15);
    TestEnvironment::writeFile(documents() + u"/EnableLog"_s, "");
    // Pieces of real messages let random bodies come close to valid JSON and get further into the
    // parsing than pure noise would; "\xff\xfe" is not valid UTF-8.
    const QList<QByteArray> fragments{"{\"options\":",
                                      "{\"url\":",
                                      "{\"restore\":",
                                      "{\"tabs\":{\"1\":[",
                                      "\"",
                                      "}",
                                      "]",
                                      "null",
                                      "\\u0000",
                                      "\xff\xfe",
                                      "\n"};
    // The fixed seed gives the same input on every run, so the round number in a failure is enough
    // to repeat it.
    QRandomGenerator random(20251217);
    for (int round = 0; round < 20; ++round) {
        QByteArray input;
        int optionsFrames = 0;
        for (int i = 0; i < 30; ++i) {
            // bounded(4) yields 0 to 3, so about a quarter of the frames, 7 or 8 of 30, are
            // options requests that must be answered.
            if (random.bounded(4) == 0) {
                input += Options;
                ++optionsFrames;
                continue;
            }
            QByteArray body;
            // Zero to five pieces; with zero the body is empty and the frame consists of its
            // length field alone.
            const int pieces = random.bounded(6);
            for (int p = 0; p < pieces; ++p) {
                if (random.bounded(2) == 0) {
                    body += fragments.at(random.bounded(int(fragments.size())));
                } else {
                    for (int b = random.bounded(8); b > 0; --b)
                        body += char(random.bounded(256));
                }
            }
            // Only bodies are random; the framing stays intact.
            input += frame(body);
        }
        const HostRun run = runHost(folder(), {input});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        const auto replies = parseFrames(run.output);
        ASSERT_TRUE(replies.has_value()) << "round " << round;
        // A random body may itself happen to be an options request.
        EXPECT_GE(replies->size(), optionsFrames) << "round " << round;
        // Extra replies must have the same body as well, since a reply depends on data.json and
        // not on the value sent with options.
        for (const QByteArray& reply : *replies)
            EXPECT_EQ(reply, optionsReply(Data15));
    }
}

} // namespace
