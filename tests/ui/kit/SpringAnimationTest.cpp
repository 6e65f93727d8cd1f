/*
 * Checks the spring curve by sampling it over time, and then the animation built on it. Progress
 * runs from 0 to about 1 at the settling time, and may pass 1 on the way when the damping fraction
 * is below 1.
 */
#include "ui/kit/SpringAnimation.h"

#include <gtest/gtest.h>

namespace {

TEST(SpringAnimationTest, SpringsSettleOnTheirEndAndOvershootOnlyWhenUnderDamped)
{
    const struct
    {
        Spring spring;
        bool overshoots;
    } cases[] = {
        {{0.8, 0.4}, true},
        {{0.3, 0.7}, true},
        {{0.4, 0.8}, true},
        {{0.5, 1.0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spring.response << "/" << c.spring.dampingFraction);
        EXPECT_DOUBLE_EQ(c.spring.progress(0), 0.0);
        const qreal settled = c.spring.settlingTime().count() / 1000.0;
        EXPECT_GT(settled, c.spring.response / 2);
        EXPECT_NEAR(c.spring.progress(settled), 1.0, 0.002);
        qreal peak = 0;
        for (qreal t = 0; t <= settled; t += 0.005)
            peak = std::max(peak, c.spring.progress(t));
        // The margin of 0.0005 keeps rounding from counting as an overshoot.
        EXPECT_EQ(peak > 1.0005, c.overshoots) << peak;
    }
    // A looser spring overshoots further.
    const auto peakOf = [](Spring spring) {
        qreal peak = 0;
        // Both springs are sampled over the same three seconds, so their peaks are compared on
        // equal terms.
        for (qreal t = 0; t < 3; t += 0.005)
            peak = std::max(peak, spring.progress(t));
        return peak;
    };
    EXPECT_GT(peakOf({0.8, 0.4}), peakOf({0.4, 0.8}));
}

TEST(SpringAnimationTest, AnAnimationLastsTheSettlingTimeAndEndsExactlyOnItsEndValue)
{
    SpringAnimation animation(Spring{0.8, 0.4});
    EXPECT_EQ(animation.duration(), int(Spring{0.8, 0.4}.settlingTime().count()));
    animation.setStartValue(1.3);
    animation.setEndValue(1.0);
    animation.start();
    // The value runs down from 1.3 to 1.0, so any progress after a tenth of the time shows as less
    // than 1.3.
    animation.setCurrentTime(animation.duration() / 10);
    EXPECT_LT(animation.currentValue().toReal(), 1.3);
    animation.setCurrentTime(animation.duration());
    EXPECT_DOUBLE_EQ(animation.currentValue().toReal(), 1.0);
}

} // namespace
