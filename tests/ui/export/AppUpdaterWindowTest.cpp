// The batch update window: its states over real apps, a batch started by its button and a
// window closed while the batch runs, and its pictures, light and dark.

#include "ExportTestSupport.h"
#include "ProgramMenuBars.h"
#include "TestMainBundle.h"
#include "tests/ui/kit/KitTestSupport.h"

#include "ui/export/AppRowView.h"
#include "ui/export/AppUpdaterHostingController.h"
#include "ui/export/AppUpdaterView.h"
#include "ui/export/LazyRowList.h"

#include "ui/kit/SystemStyleButton.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

/// Holds each app of a batch in its pause until the test lets it go; lets everything go
/// when it ends, so no batch outlives a failed test.
class PauseGate final
{
public:
    ~PauseGate() { m_state->release(1000); }

    AppUpdaterStore::Pause pause()
    {
        return [state = m_state, entered = m_entered](std::chrono::milliseconds) {
            ++*entered;
            state->acquire();
        };
    }
    void letGo(int apps) { m_state->release(apps); }
    /// Waits until the batch rests in the pause after its nth app, and what it sent the main
    /// thread before has arrived.
    bool waitForPause(int n) const
    {
        const bool reached =
            TestEnvironment::processEventsUntil([this, n] { return m_entered->load() >= n; });
        QCoreApplication::processEvents();
        return reached;
    }

private:
    std::shared_ptr<QSemaphore> m_state = std::make_shared<QSemaphore>();
    std::shared_ptr<std::atomic<int>> m_entered = std::make_shared<std::atomic<int>>(0);
};

class AppUpdaterWindowTest : public ExportFixture
{
protected:
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == AppUpdaterHostingController::WindowObjectName)
                widget->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// Opens a window and waits for its list.
    static AppUpdaterView* openWindow()
    {
        AppUpdaterHostingController* window = AppUpdaterHostingController::showAppUpdater();
        AppUpdaterView* view = window->rootView();
        EXPECT_TRUE(TestEnvironment::processEventsUntil([view] { return !view->store().isLoading(); }));
        return view;
    }

    // Windows are shown with the menu bar the program gives them.
    ProgramMenuBars m_menuBars;

    static QStringList rowTexts(AppUpdaterView* view)
    {
        QStringList texts;
        for (QWidget* row : view->rowList()->builtRows()) {
            const AppUpdateInfo& app = static_cast<AppRowView*>(row)->app();
            texts << app.name + u" "_s + AppRowView::statusText(app.needsUpdate);
        }
        // The registry's order, which follows the random appIDs.
        texts.sort();
        return texts;
    }

    /// Mail, Notes and Post, made by the generator and made outdated; Post without its launcher.
    QStringList createOutdated()
    {
        QStringList bundles;
        for (const QString& name : {u"Mail"_s, u"Notes"_s, u"Post"_s}) {
            const QString bundle = createApp(name, u"https://%1.example.com/"_s.arg(name.toLower()));
            setVersion(bundle, u"1.0"_s);
            bundles << bundle;
        }
        EXPECT_TRUE(QFile::remove(bundles.at(2) + u"/Contents/Resources/script"_s));
        return bundles;
    }
};

// Until the background read ends the window says it is loading, not that there are no apps,
// and the running version is there from the start.
TEST_F(AppUpdaterWindowTest, WhileTheAppsAreReadItShowsLoadingAndTheVersionAtOnce)
{
    createOutdated();
    AppUpdaterHostingController* window = AppUpdaterHostingController::showAppUpdater();
    AppUpdaterView* view = window->rootView();
    const QString versionLine =
        u"Current Tessavine version: "_s + QString::fromLatin1(TestMainBundle::Version);
    EXPECT_EQ(view->state(), AppUpdaterView::State::loading);
    EXPECT_EQ(view->versionLine()->text(), versionLine);
    auto* loading = view->findChild<QWidget*>(u"loadingState"_s);
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->isVisible());
    EXPECT_FALSE(view->findChild<QWidget*>(u"emptyState"_s)->isVisible());

    ASSERT_TRUE(TestEnvironment::processEventsUntil([view] { return !view->store().isLoading(); }));
    EXPECT_EQ(view->state(), AppUpdaterView::State::list);
    EXPECT_EQ(view->versionLine()->text(), versionLine);
}

TEST_F(AppUpdaterWindowTest, UpdateAllRebuildsAndTheListShowsEachResult)
{
    createOutdated();
    AppUpdaterView* view = openWindow();
    QWidget* window = view->window();
    EXPECT_EQ(window->windowTitle(), u"App Updater"_s);
    EXPECT_GE(window->width(), 500);
    EXPECT_GE(window->height(), 400);
    EXPECT_EQ(view->versionLine()->text(),
              u"Current Tessavine version: "_s + QString::fromLatin1(TestMainBundle::Version));
    ASSERT_EQ(view->state(), AppUpdaterView::State::list);
    EXPECT_EQ(rowTexts(view), (QStringList{u"Mail.app Needs Update"_s, u"Notes.app Needs Update"_s,
                                           u"Post.app Needs Update"_s}));
    ASSERT_TRUE(view->updateAllButton()->isVisible());
    EXPECT_EQ(view->updateAllButton()->text(), u"Update All 3 Apps"_s);
    EXPECT_FALSE(view->upToDateLine()->isVisible());

    PauseGate gate;
    view->store().setPause(gate.pause());
    AlertRecorder alerts;
    QTest::mouseClick(view->updateAllButton(), Qt::LeftButton);
    ASSERT_EQ(view->state(), AppUpdaterView::State::updating);
    ASSERT_TRUE(gate.waitForPause(1));
    const QString first = view->store().apps().first().name;
    EXPECT_EQ(view->updatingLine()->text(), u"Updating "_s + first);
    // Post cannot be rebuilt.
    EXPECT_EQ(view->progressLine()->text(),
              first == u"Post.app"_s ? u"0 of 3 apps updated"_s : u"1 of 3 apps updated"_s);
    EXPECT_EQ(view->progressBar()->value(), 0);
    gate.letGo(3);
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&alerts] { return !alerts.alerts().isEmpty(); }, 60000));
    EXPECT_EQ(alerts.alerts().at(0).informativeText, u"Successfully updated 2 out of 3 app(s)."_s);
    ASSERT_TRUE(TestEnvironment::processEventsUntil(
        [view] { return view->updateAllButton()->text() == u"Update All 1 App"_s; }));
    EXPECT_EQ(view->state(), AppUpdaterView::State::list);
    EXPECT_EQ(rowTexts(view),
              (QStringList{u"Mail.app Up to Date"_s, u"Notes.app Up to Date"_s, u"Post.app Needs Update"_s}));
}

TEST_F(AppUpdaterWindowTest, DoneDuringABatchClosesTheWindowAndTheSummaryStillComes)
{
    createOutdated();
    AppUpdaterView* view = openWindow();
    const QPointer<QWidget> window(view->window());
    PauseGate gate;
    view->store().setPause(gate.pause());
    AlertRecorder alerts;
    QTest::mouseClick(view->updateAllButton(), Qt::LeftButton);
    ASSERT_TRUE(gate.waitForPause(1));

    QTest::mouseClick(view->doneButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "closed and freed";
    gate.letGo(3);
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&alerts] { return !alerts.alerts().isEmpty(); }, 60000));
    EXPECT_EQ(alerts.alerts().at(0).messageText, u"Update Complete"_s);
    EXPECT_EQ(alerts.alerts().at(0).informativeText, u"Successfully updated 2 out of 3 app(s)."_s);
}

class AppUpdaterScreenshotTest : public InBothAppearances<AppUpdaterWindowTest>
{
protected:
    void save(QWidget* window, const QString& state)
    {
        QCoreApplication::processEvents();
        saveSchemeScreenshot(window->grab().toImage(), u"updater-"_s + state);
    }
};

TEST_P(AppUpdaterScreenshotTest, SavesEveryState)
{
    AppUpdaterView* loading = AppUpdaterHostingController::showAppUpdater()->rootView();
    EXPECT_EQ(loading->state(), AppUpdaterView::State::loading);
    // Taken before the event loop could bring the list; the menu bar the program added is
    // shown as the queued call the layout posted would show it.
    if (auto* menuBar = loading->window()->findChild<QMenuBar*>())
        menuBar->show();
    loading->window()->layout()->activate();
    saveSchemeScreenshot(loading->window()->grab().toImage(), u"updater-loading"_s);
    loading->window()->close();

    AppUpdaterView* empty = openWindow();
    EXPECT_EQ(empty->state(), AppUpdaterView::State::empty);
    save(empty->window(), u"empty"_s);
    empty->window()->close();

    createApp(u"Calendar"_s, u"https://cal.example.com/"_s);
    AppUpdaterView* allCurrent = openWindow();
    EXPECT_TRUE(allCurrent->upToDateLine()->isVisible());
    EXPECT_FALSE(allCurrent->updateAllButton()->isVisible());
    save(allCurrent->window(), u"all-current"_s);
    allCurrent->window()->close();

    createOutdated();
    AppUpdaterView* view = openWindow();
    save(view->window(), u"list"_s);

    PauseGate gate;
    view->store().setPause(gate.pause());
    view->store().setUpdater([](const QString&) { return true; });
    AlertRecorder alerts;
    QTest::mouseClick(view->updateAllButton(), Qt::LeftButton);
    gate.letGo(1);
    ASSERT_TRUE(gate.waitForPause(2));
    save(view->window(), u"updating"_s);
    gate.letGo(2);
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&alerts] { return !alerts.alerts().isEmpty(); }));
}

INSTANTIATE_APPEARANCE_TEST_SUITE_P(AppUpdaterScreenshotTest);

} // namespace
