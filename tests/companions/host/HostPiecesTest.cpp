// The host's pieces in process: framing, the file format, the log switch, the quit and
// fallback paths and the link handler.

#include "HostTestSupport.h"
#include "TestEnvironment.h"

#include "companions/host/FrameReader.h"
#include "companions/host/HostJson.h"
#include "companions/host/HostLog.h"
#include "companions/host/HostMessageHandlers.h"
#include "companions/host/NativeMessagingHost.h"
#include "companions/host/PropertyWrapperClass.h"

#include "platform/base/DetachedStart.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/Workspace.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace HostTestSupport;

namespace {

QList<QByteArray> drain(FrameReader& reader, FrameReader::Status* last = nullptr)
{
    QList<QByteArray> bodies;
    QByteArrayView body;
    std::uint32_t length = 0;
    FrameReader::Status status;
    while ((status = reader.next(&body, &length)) == FrameReader::Status::Frame)
        bodies << body.toByteArray();
    if (last)
        *last = status;
    return bodies;
}

TEST(FrameReaderTest, CompletesFramesSplitAtEveryByte)
{
    const QByteArray input = frame("{\"a\":1}") + frame("") + frame("xyz");
    for (qsizetype cut = 0; cut <= input.size(); ++cut) {
        FrameReader reader;
        reader.append(input.left(cut));
        QList<QByteArray> bodies = drain(reader);
        reader.append(input.mid(cut));
        bodies += drain(reader);
        EXPECT_EQ(bodies, (QList<QByteArray>{"{\"a\":1}", "", "xyz"})) << "cut at " << cut;
        EXPECT_EQ(reader.pendingBytes(), 0);
    }
}

TEST(FrameReaderTest, EncodesWhatItReads)
{
    for (const QByteArray& body : {QByteArray(), QByteArray("{\"a\":1}"), QByteArray(70000, 'x')}) {
        EXPECT_EQ(FrameReader::encode(body), frame(body));
        FrameReader reader;
        reader.append(FrameReader::encode(body));
        EXPECT_EQ(drain(reader), QList<QByteArray>{body});
    }
}

TEST(FrameReaderTest, RefusesImpossibleLengths)
{
    struct Case
    {
        std::uint32_t length;
        FrameReader::Status expected;
    };
    for (const Case& c :
         {Case{FrameReader::MaxFrameLength, FrameReader::Status::NeedMore},
          Case{FrameReader::MaxFrameLength + 1, FrameReader::Status::Corrupt},
          Case{0x80000000u, FrameReader::Status::Corrupt}, Case{0xffffffffu, FrameReader::Status::Corrupt}}) {
        FrameReader reader;
        QByteArray header(4, '\0');
        std::memcpy(header.data(), &c.length, 4);
        reader.append(QByteArray(frame("ok") + header + "{}"));
        FrameReader::Status last;
        EXPECT_EQ(drain(reader, &last), QList<QByteArray>{"ok"});
        EXPECT_EQ(last, c.expected) << c.length;
    }
}

TEST(HostJsonTest, WritesTheLaunchersCompactForm)
{
    struct Case
    {
        QJsonValue value;
        QByteArray expected;
    };
    const Case cases[] = {
        {QJsonObject{{"restore", "false"}}, R"({"restore":"false"})"},
        {QJsonObject{{"tabs", QJsonObject{{"7", QJsonArray{"https://a.com/x/y"}}}}},
         R"({"tabs":{"7":["https:\/\/a.com\/x\/y"]}})"},
        {QJsonObject{{"b", QJsonArray{"1", "2"}}, {"a", QJsonArray{}}}, R"({"a":[],"b":["1","2"]})"},
        {QString::fromUtf8("q\"b\\ \n\t\r\b\f\x01\x1f é ☃"),
         "\"q\\\"b\\\\ \\n\\t\\r\\b\\f\\u0001\\u001f é ☃\""},
        {QJsonArray{1, 2.5, true, QJsonValue::Null}, "[1,2.5,true,null]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostJson::compact(c.value), c.expected);
}

TEST(HostJsonTest, TellsWhatOnlyQtsReaderAccepts)
{
    struct Case
    {
        QByteArray text;
        bool strict;
    };
    const Case cases[] = {
        {"{\"a\":[1.5,-0.25e3,\"x.y\"]}", true},
        {"{\t\"a\" :\r\n 1 }\n", true},
        {R"(["\"\\\/\b\f\n\r\t\u00e9", ".5"])", true},
        {R"(["a\".", 2])", true},
        {"[\"a\tb\"]", false},
        {QByteArray("[\"a\0b\"]", 7), false},
        {"[\"\x1f\"]", false},
        {R"(["\x"])", false},
        {"[\"\\\t\"]", false},
        {"[.5]", false},
        {"[-.5]", false},
        {"[1.]", false},
        {"[1.e5]", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostJson::isStrict(c.text), c.strict) << c.text.toPercentEncoding().toStdString();
}

TEST(HostMessageHandlersTest, WindowIdsThatMayNameAFile)
{
    for (const char* id : {"7", "a", "A-z_09", "-", "_"})
        EXPECT_TRUE(HostMessageHandlers::isSafeWindowId(QString::fromUtf8(id))) << id;
    EXPECT_TRUE(HostMessageHandlers::isSafeWindowId(QString(64, QLatin1Char('9'))));
    for (const char* id : {"", ".", "..", "../x", "a/b", "a b", "a.json", "x\ny", "é", "a\\b", "*"})
        EXPECT_FALSE(HostMessageHandlers::isSafeWindowId(QString::fromUtf8(id))) << id;
    EXPECT_FALSE(HostMessageHandlers::isSafeWindowId(QString(65, QLatin1Char('9'))));
}

class HostInProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        QDir().mkpath(folder());
        ASSERT_EQ(::pipe2(m_input, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(m_output, O_CLOEXEC), 0);
    }
    void TearDown() override
    {
        for (int fd : {m_input[0], m_input[1], m_output[0], m_output[1]})
            if (fd >= 0)
                ::close(fd);
    }

    static QString folder() { return resourcesFolder(); }
    static QString logText() { return QString::fromUtf8(TestEnvironment::readFile(HostLog::logFilePath())); }
    static void enableLog()
    {
        TestEnvironment::writeFile(TestEnvironment::home() + "/Documents/EnableLog", "");
        // The host looks at the switch once a second; setting the clock forgets the last look,
        // as if that second had passed.
        HostLog::setClock({});
    }

    void send(const QByteArray& bytes)
    {
        ASSERT_EQ(::write(m_input[1], bytes.constData(), bytes.size()), bytes.size());
    }
    void closeInput()
    {
        ::close(m_input[1]);
        m_input[1] = -1;
    }
    int runHost(HostTiming timing = {})
    {
        NativeMessagingHost host(m_input[0], m_output[1], folder(), m_propertyWrapper, timing);
        return host.exec();
    }

    PropertyWrapperClass m_propertyWrapper;
    int m_input[2] = {-1, -1};
    int m_output[2] = {-1, -1};
};

TEST_F(HostInProcessTest, ProductionTimingIsTheDocumentedOne)
{
    const HostTiming timing;
    EXPECT_EQ(timing.quitCheckInterval, std::chrono::milliseconds(100));
    EXPECT_EQ(timing.fallbackInterval, std::chrono::seconds(300));
}

TEST_F(HostInProcessTest, QuitFlagEndsTheHostAtTheNextCheck)
{
    enableLog();
    // The input stays open: only the quit flag can end this host.
    m_propertyWrapper.setQuit();
    EXPECT_EQ(runHost({std::chrono::milliseconds(1), std::chrono::hours(1)}), 0);
    EXPECT_EQ(logText(), u"TessavineMessagingHost terminating\n"_s);
}

TEST_F(HostInProcessTest, FallbackEndsTheHost)
{
    enableLog();
    EXPECT_EQ(runHost({std::chrono::hours(1), std::chrono::milliseconds(1)}), 0);
    EXPECT_EQ(logText(), u"Fallback termination triggered after 5 minutes\n"
                         "TessavineMessagingHost terminating\n"_s);
}

TEST_F(HostInProcessTest, LinksAreOpenedInOrderWithOtherMessages)
{
    bool busyWhileOpening = false;
    ToolRunner::setInterceptor([&](const ToolRunner::Call& call) -> std::optional<ToolResult> {
        busyWhileOpening = m_propertyWrapper.isWorking();
        // The restore message behind the link has not been handled yet.
        EXPECT_FALSE(QFile::exists(folder() + "/restore.json"));
        return ToolResult{true, 0, {}, {}};
    });
    send(frame(R"({"url":"https://example.com/a?q=1"})") + frame(R"({"restore":"true"})"));
    closeInput();
    EXPECT_EQ(runHost(), 0);
    ToolRunner::setInterceptor({});

    EXPECT_TRUE(busyWhileOpening);
    EXPECT_FALSE(m_propertyWrapper.isWorking());
    EXPECT_EQ(TestEnvironment::readFile(folder() + "/restore.json"), QByteArray(R"({"restore":"true"})"));
}

TEST_F(HostInProcessTest, OnlyWebLinksAreOpenedAndNoneOnceSuspended)
{
    enableLog();
    ToolRecorder recorder;
    recorder.fake(Workspace::openTool(), ToolResult{true, 0, {}, {}});
    send(frame(R"({"url":"https://example.com/a%20b"})") + frame(R"({"url":"file:///etc/passwd"})") +
         frame(R"({"url":"https://example.com/not a url"})") + frame(R"j({"url":"javascript:alert(1)"})j") +
         frame(R"({"url":"-x"})") + frame(R"({"url":"http://[bad"})"));
    closeInput();
    EXPECT_EQ(runHost(), 0);

    const auto calls = recorder.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].program, u"/usr/bin/xdg-open"_s);
    EXPECT_EQ(calls[0].arguments, QStringList{u"https://example.com/a%20b"_s});
    EXPECT_TRUE(calls[0].detached);
    EXPECT_TRUE(logText().contains(
        "Refused to open a link that is not http or https with a host: file:///etc/passwd\n"));
    EXPECT_TRUE(logText().contains(
        "Refused to open a link that is not http or https with a host: javascript:alert(1)\n"));

    // After an accepted quit, links are ignored.
    PropertyWrapperClass suspended;
    suspended.setSuspend();
    HostMessageHandlers handlers(suspended, folder(), [](const QByteArray&) { return true; });
    handlers.openURLExternally(u"https://example.com/"_s);
    EXPECT_EQ(recorder.calls().size(), 1u);
}

TEST_F(HostInProcessTest, OnlyWebAddressesWithAHostAreOpened)
{
    enableLog();
    ToolRecorder recorder;
    recorder.fake(Workspace::openTool(), ToolResult{true, 0, {}, {}});
    HostMessageHandlers handlers(m_propertyWrapper, folder(), [](const QByteArray&) { return true; });

    for (const char* address : {"http:", "http://", "http:x", "https:-oProxyCommand=id", "HTTPS:example.com",
                                "https:///etc/passwd", "http://:80/", "http://user@/", "http:?q=1"}) {
        const size_t before = recorder.calls().size();
        handlers.openURLExternally(QString::fromUtf8(address));
        EXPECT_EQ(recorder.calls().size(), before) << address;
        EXPECT_TRUE(logText().contains(u"Refused to open a link that is not http or https with a host: "_s +
                                       QString::fromUtf8(address) + u'\n'))
            << address;
    }

    const std::pair<const char*, const char*> opened[] = {
        {"https://example.com", "https://example.com"},
        {"HTTP://Example.COM:8080/a?b=c#d", "http://example.com:8080/a?b=c#d"},
        {"https://user@[::1]/x", "https://user@[::1]/x"},
        {"http://localhost/", "http://localhost/"},
    };
    for (const auto& [address, argument] : opened) {
        const size_t before = recorder.calls().size();
        handlers.openURLExternally(QString::fromUtf8(address));
        const auto calls = recorder.calls();
        ASSERT_EQ(calls.size(), before + 1) << address;
        EXPECT_EQ(calls.back().arguments, QStringList{QString::fromUtf8(argument)}) << address;
    }
}

TEST_F(HostInProcessTest, OptionsWithAControlCharacterInATextAreSentAsStrictJson)
{
    enableLog();
    QList<QByteArray> replies;
    HostMessageHandlers handlers(m_propertyWrapper, folder(), [&](const QByteArray& body) {
        replies << body;
        return true;
    });
    const QByteArray rewrittenLine = "data.json is not strict JSON: its value is sent written out again\n";

    for (int code = 0; code < 0x20; ++code) {
        const QByteArray value = "a" + QByteArray(1, char(code)) + "b";
        TestEnvironment::writeFile(folder() + "/data.json",
                                   R"({"allow_all":false,"rule_list":")" + value + R"("})" + "\n");
        replies.clear();
        handlers.sendOptions();
        ASSERT_EQ(replies.size(), 1) << code;
        const QByteArray& reply = replies.front();
        // Written out again, the reply holds no raw control character at all, which is what
        // a strict reader needs beyond what Qt's reader checks.
        EXPECT_TRUE(std::none_of(reply.begin(), reply.end(), [](char c) { return uchar(c) < 0x20; }))
            << code << ": " << reply.toPercentEncoding("{}\":, ").toStdString();
        QJsonParseError error;
        const QJsonObject options =
            QJsonDocument::fromJson(reply, &error).object().value("options").toObject();
        EXPECT_EQ(error.error, QJsonParseError::NoError) << code;
        EXPECT_EQ(options.value("rule_list").toString().toUtf8(), value) << code;
        EXPECT_EQ(options.value("allow_all"), QJsonValue(false)) << code;
    }
    EXPECT_EQ(logText().count(QString::fromUtf8(rewrittenLine)), 0x20);

    // Numbers only Qt's reader takes are written out again too.
    TestEnvironment::writeFile(folder() + "/data.json", R"({"a":.5,"b":[1.]})");
    replies.clear();
    handlers.sendOptions();
    EXPECT_EQ(replies, QList<QByteArray>{R"({"options": {"a":0.5,"b":[1]}})"});

    // A strict file goes out as it is, blanks, escapes and final line feed included, and
    // logs no such line.
    const QByteArray strict = "{\t\"rule_list\": \"a\\tb\\u0001\" }\n";
    TestEnvironment::writeFile(folder() + "/data.json", strict);
    const QString logBefore = logText();
    replies.clear();
    handlers.sendOptions();
    EXPECT_EQ(replies, QList<QByteArray>{"{\"options\": " + strict + "}"});
    EXPECT_FALSE(logText().mid(logBefore.size()).contains(QString::fromUtf8(rewrittenLine)));
}

TEST_F(HostInProcessTest, AStartedProgramHoldsNoneOfTheHostsDescriptors)
{
    // The host's frame pipes and its channel's descriptors are open; so are a pipe and a file
    // that some library opened without close-on-exec.
    int strayPipe[2] = {-1, -1};
    ASSERT_EQ(::pipe(strayPipe), 0);
    const int strayFile = ::open(QFile::encodeName(folder()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(strayFile, 0);

    struct Starter
    {
        const char* name;
        std::function<bool(const QString& report)> start;
    };
    // The stand-in's shell lists its descriptors through a child that opens the list itself:
    // a redirection would make the shell open and keep descriptors of its own.
    const QString script = uR"(find /proc/$$/fd/ -mindepth 1 -fprintf "$0.part" '%f\n'; mv "$0.part" "$0")"_s;
    const Starter starters[] = {
        {"ToolRunner",
         [&](const QString& report) {
             return ToolRunner::startDetached(u"/bin/sh"_s, {u"-c"_s, script, report});
         }},
        {"DetachedStart",
         [&](const QString& report) {
             return DetachedStart::start("/bin/sh", {"-c", script.toStdString(), report.toStdString()});
         }},
    };
    for (const Starter& starter : starters) {
        const QString report = TestEnvironment::home() + u"/descriptors-"_s + QString::fromUtf8(starter.name);
        ASSERT_TRUE(starter.start(report)) << starter.name;
        ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return QFile::exists(report); }))
            << starter.name;
        QList<QByteArray> descriptors = TestEnvironment::readFile(report).split('\n');
        std::sort(descriptors.begin(), descriptors.end());
        EXPECT_EQ(descriptors.join(' ').toStdString(), " 0 1 2") << starter.name;
    }
    for (int fd : {strayPipe[0], strayPipe[1], strayFile})
        ::close(fd);
}

TEST_F(HostInProcessTest, HandlersClearTheWorkingFlagOnEveryWayOut)
{
    QList<QByteArray> replies;
    HostMessageHandlers handlers(m_propertyWrapper, folder(), [&](const QByteArray& body) {
        EXPECT_TRUE(m_propertyWrapper.isWorking());
        replies << body;
        return true;
    });
    handlers.sendOptions(); // no data.json
    EXPECT_FALSE(m_propertyWrapper.isWorking());
    TestEnvironment::writeFile(folder() + "/data.json", "{}");
    handlers.sendOptions();
    EXPECT_EQ(replies, QList<QByteArray>{"{\"options\": {}}"});
    handlers.saveWindowTabs({});
    handlers.saveWindowTabs(QJsonObject{{"../x", QJsonArray{}}});
    handlers.removeWindowTabs(u"nothing-here"_s);
    EXPECT_FALSE(m_propertyWrapper.isWorking());

    // A write that fails (the target is a folder) is logged and leaves the flag clear.
    enableLog();
    QDir().mkpath(folder() + "/restore.json/inside");
    handlers.saveRestoreState(u"false"_s);
    EXPECT_FALSE(m_propertyWrapper.isWorking());
    EXPECT_TRUE(logText().contains("\nError: ")) << logText().toStdString();
}

TEST(HostLogTest, SwitchIsLookedUpAtMostOnceAnInterval)
{
    TestEnvironment::resetHome();
    qint64 now = 0;
    HostLog::setClock([&now] { return now; });
    const QString switchFile = TestEnvironment::home() + "/Documents/EnableLog";
    HostLog::write(u"before"_s);
    EXPECT_FALSE(QFile::exists(HostLog::logFilePath()));

    // Within the interval the host keeps what it saw last, both ways.
    TestEnvironment::writeFile(switchFile, "");
    now += HostLog::SwitchCheckIntervalMs - 1;
    HostLog::write(u"still off"_s);
    EXPECT_FALSE(QFile::exists(HostLog::logFilePath()));

    now += 1;
    HostLog::write(u"on ☃"_s);
    QFile::remove(switchFile);
    HostLog::write(u"on until the next look"_s);
    now += HostLog::SwitchCheckIntervalMs;
    HostLog::write(u"off again"_s);
    EXPECT_EQ(TestEnvironment::readFile(HostLog::logFilePath()),
              QByteArray("on ☃\non until the next look\n"));
    HostLog::setClock({});
}

TEST(PropertyWrapperClassTest, StartsWithEveryFlagClear)
{
    PropertyWrapperClass wrapper;
    EXPECT_FALSE(wrapper.isWorking());
    EXPECT_FALSE(wrapper.suspend());
    EXPECT_FALSE(wrapper.quit());
    {
        PropertyWrapperClass::WorkingScope working(wrapper);
        EXPECT_TRUE(wrapper.isWorking());
    }
    EXPECT_FALSE(wrapper.isWorking());
}

} // namespace
