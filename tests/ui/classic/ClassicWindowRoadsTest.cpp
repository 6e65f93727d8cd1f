// Debug ▸ "Classic Windows" reaches the export list, the extension chooser and the tiles:
// each item runs its entry point, filled as the application fills it, and the window opens.
// Every classic window that starts a new app starts it on an installed browser.

#include "TestEnvironment.h"
#include "TestMainBundle.h"

#include "ui/classic/ClassicBrowsers.h"
#include "ui/classic/ClassicEntryPoints.h"
#include "ui/classic/ClassicPageHost.h"
#include "ui/classic/ClassicTilesWindow.h"
#include "ui/classic/VKAppCatalogueViewItem.h"
#include "ui/classic/VKAppEditor.h"
#include "ui/classic/VKAppEditorWindows.h"
#include "ui/classic/VKBulkCreatorController.h"
#include "ui/classic/VKChooseExtentionsController.h"
#include "ui/classic/VKExporterController.h"

#include "shell/MainMenu.h"
#include "shell/ShellEntryPoints.h"
#include "shell/VKAppDelegate.h"

#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"

#include "platform/core/UserDefaults.h"

#include "platform/gui/Alert.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

template <typename Window> Window* openWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<Window*>(window); found && found->isVisible())
            return found;
    }
    return nullptr;
}

TEST(ClassicWindowRoadsTest, TheDebugItemsOpenTheListTheChooserAndTheTiles)
{
    TestEnvironment::resetHome();
    // The chooser finds no browser data here: it has no profile to offer, which it says on its
    // own pages, not in an alert.
    AlertRecorder alerts;
    ApplicationManager::sharedManager().setProfiles(std::nullopt);
    const ShellEntryPoints previous = ShellEntryPoints::shared();
    ClassicEntryPoints::install(ShellEntryPoints::shared());
    VKAppDelegate delegate;

    // The export list is modal: it is looked at, and closed, from inside its loop.
    QString modalTitle;
    QTimer::singleShot(0, [&modalTitle] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        ASSERT_NE(modal->findChild<VKExporterController*>(), nullptr);
        modalTitle = modal->windowTitle();
        modal->close();
    });
    delegate.mainMenu().action(u"showClassicExportList"_s)->trigger();
    EXPECT_EQ(modalTitle, u"Export Apps"_s);

    delegate.mainMenu().action(u"showExtensionChooser"_s)->trigger();
    ClassicPageHost* chooserWindow = openWindow<ClassicPageHost>();
    ASSERT_NE(chooserWindow, nullptr);
    EXPECT_NE(qobject_cast<VKChooseExtentionsController*>(chooserWindow->page()), nullptr);
    EXPECT_EQ(chooserWindow->windowTitle(), u"Customize"_s);
    chooserWindow->close();

    delegate.mainMenu().action(u"showCatalogueTiles"_s)->trigger();
    ClassicTilesWindow* tiles = openWindow<ClassicTilesWindow>();
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->windowTitle(), u"Catalogue and Grid Tiles"_s);
    tiles->close();

    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alerts.alerts().isEmpty()) << alerts.alerts().value(0).informativeText.toStdString();
    ShellEntryPoints::shared() = previous;
}

// The browser each window starts a new app on: the remembered one ("SELECTED_BROWSER") when it
// is installed, else the first installed one in the pickers' order. The catalogue tile's menu
// and the editor's panel list installed browsers only: the menu checks the one a new app
// would get, the panel chooses it for a record that has none.
TEST(ClassicWindowRoadsTest, EveryNewAppWindowStartsOnAnInstalledBrowser)
{
    struct Road
    {
        const char* name;
        std::function<QString()> preselected;
        bool listsInstalledOnly;
    };
    const Road roads[] = {
        {"New App…",
         [] {
             VKAppEditor* editor = VKAppEditorWindows::showNewApp();
             const QString token = editor->appEditorItem()->browser();
             EXPECT_EQ(editor->browserButton()->text(), classicBrowser(token)->displayTitle() + u"…"_s);
             editor->window()->close();
             return token;
         },
         false},
        {"the catalogue tile's Install menu",
         [] {
             ClassicTilesWindow tiles;
             tiles.show();
             tiles.catalogueItem()->findChild<QPushButton*>(u"install"_s)->click();
             QString checked;
             for (QAction* row : tiles.catalogueItem()->browserMenu()->actions())
                 if (row->isChecked())
                     checked += row->data().toString();
             return checked;
         },
         true},
        {"the editor's panel over a record without a browser",
         [] {
             VKAppEditor* editor = VKAppEditorWindows::showNewApp();
             editor->appEditorItem()->setBrowser(QString());
             editor->browserButton()->click();
             const QString token = editor->appEditorItem()->browser();
             editor->window()->close();
             return token;
         },
         true},
        {"the bulk creator",
         [] {
             ClassicPageHost* host = VKBulkCreatorController::showBulkCreator();
             const QString token =
                 qobject_cast<VKBulkCreatorController*>(host->page())->selectedBrowserToken();
             host->close();
             return token;
         },
         false},
    };
    struct Case
    {
        const char* what;
        QString remembered; // none when empty
        QStringList installed;
        QString expected;
    };
    const Case cases[] = {
        {"only Chromium", {}, {u"chromium"_s}, u"chromium"_s},
        {"nothing installed", {}, {}, u"chrome"_s},
        {"the remembered browser, installed", u"brave"_s, {u"brave"_s, u"chromium"_s}, u"brave"_s},
        {"the remembered browser, gone", u"chrome"_s, {u"edge"_s, u"chromium"_s}, u"edge"_s},
    };
    for (const Case& c : cases) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(c.what) + ", " + road.name);
            TestEnvironment::resetHome();
            TestMainBundle::install();
            TestMainBundle::installBrowsers();
            for (const BrowserKindInfo& kind : BrowserKinds::all())
                if (!c.installed.contains(kind.token))
                    ASSERT_TRUE(QFile::remove(kind.defaultExecutable()));
            if (!c.remembered.isEmpty())
                UserDefaults::standard().setString(u"SELECTED_BROWSER"_s, c.remembered);
            const bool nothingListed = road.listsInstalledOnly && c.installed.isEmpty();
            EXPECT_EQ(road.preselected().toStdString(),
                      (nothingListed ? QString() : c.expected).toStdString());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

} // namespace
