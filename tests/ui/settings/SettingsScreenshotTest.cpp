// Pictures of the settings view in its main states, in the light and the dark appearance,
// saved to build/screenshots/ for people to look at.

#include "TestEnvironment.h"
#include "tests/ui/kit/KitTestSupport.h"

#include "ui/settings/AppDefaultsSettingsView.h"
#include "ui/settings/TessavineSettingsView.h"
#include "ui/settings/store/TessavineSettingsStore.h"

#include "engine/BrowserKind.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Appearance.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Runs once for each appearance the suite is instantiated with. The appearance comes from the base
// class, so the states below only choose a tab and the stored settings.
class SettingsScreenshotTest : public AppearanceTest
{
protected:
    // Handles pending events first, so that layout and updates queued by showing the view are done
    // before it is rendered. The state ends the file name: "app-defaults" gives
    // "settings-app-defaults".
    void save(QWidget* widget, const QString& state)
    {
        QCoreApplication::processEvents();
        saveSchemeScreenshot(renderedAtDoubleScale(widget), u"settings-"_s + state);
    }
};

struct State
{
    const char* name;
    SettingsTab tab;
    std::function<void()> prepare;
};

TEST_P(SettingsScreenshotTest, SavesEachStateOfBothTabs)
{
    const QString longFolder = TestEnvironment::home() +
                               u"/Documents/Projects/Client Work/2026/Web Applications for the Team/Output"_s;
    const State states[] = {
        {"app-defaults", SettingsTab::appDefaults,
         [] {
         }},
        {"app-defaults-incognito", SettingsTab::appDefaults,
         [] {
             UserDefaults::standard().setBool(u"defaultIncognitoMode"_s, true);
             UserDefaults::standard().setBool(u"defaultTabbedApps"_s, true);
             UserDefaults::standard().setBool(u"automaticAppUpdates"_s, true);
             UserDefaults::standard().setString(u"defaultIconShape"_s, u"circle"_s);
         }},
        {"app-defaults-long-folder", SettingsTab::appDefaults,
         [longFolder] {
             UserDefaults::standard().setString(u"applicationsPath"_s, longFolder);
         }},
        {"browsers-some-missing", SettingsTab::browsers,
         [] {
         }},
        {"browsers-configured", SettingsTab::browsers,
         [] {
             UserDefaults::standard().setString(
                 u"operaPath"_s,
                 u"/home/me/Applications/Opera Developer.app/Contents/MacOS/opera-developer"_s);
         }},
    };
    // These four count as installed whatever the machine has, so the pictures come out alike
    // everywhere. The Browsers tab shows the other kinds as missing.
    const QSet<QString> installed{BrowserType(BrowserType::chrome).standardBundlePath(),
                                  BrowserType(BrowserType::brave).standardBundlePath(),
                                  BrowserType(BrowserType::chromium).standardBundlePath(),
                                  BrowserType(BrowserType::opera).standardBundlePath()};
    // The probe is not handed to the view; it works by existing, so it has to live through the
    // whole loop. It refers to the set above, which therefore has to outlive it.
    TessavineSettingsStore::InstalledProbe probe(
        [&installed](const QString& path) { return installed.contains(path); });
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        // Clears what the previous state stored. The state's own settings have to be written after
        // this and before the view is made, so that the view starts from them.
        TestEnvironment::resetHome();
        state.prepare();
        TessavineSettingsView view(state.tab);
        view.resize(state.tab == SettingsTab::browsers ? QSize(760, 760) : QSize(700, 640));
        view.show();
        save(&view, QString::fromLatin1(state.name));
    }
}

INSTANTIATE_APPEARANCE_TEST_SUITE_P(SettingsScreenshotTest);

} // namespace
