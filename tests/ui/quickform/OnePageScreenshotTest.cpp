// Saves pictures of the one-page form with its menu bar (new, errors, multi-tab, creating,
// another browser with the notice, at its minimum size), its browser sheet (nothing installed,
// some installed) and its tab sheet (tabs, empty), light and dark, to build/screenshots/ for
// people to look at.
#include "OnePageTestSupport.h"

#include "ui/quickform/AppCreationHostingController.h"
#include "ui/quickform/SwiftUIIntegration.h"

#include "shell/MainMenu.h"
#include "shell/WindowMenuBars.h"

#include "platform/core/OneShotTimer.h"

#include <QDir>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

// Every test in this suite runs once for each appearance, and the scheme's name in the file name
// keeps the pictures of the runs apart.
class OnePageScreenshotTest : public AppearanceTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, so whatever it sets up for the appearance is there before the
        // window is built.
        AppearanceTest::SetUp();
        QDir().mkpath(TestEnvironment::screenshotFolder());
        // The window as the program shows it: with the menu bar the application gives it.
        m_menuBars = std::make_unique<WindowMenuBars>(m_menu);
        m_window = SwiftUIIntegration::shared().showAppCreationWindow();
        m_form = m_window->findChild<AppCreationView*>();
        settleForm();
    }
    // The order mirrors the set-up: the windows close and their deletions run while the menu bars
    // still exist, then the menu bars go, and the base class comes last.
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
        settleForm();
        m_menuBars.reset();
        AppearanceTest::TearDown();
    }

    // The file name joins the state and the scheme, so the state "new" gives "onepage-new-", the
    // scheme's name and ".png". A failed assertion ends only this call, and the test goes on to
    // its next picture.
    void save(QWidget* widget, const QString& state) const
    {
        const QImage image = widget->grab().toImage();
        ASSERT_FALSE(image.isNull());
        const QString file =
            TestEnvironment::screenshotFolder() + u"/onepage-"_s + state + u"-"_s + schemeName() + u".png"_s;
        ASSERT_TRUE(image.save(file)) << file.toStdString();
    }

    /// The window and the whole scrolled page.
    void saveForm(const QString& state) const
    {
        save(m_window, state);
        // The scroll area's inner widget is grabbed directly, so its picture shows the page at
        // full height, including what the window would have scrolled out of sight.
        save(m_form->scrollArea()->widget(), state + u"-page"_s);
    }

    // Declared before the menu bars that are built from it, so it outlives them.
    MainMenu m_menu;
    std::unique_ptr<WindowMenuBars> m_menuBars;
    QWidget* m_window = nullptr;
    AppCreationView* m_form = nullptr;
};

TEST_P(OnePageScreenshotTest, FormStates)
{
    // On manual time the creation below stands still while its picture is taken.
    ManualTimers clock;
    ASSERT_NE(m_form, nullptr);
    AppCreationStore& store = m_form->store();
    saveForm(u"new"_s);

    // The errors as the live check shows them.
    store.setAppName(u"Mail/Box"_s);
    store.setAppURL(u"https://"_s);
    // The checks queued by the two new values run first. The errors are set after them, so the
    // picture shows this list.
    QCoreApplication::processEvents();
    store.setValidationErrors({ValidationError::invalidAppName, ValidationError::invalidURL});
    saveForm(u"errors"_s);
    settleForm();

    store.setAppName(u"Mail Box"_s);
    store.setAppURL(u"https://mail.example.com"_s);
    store.setSelectedBrowser(BrowserType::chromium);
    // Incognito also turns tabbed on, which makes the tab card part of the picture. Two added tabs
    // bring its count to three.
    store.setEnableIncognito(true);
    store.addTab();
    store.addTab();
    settleForm();
    saveForm(u"multitab"_s);

    store.createApp();
    // Ten intervals of 50 put the bar at 500, so the picture shows a creation in progress.
    clock.advance(10 * AppCreationStore::ProgressInterval);
    settleForm();
    save(m_window, u"creating"_s);
    // Ends the creation and empties the form, so that the next picture shows the notice and no
    // progress.
    store.resetForm();

    store.setSelectedBrowser(BrowserType::canary);
    settleForm();
    saveForm(u"warning"_s);
}

TEST_P(OnePageScreenshotTest, AtItsMinimumSize)
{
    m_form->store().setAppName(u"Mail Box"_s);
    m_form->store().setAppURL(u"https://mail.example.com"_s);
    m_window->resize(1, 1);
    settleForm();
    // Asserted before saving, so that no picture of another size is stored as the minimum.
    ASSERT_EQ(m_window->size(), m_window->minimumSize());
    save(m_window, u"minimum"_s);
}

TEST_P(OnePageScreenshotTest, BrowserSheet)
{
    {
        // The block ends this probe before the second one is made, and the sheet is closed and
        // settled inside it. The next opening therefore builds a new sheet from the new set of
        // browsers.
        BrowserSelectionSheet::InstalledProbe probe(installedOnly({}));
        m_form->setShowingBrowserSelection(true);
        settleForm();
        save(m_form->browserSheet()->dialog(), u"browsers-missing"_s);
        m_form->setShowingBrowserSelection(false);
        settleForm();
    }
    BrowserSelectionSheet::InstalledProbe probe(installedOnly({BrowserType::chromium, BrowserType::brave}));
    m_form->store().setSelectedBrowser(BrowserType::chromium);
    m_form->setShowingBrowserSelection(true);
    settleForm();
    save(m_form->browserSheet()->dialog(), u"browsers"_s);
}

TEST_P(OnePageScreenshotTest, TabSheet)
{
    AppCreationStore& store = m_form->store();
    // The third address is left empty so that the picture also shows a row with its placeholder.
    setTabURLs(store, {u"https://mail.example.com"_s, u"https://calendar.example.com"_s, QString()});
    store.setShowingTabConfiguration(true);
    settleForm();
    save(m_form->tabSheet()->dialog(), u"tabs"_s);
    // The list is emptied while the sheet is open, so the same sheet has to change over to its
    // empty state.
    store.setTabs({});
    settleForm();
    save(m_form->tabSheet()->dialog(), u"tabs-empty"_s);
}

// Parameterised tests run only when their suite is instantiated, so without this line no picture
// would be made.
INSTANTIATE_APPEARANCE_TEST_SUITE_P(OnePageScreenshotTest);

} // namespace
