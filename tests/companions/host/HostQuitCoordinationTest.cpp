// The host's quit coordination: which quit messages a host accepts, the bounded wait for a
// handler in progress, and two real hosts of two generated apps hearing one quit message.

#include "HostTestSupport.h"
#include "TestEnvironment.h"

#include "companions/channel/HelperQuitMessage.h"
#include "companions/channel/Kessling.h"
#include "companions/host/HostLog.h"
#include "companions/host/PropertyWrapperClass.h"

#include "platform/core/Paths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <cstring>

using namespace Qt::StringLiterals;

using namespace HostTestSupport;
using Seconds = PropertyWrapperClass::Seconds;

namespace {

// The path that the wrappers below are given as their own folder; quit messages are accepted or
// refused by comparison with it.
const QString ExampleFolder = u"/Applications/Example.app/Contents/Resources"_s;

// Time that moves only when the wait sleeps; onSleep runs after each sleep.
struct FakeEnvironment
{
    // Starts at the clock's epoch, so the time since the epoch is also the time spent sleeping.
    std::chrono::steady_clock::time_point now{};
    std::vector<double> sleeps;
    // Counts the calls that would end a real host, so the test process survives them.
    int terminations = 0;
    std::function<void()> onSleep;

    // Supplies the clock, the sleep and the termination, in that order. The functions keep a
    // pointer to this object, so it must stay in place and outlive the wrapper; the tests declare
    // it first for that reason.
    PropertyWrapperClass::Environment environment()
    {
        return {[this] { return now; },
                [this](Seconds interval) {
                    // The sleep is recorded and the clock moved before onSleep runs, so a callback
                    // that looks at sleeps.size() already counts the current sleep.
                    sleeps.push_back(interval.count());
                    // The interval is a fraction of a second, while the clock counts whole ticks,
                    // so the conversion has to be explicit.
                    now += std::chrono::duration_cast<std::chrono::steady_clock::duration>(interval);
                    if (onSleep)
                        onSleep();
                },
                [this] {
                    ++terminations;
                }};
    }
    double elapsed() const { return std::chrono::duration<double>(now.time_since_epoch()).count(); }
};

class HostQuitCoordinationTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

// Hands each message straight to the wrapper, without a channel, and reads the decision from
// suspend() and quit(), which must agree.
TEST_F(HostQuitCoordinationTest, AcceptsOnlyAQuitMessageForItsOwnFolder)
{
    struct Case
    {
        const char* what;
        KesslingMessage message;
        bool accepted;
    };
    // A message is the prefix, a separator and the path of an engine slot. Accepted rows name an
    // item directly inside the wrapper's folder, in any letter case; one level deeper is refused,
    // and the prefix itself must match in case.
    const std::vector<Case> cases{
        {"its own engine slot",
         u"TessavineHelperQuit;/Applications/Example.app/Contents/Resources/Example.app"_s, true},
        {"its own folder in other letter cases",
         u"TessavineHelperQuit;/applications/EXAMPLE.app/contents/resources/Example.app"_s, true},
        {"more text after a further separator",
         u"TessavineHelperQuit;/Applications/Example.app/Contents/Resources/Example.app;/Other"_s, true},
        {"another generated app",
         u"TessavineHelperQuit;/Applications/Other.app/Contents/Resources/Other.app"_s, false},
        {"a place inside its folder",
         u"TessavineHelperQuit;/Applications/Example.app/Contents/Resources/Example.app/x.app"_s, false},
        {"the prefix in lower case",
         u"tessavinehelperquit;/Applications/Example.app/Contents/Resources/Example.app"_s, false},
        {"the prefix with no path", u"TessavineHelperQuit;"_s, false},
        {"no prefix", u"/Applications/Example.app/Contents/Resources/Example.app"_s, false},
        {"no message", std::nullopt, false},
    };
    for (const Case& c : cases) {
        // A new wrapper for each row, so that a flag set by an accepted message cannot be mistaken
        // for the answer to the next one.
        FakeEnvironment fake;
        PropertyWrapperClass wrapper(ExampleFolder, fake.environment());
        wrapper.handleHelperQuitMessage(c.message);
        EXPECT_EQ(wrapper.suspend(), c.accepted) << c.what;
        EXPECT_EQ(wrapper.quit(), c.accepted) << c.what;
        EXPECT_TRUE(fake.sleeps.empty()) << c.what << ": nothing was working, so nothing waits";
    }
}

// The handler never finishes here, so only the time limit can end the wait. The fake clock makes
// the five seconds pass at once.
TEST_F(HostQuitCoordinationTest, WaitsWithGrowingSleepsForAHandlerAtMostFiveSeconds)
{
    FakeEnvironment fake;
    PropertyWrapperClass wrapper(ExampleFolder, fake.environment());
    wrapper.setWorking(true);
    wrapper.waitThread();

    // Also guards the access to sleeps[12] below.
    ASSERT_GE(fake.sleeps.size(), 13u);
    double expected = 0.001;
    // Each sleep is 1.5 times the one before, from 1 ms up to 100 ms. The twelfth is about 86.5
    // ms; the thirteenth would be about 130 ms and is cut to 100.
    for (size_t i = 0; i < fake.sleeps.size(); ++i) {
        EXPECT_DOUBLE_EQ(fake.sleeps[i], expected) << "sleep " << i + 1;
        expected = std::min(expected * 1.5, 0.1);
    }
    EXPECT_DOUBLE_EQ(fake.sleeps[12], 0.1) << "the thirteenth sleep reaches the longest";
    EXPECT_GE(fake.elapsed(), 5.0);
    // Without the last sleep the total must be under 5 s. The first twelve add up to about 0.26 s,
    // so 48 sleeps of 0.1 s follow and the wait ends at about 5.06 s.
    EXPECT_LT(fake.elapsed() - fake.sleeps.back(), 5.0) << "it stops at the first check past 5.0 s";
    // Running out of time still leads to quitting, so a handler that hangs cannot keep the host
    // alive.
    EXPECT_TRUE(wrapper.quit());
    EXPECT_FALSE(wrapper.suspend()) << "suspending is the acceptance's step";
}

TEST_F(HostQuitCoordinationTest, StopsWaitingWhenTheHandlerFinishes)
{
    FakeEnvironment fake;
    PropertyWrapperClass wrapper(ExampleFolder, fake.environment());
    // Plays the handler finishing during the third sleep. It can be set after the wrapper was
    // built, because the sleep function looks up onSleep at each call.
    fake.onSleep = [&] {
        if (fake.sleeps.size() == 3)
            wrapper.setWorking(false);
    };
    wrapper.setWorking(true);
    wrapper.handleHelperQuitMessage(HelperQuitMessage::text(ExampleFolder + u"/Example.app"_s));

    // Exactly three sleeps, 4.75 ms in all: the end of the work is noticed at the next check, not
    // after the full five seconds.
    ASSERT_EQ(fake.sleeps.size(), 3u);
    EXPECT_DOUBLE_EQ(fake.sleeps[0], 0.001);
    EXPECT_DOUBLE_EQ(fake.sleeps[1], 0.0015);
    EXPECT_DOUBLE_EQ(fake.sleeps[2], 0.00225);
    EXPECT_TRUE(wrapper.suspend());
    EXPECT_TRUE(wrapper.quit());
}

TEST_F(HostQuitCoordinationTest, TerminateLogsAndEndsTheProcess)
{
    // An empty file is enough; without the switch there would be no log to compare.
    TestEnvironment::writeFile(Paths::documents() + u"/EnableLog"_s, {});
    FakeEnvironment fake;
    PropertyWrapperClass wrapper(ExampleFolder, fake.environment());
    wrapper.terminateApp();
    EXPECT_EQ(fake.terminations, 1);
    EXPECT_EQ(TestEnvironment::readFile(HostLog::logFilePath()),
              "PropertyWrapperClass: Terminating application\n");
}

// The wrapper gets nothing but its constructor call, so a quit that arrives shows that
// constructing it is enough to listen on the channel.
TEST_F(HostQuitCoordinationTest, HearsTheQuitMessageOnItsChannel)
{
    FakeEnvironment fake;
    PropertyWrapperClass wrapper(ExampleFolder, fake.environment());
    Kessling helper(HelperQuitMessage::GroupIdentifier, QString());
    HelperQuitMessage::send(helper, ExampleFolder + u"/Example.app"_s);

    // Events have to be processed while waiting, or the message would not be delivered in this
    // thread. The checks after it decide the result.
    TestEnvironment::processEventsUntil([&] { return wrapper.quit(); });
    EXPECT_TRUE(wrapper.quit());
    EXPECT_TRUE(wrapper.suspend());
}

// Two generated apps, each with its own copy of the host, started as the browser starts
// them: the copy's path as program, the extension's origin as argument, the app's
// Resources folder as working folder, frames on two pipes.
class TwoHostsTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }

    // Builds an app folder with its own host and a data.json that holds the app's name, so a reply
    // shows which host sent it.
    static QString makeApp(const QString& name)
    {
        const QString resources =
            Paths::defaultApplicationsFolder() + QLatin1Char('/') + name + u".app/Contents/Resources"_s;
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a string.
        EXPECT_TRUE(QDir().mkpath(resources));
        EXPECT_TRUE(QFile::copy(hostProgram(), resources + u"/tessavinemessaginghost"_s));
        TestEnvironment::writeFile(resources + u"/data.json"_s, R"({"app":")" + name.toUtf8() + "\"}");
        return resources;
    }

    static std::unique_ptr<SpawnedHost> startHost(const QString& resources)
    {
        return std::make_unique<SpawnedHost>(resources, resources + u"/tessavinemessaginghost"_s,
                                             QStringList{u"chrome-extension://abcdefghijklmnop/"_s});
    }

    // An options round trip: the host has made its channel before it reads any input, so
    // once it answers, it listens.
    static QByteArray optionsReply(SpawnedHost& host)
    {
        const QByteArray request = frame(R"({"options":true})");
        // A failed or partial write gives an empty reply, which the callers' comparison then
        // reports.
        if (::write(host.inputFd(), request.constData(), size_t(request.size())) != request.size())
            return {};
        QByteArray output;
        // One deadline for the whole round trip; each poll gets only what is left of it, so a
        // reply arriving in pieces cannot stretch the wait.
        QDeadlineTimer deadline(20'000);
        while (!deadline.hasExpired()) {
            // While the output is empty or ends inside a frame there is no reply to return yet,
            // and the loop reads on.
            const std::optional<QList<QByteArray>> frames = parseFrames(output);
            if (frames && !frames->isEmpty())
                return frames->front();
            pollfd readable{host.outputFd(), POLLIN, 0};
            // Zero means that the time ran out and a negative result is an error; both end the
            // wait.
            if (::poll(&readable, 1, int(deadline.remainingTime())) <= 0)
                break;
            char buffer[4096];
            const ssize_t count = ::read(host.outputFd(), buffer, sizeof buffer);
            // Zero bytes means that the host's end of the pipe is closed, so no reply can follow.
            if (count <= 0)
                break;
            output.append(buffer, count);
        }
        return {};
    }
};

TEST_F(TwoHostsTest, AQuitMessageEndsOnlyTheHostOfTheAppItNames)
{
    const QString alpha = makeApp(u"Alpha"_s);
    const QString beta = makeApp(u"Beta"_s);
    std::unique_ptr<SpawnedHost> alphaHost = startHost(alpha);
    std::unique_ptr<SpawnedHost> betaHost = startHost(beta);
    ASSERT_TRUE(alphaHost->started() && betaHost->started());
    // Both round trips come before the first message, since one sent before a host listens would
    // be missed and its survival would prove nothing.
    ASSERT_EQ(optionsReply(*alphaHost), QByteArray(R"({"options": {"app":"Alpha"}})"));
    ASSERT_EQ(optionsReply(*betaHost), QByteArray(R"({"options": {"app":"Beta"}})"));

    Kessling helper(HelperQuitMessage::GroupIdentifier, QString());
    // A host that accepts ends within about 0.1 s; three times that shows these end nothing.
    constexpr int RefusalWindowMs = 300;
    // Two messages that neither host may accept: the prefix with no path, and the slot of a third
    // app, Gamma.
    for (const QString& message :
         {HelperQuitMessage::Prefix, HelperQuitMessage::text(Paths::defaultApplicationsFolder() +
                                                             u"/Gamma.app/Contents/Resources/Gamma.app"_s)}) {
        helper.passMessageObject(message, HelperQuitMessage::Identifier);
        EXPECT_EQ(alphaHost->waitForExit(RefusalWindowMs), std::nullopt) << qPrintable(message);
        // Zero is enough here, because the window spent waiting for the first host has passed for
        // this one too.
        EXPECT_EQ(betaHost->waitForExit(0), std::nullopt) << qPrintable(message);
    }

    // The helper names the engine slot; here in another letter case than the app's folder.
    // Ending well inside the wait shows the message, not the five-minute fallback, ended it;
    // how quickly is the quit check's interval, checked without a clock in HostPiecesTest.
    HelperQuitMessage::send(helper, (alpha + u"/Alpha.app"_s).toUpper());
    EXPECT_EQ(alphaHost->waitForExit(10'000), std::optional<int>(0));
    EXPECT_EQ(betaHost->waitForExit(RefusalWindowMs), std::nullopt) << "the second host keeps running";
    // A new reply shows that the second host still works, not merely that its process exists.
    EXPECT_EQ(optionsReply(*betaHost), QByteArray(R"({"options": {"app":"Beta"}})"));

    // The second host has refused three messages by now and must still accept the one that names
    // its own app.
    HelperQuitMessage::send(helper, beta + u"/Beta.app"_s);
    EXPECT_EQ(betaHost->waitForExit(10'000), std::optional<int>(0));
}

} // namespace
