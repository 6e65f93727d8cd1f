// The road from the catalogue to a generated app: Install on a workspace entry, the wizard
// pre-filled from it, Create, and the sheet closed by "Done". Read back from disk.
#include "SuggestionsViewsTestSupport.h"

#include "tests/support/TestMainBundle.h"
#include "tests/ui/wizard/views/WizardViewsTestSupport.h"

#include "ui/suggestions/SuggestionGrid.h"

#include "ui/analytics/TessavineAnalytics.h"

#include "engine/VKAppTracker.h"
#include "platform/core/OneShotTimer.h"
#include "platform/core/Plist.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"

#include <QDialog>

using namespace Qt::StringLiterals;
using namespace SuggestionsViewsTestSupport;

namespace {

// Walks from a click on Install to a generated app and checks the result on disk. The fixture sets
// up a bundle with one workspace entry and a separate applications folder; the test then opens the
// window, steps through the wizard in its sheet and creates the app. It reads back the bundle, the
// tracker's registry and the saved configuration, which have to agree on name, address and tabs.
// Recorders hold analytics and alerts, and a manual clock drives the creation progress.
class SuggestionInstallRoadTest : public SuggestionsViewsTest
{
protected:
    void SetUp() override
    {
        // The base comes first, and the bundle is installed before the catalogue is written into
        // its resources. All of it has to stand before the test opens the window.
        SuggestionsViewsTest::SetUp();
        TestMainBundle::install();
        TestMainBundle::installBrowsers();
        TestEnvironment::writeFile(
            TestMainBundle::resources() + u'/' + AppSuggestionsStore::ResourceName,
            Plist::toXml(allSection({row(
                u"Productivity"_s, {item(u"Morning Desk"_s, u"https://mail.example.com"_s,
                                         {{u"category"_s, u"workspaces"_s},
                                          {u"isPopular"_s, true},
                                          {u"isTemplate"_s, true},
                                          {u"tabs"_s, QVariantList{u"https://mail.example.com"_s,
                                                                   u"https://calendar.example.com"_s,
                                                                   u"https://notes.example.com"_s}}})})})));
        m_applications = TestEnvironment::home() + u"/Apps"_s;
        // The setting sends the generated app into the test's own home.
        UserDefaults::standard().setString(u"applicationsPath"_s, m_applications);
    }

    QString m_applications;
    // A member, so it is in place before the window or the wizard can start a timer.
    ManualTimers m_clock;
    AnalyticsRecorder m_analytics;
    AlertRecorder m_alerts;
};

TEST_F(SuggestionInstallRoadTest, InstallCreatesTheEntrysAppAndDoneClosesTheSheet)
{
    const auto view = shownWindow();
    SuggestionCard* card = view->grid()->cardAt(0);
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->suggestion().name(), u"Morning Desk"_s);
    click(card->installButton());
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return view->installSheet() != nullptr; }));
    auto* wizard = view->installSheet()->findChild<AppCreationWizardView*>();
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(wizard->store().isTabbedApp());

    // Clicks through the steps up to the review. The assertion also guards the loop: a disabled
    // button would ignore the click, and the step would never change.
    while (wizard->store().currentStep() != WizardStep::review) {
        ASSERT_TRUE(primaryButton(*wizard)->isEnabled()) << int(wizard->store().currentStep());
        click(primaryButton(*wizard));
        finishSlide(*wizard);
    }
    click(primaryButton(*wizard));
    ASSERT_TRUE(TestEnvironment::processEventsUntil(
        [&] {
            // The condition moves the clock itself, one progress interval per poll, since nothing
            // else advances manual time and creation would not finish.
            m_clock.advance(AppCreationWizardStore::CreationProgressInterval);
            return !wizard->store().isCreatingApp();
        },
        30000));
    // Checked ahead of the success flag, so an alert raised during creation is reported first.
    EXPECT_TRUE(m_alerts.alerts().isEmpty());
    ASSERT_TRUE(wizard->store().showingSuccess());

    const QString bundle = m_applications + u"/Morning Desk.app"_s;
    EXPECT_EQ(wizard->store().createdAppPath(), bundle);
    const QVariantMap info = Plist::readDictionary(bundle + u"/Contents/Info.plist"_s);
    EXPECT_EQ(info.value(u"CFBundleName"_s), u"Morning Desk"_s);
    const QByteArray script = TestEnvironment::readFile(bundle + u"/Contents/Resources/script"_s);
    for (const char* site :
         {"https://mail.example.com", "https://calendar.example.com", "https://notes.example.com"})
        EXPECT_TRUE(script.contains(site)) << site;
    // The app's id is not known beforehand, so it is found by the bundle path in the registry. An
    // empty id means that the app was not registered.
    QString id;
    const QVariantMap registry = VKAppTracker::getTracker();
    for (auto it = registry.cbegin(); it != registry.cend(); ++it)
        if (it.value().toMap().value(u"appPath"_s).toString() == bundle)
            id = it.key();
    ASSERT_FALSE(id.isEmpty());
    // The configuration file is named after the id, which links it to the registry entry found
    // above.
    const QVariantMap config =
        Plist::readDictionary(AppCreationWizardStore::trackerDirectory() + u'/' + id + u".config"_s);
    EXPECT_EQ(config.value(u"appName"_s), u"Morning Desk"_s);
    EXPECT_EQ(config.value(u"appURL"_s), u"https://mail.example.com"_s);
    // The three tabs have to survive as a tabbed app, while the address stays that of the entry
    // itself.
    EXPECT_EQ(config.value(u"needTab"_s), true);

    // "Done" announces the end; the window closes its sheet and stays.
    click(primaryButton(*wizard));
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return view->installSheet() == nullptr; }));
    // Closing the sheet must also clear the chosen entry, not just remove the dialog.
    EXPECT_FALSE(view->selectedSuggestion());
    EXPECT_TRUE(view->isVisible());
}

} // namespace
