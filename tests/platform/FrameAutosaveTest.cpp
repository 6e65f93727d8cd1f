/*
 * Checks how a window's frame is kept in the user defaults as one string of x, y, width and
 * height. The first test goes through stored values that must or must not be read as a frame; the
 * second follows a live window, whose changes are saved after a delay or as soon as it is
 * destroyed.
 */
#include "TestEnvironment.h"

#include "platform/core/OneShotTimer.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/FrameAutosave.h"

#include <QCoreApplication>
#include <QRasterWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(FrameAutosaveTest, OnlyFourWholeNumbersWithAPositiveSizeAreAFrame)
{
    TestEnvironment::resetHome();
    struct Case
    {
        QVariant stored;
        std::optional<QRect> frame;
    } const cases[] = {
        {u"10 20 300 400"_s, QRect(10, 20, 300, 400)},
        {u"-10 -20 300 400"_s, QRect(-10, -20, 300, 400)},
        {QVariant(), std::nullopt},
        {u""_s, std::nullopt},
        {u"1 2 3"_s, std::nullopt},
        {u"1 2 3 4 5"_s, std::nullopt},
        {u"a b c d"_s, std::nullopt},
        {u"1 2 0 5"_s, std::nullopt},
        {u"1 2 5 -3"_s, std::nullopt},
        {u"1.5 2 3 4"_s, std::nullopt},
        {qint64(7), std::nullopt},
    };
    const QString key = FrameAutosave::defaultsKey(u"Probe"_s);
    EXPECT_EQ(key, u"NSWindow Frame Probe"_s);
    for (const Case& c : cases) {
        // An invalid variant stands for nothing stored. The key has to be removed then, or the
        // value from the previous case would be read again.
        if (c.stored.isValid())
            UserDefaults::standard().setObject(key, c.stored);
        else
            UserDefaults::standard().removeObject(key);
        EXPECT_EQ(FrameAutosave::savedFrame(u"Probe"_s), c.frame) << c.stored.toString().toStdString();
    }
    FrameAutosave::saveFrame(u"Probe"_s, QRect(5, 6, 70, 80));
    EXPECT_EQ(UserDefaults::standard().string(key), u"5 6 70 80"_s);
}

TEST(FrameAutosaveTest, ATrackedWindowSavesItsLastFrameAfterAPauseOrWhenItGoes)
{
    TestEnvironment::resetHome();
    ManualTimers clock;
    auto window = std::make_unique<QRasterWindow>();
    window->setGeometry(100, 100, 300, 200);
    window->show();
    FrameAutosave::track(window.get(), u"Probe"_s);
    window->setGeometry(110, 120, 400, 300);
    ASSERT_TRUE(
        TestEnvironment::processEventsUntil([&] { return window->geometry() == QRect(110, 120, 400, 300); }));
    // Gives an early save the chance to happen before the test claims that there is none; the
    // delay itself is passed by advancing the clock.
    QCoreApplication::processEvents();
    EXPECT_EQ(FrameAutosave::savedFrame(u"Probe"_s), std::nullopt)
        << "a burst of changes is saved once, later";
    clock.advance(FrameAutosave::SaveDelay);
    EXPECT_EQ(FrameAutosave::savedFrame(u"Probe"_s), QRect(110, 120, 400, 300));

    window->setGeometry(130, 140, 500, 350);
    ASSERT_TRUE(
        TestEnvironment::processEventsUntil([&] { return window->geometry() == QRect(130, 140, 500, 350); }));
    QCoreApplication::processEvents();
    // The clock is not advanced after the second change, so the new frame can only have been
    // stored by the window's destruction. A lost save would leave 400 by 300.
    window.reset();
    EXPECT_EQ(FrameAutosave::savedFrame(u"Probe"_s), QRect(130, 140, 500, 350))
        << "a closing window saves at once";
}

} // namespace
