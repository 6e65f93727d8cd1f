// Debug ▸ "Classic Windows" reaches the export list, the extension chooser and the tiles:
// each item runs its entry point, filled as the application fills it, and the window opens.

#include "TestEnvironment.h"

#include "ui/classic/ClassicEntryPoints.h"
#include "ui/classic/ClassicPageHost.h"
#include "ui/classic/ClassicTilesWindow.h"
#include "ui/classic/VKChooseExtentionsController.h"
#include "ui/classic/VKExporterController.h"

#include "shell/MainMenu.h"
#include "shell/ShellEntryPoints.h"
#include "shell/VKAppDelegate.h"

#include "engine/ApplicationManager.h"

#include "platform/gui/Alert.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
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

} // namespace
