// A browser set up in the settings to run a program outside its standard place is installed
// for every window that asks, since new apps run that program: the settings' Browsers tab,
// the wizard's browser card, the onboarding's browser page, a new app's first browser and an
// edit's missing-browser check. A program that is gone or cannot run is not.

#include "TestEnvironment.h"

#include "ui/onboarding/BrowserSetupStepView.h"
#include "ui/onboarding/OnboardingBrowserRowWithPath.h"
#include "ui/onboarding/store/OnboardingStore.h"
#include "ui/settings/BrowserConfigRow.h"
#include "ui/settings/BrowserSettingsView.h"
#include "ui/settings/SettingsViewParts.h"
#include "ui/settings/store/BrowserSelection.h"
#include "ui/settings/store/TessavineSettingsStore.h"
#include "ui/wizard/store/AppCreationWizardStore.h"
#include "ui/wizard/views/BrowserCard.h"
#include "ui/wizard/views/BrowserStepView.h"
#include "ui/wizard/views/WizardLabels.h"

#include "engine/BrowserKind.h"
#include "platform/core/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The expected raw value "edge" and the program names below follow this kind, so changing it means
// changing them too. It must stay different from chrome, the browser a new app is expected to fall
// back to and the one the wizard card's edited app uses.
constexpr BrowserType configured = BrowserType::edge;

// With this answer in all three probes, a window that still reports the kind as installed can only
// have found it through the setting.
bool nothingInStandardPlaces(const QString&)
{
    return false;
}

// The probes are members rather than locals so that they are in place before SetUp and outlive
// every store and view a test body creates.
class ConfiguredBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }

    // No browser of the machine in its standard place, for any window.
    OnboardingStore::InstalledProbe m_onboarding{nothingInStandardPlaces};
    TessavineSettingsStore::InstalledProbe m_settings{nothingInStandardPlaces};
    AppCreationWizardStore::InstalledProbe m_wizard{nothingInStandardPlaces};
};

// Handing such an app to AppCreationWizardStore starts an edit; the store's default constructor
// starts a new app. Both ways are used below.
TessavineApp appOn(BrowserType browser)
{
    return {.id = u"5D2E8A4C-1B7F-4E0A-9C3D-6F1A2B3C4D5E"_s,
            .name = u"Mail"_s,
            .browserType = browser,
            .urls = {u"https://mail.example.org"_s}};
}

// What one window shows of the configured kind.
QString settingsRowStatus()
{
    // Store and tab are built anew on each call, so the status reflects the setting as it is at
    // this moment and nothing is carried over from an earlier configuration.
    TessavineSettingsStore store;
    BrowserSettingsView tab(store);
    return tab.rows().at(configured.ordinal())->statusLabel()->text();
}

QString wizardCardStatus()
{
    // An edit of an app on another browser, so the card is not the selected one.
    AppCreationWizardStore store(appOn(BrowserType::chrome));
    BrowserStepView step(store);
    step.resize(800, 600);
    step.show();
    // Events still waiting after show() are run here, before the card's state is read.
    QCoreApplication::processEvents();
    const BrowserCard* card = step.card(configured);
    // The status text is worked out by the card's own rule from its present selected and installed
    // flags, so the test needs no access to a label.
    return BrowserCard::lookFor(card->isSelected(), false, card->isInstalled(), step.palette()).statusText;
}

QString onboardingRowBadge()
{
    OnboardingStore store;
    BrowserSetupStepView page(store);
    page.resize(800, 492);
    page.show();
    QCoreApplication::processEvents();
    return page.rows().at(configured.ordinal())->badgeLabel()->text();
}

QString firstBrowserOfANewApp()
{
    AppCreationWizardStore store;
    BrowserStepView step(store);
    step.resize(800, 600);
    step.show();
    QCoreApplication::processEvents();
    // The raw value turns the choice into text, so this reader fits the same table as the others.
    return store.selectedBrowser().rawValue();
}

QString editOfAnAppOnIt()
{
    AppCreationWizardStore store(appOn(configured));
    // The flag becomes a word for the same reason. It is true only when the app's own browser is
    // not found.
    return store.editKeepsMissingBrowser() ? u"missing"_s : u"there"_s;
}

TEST_F(ConfiguredBrowserTest, ARunnableProgramOutsideTheStandardPlaceIsInstalledEverywhere)
{
    // Each row pairs a reader with its text for either outcome. The wizard card offers "Configure"
    // where the two lists say "Not Found". Five windows against five programs make 25 checks.
    const struct
    {
        const char* name;
        std::function<QString()> shown;
        QString whenInstalled;
        QString whenMissing;
    } windows[] = {
        {"settings row", settingsRowStatus, u"Installed"_s, u"Not Found"_s},
        {"wizard card", wizardCardStatus, u"Installed"_s, u"Configure"_s},
        {"onboarding row", onboardingRowBadge, u"Installed"_s, u"Not Found"_s},
        {"first browser of a new app", firstBrowserOfANewApp, u"edge"_s, u"chrome"_s},
        {"edit of an app on it", editOfAnAppOnIt, u"there"_s, u"missing"_s},
    };
    const QString program = TestEnvironment::home() + u"/opt/edge-build/msedge"_s;
    const QString bundle = TestEnvironment::home() + u"/opt/Edge Build.app"_s;
    // What the settings' Configure writes for the chosen file or folder.
    const auto configure = [&](const QString& chosen) {
        // A failed lookup is reported with EXPECT and becomes an empty setting, because ASSERT
        // cannot be used in a lambda that returns a value.
        const std::optional<QString> executable = BrowserSelection::executableFor(configured, chosen);
        EXPECT_TRUE(executable.has_value()) << qPrintable(chosen);
        return executable.value_or(QString());
    };
    // The settings are functions, not strings, since each one has to create its files after the
    // home has been reset in the loop.
    const struct
    {
        const char* name;
        std::function<QString()> setting;
        bool installed;
    } programs[] = {
        {"a runnable program, configured",
         [&] {
             TestEnvironment::writeExecutable(program, "#!/bin/sh\n");
             return configure(program);
         },
         true},
        {"a bundle whose program has its own name, configured",
         [&] {
             // The program is called "Edge Build", not "msedge", so executableFor has to find it
             // inside the chosen folder rather than by a fixed name.
             TestEnvironment::writeExecutable(bundle + u"/Contents/MacOS/Edge Build"_s, "#!/bin/sh\n");
             return configure(bundle);
         },
         true},
        {"a configured program since removed",
         [&] {
             TestEnvironment::writeExecutable(program, "#!/bin/sh\n");
             const QString setting = configure(program);
             // Removal comes after configuring, so the setting names a path that was good when it
             // was chosen.
             EXPECT_TRUE(QFile::remove(program));
             return setting;
         },
         false},
        {"a file that cannot run",
         [&] {
             // The path goes straight into the setting, without executableFor, and the file is not
             // written as an executable: being there must not be enough.
             TestEnvironment::writeFile(program, "#!/bin/sh\n");
             return program;
         },
         false},
        {"a folder",
         [&] {
             // A folder normally carries the execute permission too, so checking the permission
             // alone would take it for a program.
             EXPECT_TRUE(QDir().mkpath(program));
             return program;
         },
         false},
    };
    for (const auto& configuration : programs) {
        SCOPED_TRACE(configuration.name);
        // Four of the rows use the same path, once even as a folder, so whatever the previous row
        // left there must be gone before setting() runs.
        TestEnvironment::resetHome();
        UserDefaults::standard().setString(BrowserKinds::forKind(configured.ordinal()).pathSetting,
                                           configuration.setting());
        for (const auto& window : windows) {
            SCOPED_TRACE(window.name);
            EXPECT_EQ(window.shown(), configuration.installed ? window.whenInstalled : window.whenMissing);
        }
    }
}

} // namespace
