// The settings sheet of the wizard, raised for a browser that is missing: the settings view
// on its Browsers tab with "Done", in the light and the dark appearance.

#include "WizardViewsTestSupport.h"

#include "ui/kit/SystemStyleButton.h"
#include "ui/settings/BrowserSettingsView.h"
#include "ui/settings/TessavineSettingsView.h"
#include "ui/settings/store/TessavineSettingsStore.h"
#include "ui/wizard/views/WizardSheet.h"

#include "platform/core/UserDefaults.h"
#include "platform/gui/Appearance.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class WizardSettingsSheetTest : public AppearanceTest
{
};

TEST_P(WizardSettingsSheetTest, OpensOnTheBrowsersTabAndDoneClosesIt)
{
    auto view = shownWizard();
    AppCreationWizardStore& store = view->store();
    store.setShowingSettings(true);
    QDialog* sheet = view->settingsSheet()->dialog();
    ASSERT_NE(sheet, nullptr);
    auto* settings = sheet->findChild<TessavineSettingsView*>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->selectedTab(), SettingsTab::browsers);
    EXPECT_TRUE(settings->browsersView()->isVisible());

    QCoreApplication::processEvents();
    QImage image(sheet->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    sheet->render(&image);
    const QString look = GetParam() == Appearance::Scheme::Dark ? u"dark"_s : u"light"_s;
    EXPECT_TRUE(
        image.save(TestEnvironment::screenshotFolder() + u"/wizard-settings-sheet-"_s + look + u".png"_s));

    // A change made in the sheet is saved when it closes.
    settings->store().setAutomaticAppUpdates(true);
    click(sheet->findChild<SystemStyleButton*>(u"doneButton"_s));
    QCoreApplication::processEvents();
    EXPECT_FALSE(store.showingSettings());
    EXPECT_EQ(view->settingsSheet()->dialog(), nullptr);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(u"automaticAppUpdates"_s));
}

INSTANTIATE_APPEARANCE_TEST_SUITE_P(WizardSettingsSheetTest);

} // namespace
