// The application as a person starts it, on a private virtual display: a fresh home shows
// the onboarding, its button leads to the home window, and the next start opens the home
// window at once.

#include "E2e.h"
#include "ScopedProcess.h"
#include "XvfbDisplay.h"

#include "platform/core/UserDefaults.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString Xdotool = u"/usr/bin/xdotool"_s;

class StartUpRoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!XvfbDisplay::isAvailable() || !QFile::exists(Xdotool))
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        TestEnvironment::resetHome();
        ASSERT_FALSE(display.name().isEmpty());
        // The program draws on the virtual display, not offscreen as the tests do.
        qputenv("DISPLAY", display.name().toUtf8());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }

    void TearDown() override { qputenv("QT_QPA_PLATFORM", "offscreen"); }

    QString xdotool(const QStringList& arguments)
    {
        QProcess process;
        process.start(Xdotool, arguments);
        process.waitForFinished(TestEnvironment::PatienceMs);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // The window with exactly this title on the display; empty while there is none.
    QString windowNamed(const QString& title)
    {
        return xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s,
                        u"^"_s + QRegularExpression::escape(title) + u"$"_s})
            .section(u'\n', 0, 0);
    }

    bool waitForWindow(const QString& title)
    {
        return E2e::waitFor([&] { return !windowNamed(title).isEmpty(); });
    }

    // Clicks the middle of a window, where the onboarding's button sits.
    void clickMiddleOf(const QString& window)
    {
        const QString geometry = xdotool({u"getwindowgeometry"_s, u"--shell"_s, window});
        QMap<QString, int> values;
        for (const QString& line : geometry.split(u'\n'))
            values.insert(line.section(u'=', 0, 0), line.section(u'=', 1).toInt());
        const int x = values.value(u"X"_s) + values.value(u"WIDTH"_s) / 2;
        const int y = values.value(u"Y"_s) + values.value(u"HEIGHT"_s) / 2;
        xdotool({u"mousemove"_s, QString::number(x), QString::number(y), u"click"_s, u"1"_s});
    }

    // Saves the display to build/screenshots/<name>.png for people to look at.
    void saveScreenshot(const QString& name)
    {
        QProcess grabber;
        grabber.start(QStringLiteral(TESSAVINE_SCREEN_GRABBER),
                      {TestEnvironment::screenshotFolder() + u"/"_s + name + u".png"_s});
        EXPECT_TRUE(grabber.waitForFinished(TestEnvironment::PatienceMs));
        EXPECT_EQ(grabber.exitCode(), 0) << name.toStdString();
    }

    static QString program() { return TestEnvironment::buildBundlePath() + u"/Contents/MacOS/Tessavine X"_s; }

    XvfbDisplay display;
};

TEST_F(StartUpRoadTest, FreshHomeOnboardsThenOpensHome)
{
    {
        ScopedProcess application(program());
        ASSERT_TRUE(application.started());
        ASSERT_TRUE(waitForWindow(u"Welcome to Tessavine"_s));
        EXPECT_TRUE(windowNamed(u"Tessavine X"_s).isEmpty());
        saveScreenshot(u"startup-onboarding-xvfb"_s);

        clickMiddleOf(windowNamed(u"Welcome to Tessavine"_s));
        ASSERT_TRUE(waitForWindow(u"Tessavine X"_s));
        EXPECT_TRUE(E2e::waitFor([&] { return windowNamed(u"Welcome to Tessavine"_s).isEmpty(); }));
        UserDefaults::standard().reload();
        EXPECT_TRUE(UserDefaults::standard().boolForKey(u"AlreadySeenWelcome"_s));
        EXPECT_TRUE(UserDefaults::standard().boolForKey(u"setupComplete"_s));
        EXPECT_TRUE(application.isRunning());
        saveScreenshot(u"startup-home-xvfb"_s);
    }
    ASSERT_TRUE(E2e::waitFor([&] { return windowNamed(u"Tessavine X"_s).isEmpty(); }));

    ScopedProcess nextStart(program());
    ASSERT_TRUE(waitForWindow(u"Tessavine X"_s));
    EXPECT_TRUE(windowNamed(u"Welcome to Tessavine"_s).isEmpty());
}

} // namespace
