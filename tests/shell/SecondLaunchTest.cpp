// The built program started again while it runs: the later start hands its arguments over
// and ends; the running one records the check-in request and shows its home window again.

#include "ScopedProcess.h"
#include "TestEnvironment.h"

#include "shell/CheckInRule.h"
#include "shell/VKAppDelegate.h"

#include "platform/core/UserDefaults.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString program()
{
    return TestEnvironment::buildBundlePath() + u"/Contents/MacOS/Tessavine X"_s;
}

class SecondLaunchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setBool(VKAppDelegate::HasLaunchedKey, true);
        defaults.setBool(u"AlreadySeenWelcome"_s, true);
        defaults.setBool(u"setupComplete"_s, true);
    }

    // Waits for a line of the running program's standard output.
    bool waitForLine(ScopedProcess& process, const QString& line, int count = 1)
    {
        return TestEnvironment::processEventsUntil([&] {
            m_output += QString::fromUtf8(process.process().readAllStandardOutput());
            return m_output.count(line) >= count;
        });
    }

    QString storedCheckIn()
    {
        UserDefaults::standard().reload();
        return UserDefaults::standard().persistentDomain().value(CheckInRule::Key).toString();
    }

private:
    QString m_output;
};

TEST_F(SecondLaunchTest, OneProcessStaysAndBringsItsHomeWindowBack)
{
    const QString shown = u"✅ Homescreen window should now be visible!"_s;
    const QString found = u"⚠️ Found existing homescreen windows: 1"_s;
    ScopedProcess first(program());
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(waitForLine(first, shown));

    ScopedProcess second(program(), {u"checkInRequired"_s, u"/home/someone/Applications/Mail.app"_s});
    ASSERT_TRUE(second.waitForFinished());
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 0);
    ASSERT_TRUE(waitForLine(first, found));
    EXPECT_EQ(storedCheckIn(), u"/home/someone/Applications/Mail.app"_s);
    EXPECT_TRUE(first.isRunning());

    // A start without the request clears it, again through the running program.
    ScopedProcess third(program());
    ASSERT_TRUE(third.waitForFinished());
    EXPECT_EQ(third.process().exitCode(), 0);
    ASSERT_TRUE(waitForLine(first, found, 2));
    EXPECT_TRUE(storedCheckIn().isEmpty());
    EXPECT_TRUE(first.isRunning());
}

} // namespace
