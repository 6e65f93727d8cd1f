/*
 * Moves an onboarding run through its steps and records its end. A move sets the direction, then
 * the step, and each setter stores its value before signalling, so listeners read the new state.
 * Browser detection starts in the constructor but is published through the event loop, which gives
 * the creator time to connect first.
 */
#include "OnboardingStore.h"

#include "ui/analytics/TessavineAnalytics.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"

#include <QMetaObject>

using namespace Qt::StringLiterals;

const QString OnboardingStore::AlreadySeenWelcomeKey = u"AlreadySeenWelcome"_s;
const QString OnboardingStore::SetupCompleteKey = u"setupComplete"_s;
const QString OnboardingStore::OnboardingCompletedNotification = u"OnboardingCompleted"_s;
const QString OnboardingStore::CompletedFeature = u"onboarding_completed"_s;

// The range check lets the moves ask for a neighbour without testing for the ends themselves: -1
// and 5 give nothing, 4 gives the last step.
std::optional<OnboardingStore::OnboardingStep> OnboardingStore::step(int rawValue)
{
    if (rawValue < 0 || rawValue >= StepCount)
        return std::nullopt;
    return static_cast<OnboardingStep>(rawValue);
}

QList<OnboardingStore::OnboardingStep> OnboardingStore::allSteps()
{
    return {OnboardingStep::welcome, OnboardingStep::whatIsTessavine, OnboardingStep::browserSetup,
            OnboardingStep::tipsAndTricks, OnboardingStep::complete};
}

void OnboardingStore::writeSetupComplete()
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setBool(AlreadySeenWelcomeKey, true);
    defaults.setBool(SetupCompleteKey, true);
}

OnboardingStore::OnboardingStore(QObject* parent) : QObject(parent)
{
    detectBrowsers();
}

void OnboardingStore::nextStep()
{
    if (m_currentStep == OnboardingStep::complete) {
        completeOnboarding();
        return;
    }
    // The direction first: the page that changes reads it for its transition.
    setNavigatingForward(true);
    if (const auto next = step(rawValue(m_currentStep) + 1))
        setCurrentStep(*next);
}

void OnboardingStore::previousStep()
{
    setNavigatingForward(false);
    // On the welcome page 0 - 1 gives no step, so the direction is signalled but the step is not.
    if (const auto previous = step(rawValue(m_currentStep) - 1))
        setCurrentStep(*previous);
}

void OnboardingStore::detectBrowsers()
{
    // Each kind gets an entry, so after publication a missing browser reads as false rather than
    // as absent.
    QHash<BrowserType, bool> statuses;
    const QSet<BrowserType> installed = InstalledProbe::installedTypes();
    for (BrowserType browser : BrowserType::allCases())
        statuses.insert(browser, installed.contains(browser));
    // Published on the next turn, so a page on screen first reads every browser as missing.
    QMetaObject::invokeMethod(
        this,
        [this, statuses] {
            // The lambda holds its own copy of the result, since the local is gone by then. Qt
            // drops the queued call if the store is destroyed first.
            m_browserStatuses = statuses;
            Q_EMIT browserStatusesChanged();
        },
        Qt::QueuedConnection);
}

void OnboardingStore::completeOnboarding()
{
    Log::print(u"🚀 Completing onboarding, posting notification..."_s);
    // The count covers what has been published so far; before the detection arrives it is 0.
    TessavineAnalytics::shared().trackFeatureUsed(
        CompletedFeature, {{u"browsers_detected"_s, detectedBrowserCount()},
                           {u"selected_browser"_s, m_selectedBrowserForSetup.rawValue()}});
    // The flags are written before the notification, so an observer that reads the defaults finds
    // them set.
    writeSetupComplete();
    NotificationCenter::defaultCenter().post(OnboardingCompletedNotification);
    Log::print(u"📤 OnboardingCompleted notification posted"_s);
}

void OnboardingStore::setNavigatingForward(bool forward)
{
    m_isNavigatingForward = forward;
    Q_EMIT isNavigatingForwardChanged();
}

void OnboardingStore::setCurrentStep(OnboardingStep step)
{
    m_currentStep = step;
    Q_EMIT currentStepChanged();
}

qint64 OnboardingStore::detectedBrowserCount() const
{
    qint64 count = 0;
    for (bool installed : m_browserStatuses)
        count += installed ? 1 : 0;
    return count;
}
