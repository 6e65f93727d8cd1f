// The onboarding's store: moving between pages, the direction written before the page,
// browser detection published one turn late, and the completion with its event, flags and
// announcement.

#include "TestEnvironment.h"

#include "ui/analytics/TessavineAnalytics.h"
#include "ui/onboarding/store/OnboardingStore.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Step = OnboardingStore::OnboardingStep;

namespace {

// Drives the store directly, without a window, and reads the outcome from its getters and signals,
// the user defaults, the recorded analytics events and the captured log. Every test starts from a
// reset home, so completion flags from one test cannot reach the next. Detection has not arrived
// when the constructor returns: tests that depend on it install their probe first, create the
// store and then turn the event loop once.
class OnboardingStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }

    // Every browser missing unless the probe says otherwise.
    OnboardingStore::InstalledProbe noBrowsers{[](const QString&) {
        return false;
    }};
};

TEST_F(OnboardingStoreTest, StepsAreTheFivePagesInOrder)
{
    EXPECT_EQ(OnboardingStore::allSteps(),
              (QList<Step>{Step::welcome, Step::whatIsTessavine, Step::browserSetup, Step::tipsAndTricks,
                           Step::complete}));
    // Checks the round trip from number to step and back for 0 to 4.
    for (int raw = 0; raw < OnboardingStore::StepCount; ++raw)
        EXPECT_EQ(OnboardingStore::rawValue(*OnboardingStore::step(raw)), raw);
    // The nearest values outside the range on either side give an empty optional and are not
    // clamped to the first or last step.
    EXPECT_FALSE(OnboardingStore::step(-1).has_value());
    EXPECT_FALSE(OnboardingStore::step(5).has_value());
}

TEST_F(OnboardingStoreTest, FourStepsReachTheEndAndAFifthCompletesOnce)
{
    AnalyticsRecorder analytics;
    TessavineAnalytics::shared().initialize();
    int completions = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(
        u"OnboardingCompleted"_s, &context, [&](const Notification&) {
            // The count is read straight after nextStep() with no event loop turn between, so the
            // announcement has to be delivered synchronously.
            ++completions;
            // The flags are written before the announcement.
            EXPECT_TRUE(UserDefaults::standard().boolForKey(u"AlreadySeenWelcome"_s));
            EXPECT_TRUE(UserDefaults::standard().boolForKey(u"setupComplete"_s));
        });

    OnboardingStore store;
    EXPECT_EQ(store.currentStep(), Step::welcome);
    EXPECT_TRUE(store.isNavigatingForward());
    for (Step expected : {Step::whatIsTessavine, Step::browserSetup, Step::tipsAndTricks, Step::complete}) {
        store.nextStep();
        EXPECT_EQ(store.currentStep(), expected);
    }
    // Reaching the last page is not yet completion: nothing is announced and the flags stay unset.
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(UserDefaults::standard().boolForKey(u"setupComplete"_s));

    LogCapture log;
    // On the last page nextStep() completes the onboarding and leaves the step where it is.
    store.nextStep();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(store.currentStep(), Step::complete);
    EXPECT_EQ(analytics.eventNames().count(u"feature_used"_s), 1);
    EXPECT_TRUE(log.contains(u"🚀 Completing onboarding, posting notification..."_s));
    EXPECT_TRUE(log.contains(u"📤 OnboardingCompleted notification posted"_s));
}

TEST_F(OnboardingStoreTest, PreviousStepOnWelcomeOnlyTurnsTheDirection)
{
    OnboardingStore store;
    // There is no page before welcome, so the step stays, but the direction is written all the
    // same.
    store.previousStep();
    EXPECT_EQ(store.currentStep(), Step::welcome);
    EXPECT_FALSE(store.isNavigatingForward());

    // Two steps forward reach browserSetup, and one back lands on whatIsTessavine.
    store.nextStep();
    store.nextStep();
    store.previousStep();
    EXPECT_EQ(store.currentStep(), Step::whatIsTessavine);
    EXPECT_FALSE(store.isNavigatingForward());
}

TEST_F(OnboardingStoreTest, TheDirectionIsWrittenBeforeTheStep)
{
    OnboardingStore store;
    store.nextStep();
    store.nextStep();
    // Connected after the first two steps, so only the last two changes are recorded. The
    // direction is read inside the signal handler: were it written after the step, the handler
    // would see the previous one and the list would be true, false.
    QList<bool> directionsSeen;
    QObject::connect(&store, &OnboardingStore::currentStepChanged,
                     [&] { directionsSeen.append(store.isNavigatingForward()); });
    store.previousStep();
    store.nextStep();
    EXPECT_EQ(directionsSeen, (QList<bool>{false, true}));
}

// A path probe and the number of browsers the completion event has to report for it. The count is
// a qint64 to match the type of the event's property.
struct DetectionCase
{
    const char* name;
    std::function<bool(const QString&)> exists;
    qint64 detected;
};

// A browser counts once, whether its bundle path or its Linux binary is found. With a probe that
// accepts every path both exist for each kind, and the count is still 6.
TEST_F(OnboardingStoreTest, TheEventCountsTheDetectedBrowsers)
{
    const DetectionCase cases[] = {
        {"none", [](const QString&) { return false; }, 0},
        {"all six", [](const QString&) { return true; }, 6},
        {"Brave's bundle and Chromium's binary",
         [](const QString& path) {
             return path == BrowserType(BrowserType::brave).standardBundlePath() ||
                    path == BrowserType(BrowserType::chromium).linuxBinary();
         },
         2},
    };
    for (const DetectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        OnboardingStore::InstalledProbe probe(c.exists);
        AnalyticsRecorder analytics;
        TessavineAnalytics::shared().initialize();
        OnboardingStore store;
        // Detection must land before the completion, because until this turn the store has no
        // statuses to count.
        QCoreApplication::processEvents();
        store.completeOnboarding();

        const QList<AnalyticsRecorder::Event> events = analytics.events();
        // Looks the event up by a property rather than by its name, and gives cend() if no event
        // carries it, which the next assertion catches before the iterator is used.
        const auto completed = std::find_if(events.cbegin(), events.cend(), [](const auto& event) {
            return event.properties.value(u"selected_browser"_s).isValid();
        });
        ASSERT_NE(completed, events.cend());
        EXPECT_EQ(completed->name, u"feature_used"_s);
        EXPECT_TRUE(completed->properties.values().contains(u"onboarding_completed"_s));
        // The type is checked on its own because toLongLong() would also convert an int and hide
        // the difference.
        EXPECT_EQ(completed->properties.value(u"browsers_detected"_s).typeId(), QMetaType::LongLong);
        EXPECT_EQ(completed->properties.value(u"browsers_detected"_s).toLongLong(), c.detected);
        // The same in all three cases, even with no browser found, so this value does not follow
        // from the detection.
        EXPECT_EQ(completed->properties.value(u"selected_browser"_s), u"chrome"_s);
    }
}

TEST_F(OnboardingStoreTest, BrowserStatusesArriveOnTheNextTurn)
{
    OnboardingStore::InstalledProbe probe(
        [](const QString& path) { return path == BrowserType(BrowserType::edge).standardBundlePath(); });
    OnboardingStore store;
    int published = 0;
    // Connecting after construction is early enough, since nothing is published before the event
    // loop turns.
    QObject::connect(&store, &OnboardingStore::browserStatusesChanged, [&] { ++published; });
    EXPECT_TRUE(store.browserStatuses().isEmpty());

    QCoreApplication::processEvents();
    EXPECT_EQ(published, 1);
    // value() gives false for a missing key as well, so the size has to be checked first for the
    // loop below to prove anything.
    ASSERT_EQ(store.browserStatuses().size(), 6);
    for (BrowserType browser : BrowserType::allCases())
        EXPECT_EQ(store.browserStatuses().value(browser), browser == BrowserType::edge)
            << browser.rawValue().toStdString();
}

TEST_F(OnboardingStoreTest, ADetectionLandingAfterTheStoreIsGoneDoesNothing)
{
    // Allocated by hand so that it can be deleted while its detection is still pending.
    auto* store = new OnboardingStore;
    delete store;
    QCoreApplication::processEvents(); // must not touch the deleted store
    SUCCEED();
}

} // namespace
