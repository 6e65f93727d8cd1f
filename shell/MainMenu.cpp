/*
 * Builds the whole menu tree once in the constructor, under a root QMenu that owns it, and
 * afterwards changes only the visibility of its items. Titles are kept as English source text and
 * translated as the items are made, while action() looks items up by object name, whatever the
 * language. Both functions that hide or show particular items finish with hideEmptyMenus(), which
 * keeps each top-level menu in step with its contents.
 */
#include "shell/MainMenu.h"

#include "platform/core/Log.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

using namespace Qt::StringLiterals;

namespace {

// Must equal the literal context in the QT_TRANSLATE_NOOP marks; otherwise the lookup finds
// nothing and translate() returns the English source text.
constexpr const char* Context = "MainMenu";

// The constructor pairs these by index with DebugActions, so a title added here needs an action
// name at the same position there.
const char* const DebugTitleTexts[] = {
    QT_TRANSLATE_NOOP("MainMenu", "Test SwiftUI App Creation"),
    QT_TRANSLATE_NOOP("MainMenu", "Test SwiftUI Wizard"),
    QT_TRANSLATE_NOOP("MainMenu", "Show SwiftUI Homescreen"),
    QT_TRANSLATE_NOOP("MainMenu", "Debug Dock Pinning Help Text"),
};

// The actions of the debug items, in the order of their titles.
const QString DebugActions[] = {u"testSwiftUIAppCreation"_s, u"testSwiftUIWizard"_s,
                                u"showSwiftUIHomescreen"_s, u"debugDockPinningHelpText"_s};

// True when the menu shows no item but separators (or nothing at all).
bool showsNoItem(const QMenu* menu)
{
    // A submenu counts through its own action, so a visible submenu keeps its parent shown
    // whatever it holds.
    for (const QAction* item : menu->actions()) {
        if (item->isVisible() && !item->isSeparator())
            return false;
    }
    return true;
}

QString translated(const char* text)
{
    return QCoreApplication::translate(Context, text);
}

} // namespace

const QStringList MainMenu::DebugTitles = [] {
    QStringList titles;
    for (const char* text : DebugTitleTexts)
        titles << QString::fromUtf8(text);
    return titles;
}();

// Built at static initialisation, so the titles stay source text until the constructor passes them
// to addItem().
const QList<MainMenu::ClassicWindowItem> MainMenu::ClassicWindowItems = {
    {u"showClassicAboutWindow"_s, QT_TRANSLATE_NOOP("MainMenu", "Classic About Window")},
    {u"showGoogleCompatibilityInfo"_s, QT_TRANSLATE_NOOP("MainMenu", "Google Chrome Compatibility…")},
    {u"showFirstAppWindow"_s, QT_TRANSLATE_NOOP("MainMenu", "First App Window")},
    {u"showAppUpdater"_s, QT_TRANSLATE_NOOP("MainMenu", "Show App Updater")},
    {u"showClassicNewApp"_s, QT_TRANSLATE_NOOP("MainMenu", "New App…")},
    {u"showClassicEditApp"_s, QT_TRANSLATE_NOOP("MainMenu", "Edit App…")},
    {u"showClassicEditAppController"_s, QT_TRANSLATE_NOOP("MainMenu", "Edit Name, Address and Icon…")},
    {u"showBulkCreator"_s, QT_TRANSLATE_NOOP("MainMenu", "New Apps in Bulk…")},
    {u"showClassicExportList"_s, QT_TRANSLATE_NOOP("MainMenu", "Classic Export List")},
    {u"showExtensionChooser"_s, QT_TRANSLATE_NOOP("MainMenu", "Extension Chooser")},
    {u"showCatalogueTiles"_s, QT_TRANSLATE_NOOP("MainMenu", "Catalogue and Grid Tiles")},
    {u"showOnePageForm"_s, QT_TRANSLATE_NOOP("MainMenu", "One-Page Form")},
};

MainMenu::MainMenu(QObject* parent) : QObject(parent), m_root(std::make_unique<QMenu>())
{
    QMenu* application = addMenu(QT_TRANSLATE_NOOP("MainMenu", "Tessavine X"));
    addItem(application, u"about"_s, QT_TRANSLATE_NOOP("MainMenu", "About Tessavine X"));
    addItem(application, u"checkForUpdates"_s, QT_TRANSLATE_NOOP("MainMenu", "Check for Updates…"));
    application->addSeparator();
    addItem(application, u"preferences"_s, QT_TRANSLATE_NOOP("MainMenu", "Settings…"))
        ->setShortcut(QKeySequence::Preferences);
    application->addSeparator();
    addItem(application, u"userShareEmail"_s, QT_TRANSLATE_NOOP("MainMenu", "Share Tessavine by Email…"));
    addItem(application, u"itemFeedback"_s, QT_TRANSLATE_NOOP("MainMenu", "Send Feedback…"));
    addItem(application, u"cleanItem"_s, QT_TRANSLATE_NOOP("MainMenu", "Reset Email Prompt"));
    addItem(application, u"cleanCheckIn"_s, QT_TRANSLATE_NOOP("MainMenu", "Reset Check-In"));
    addItem(application, u"cleanSetup"_s, QT_TRANSLATE_NOOP("MainMenu", "Reset Setup"));
    application->addSeparator();
    QAction* quit = addItem(application, u"quit"_s, QT_TRANSLATE_NOOP("MainMenu", "Quit Tessavine X"));
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);

    QMenu* file = addMenu(QT_TRANSLATE_NOOP("MainMenu", "File"));
    addItem(file, u"importAction"_s, QT_TRANSLATE_NOOP("MainMenu", "Import App Configurations…"));
    addItem(file, u"exportAction"_s, QT_TRANSLATE_NOOP("MainMenu", "Export App Configurations…"));

    QMenu* apps = addMenu(QT_TRANSLATE_NOOP("MainMenu", "Apps"));
    addItem(apps, u"updater"_s, QT_TRANSLATE_NOOP("MainMenu", "Update Apps…"));
    addItem(apps, u"checkAutomaticUpdates"_s, QT_TRANSLATE_NOOP("MainMenu", "Check for App Updates Now"));
    addItem(apps, u"checkOutdatedApps"_s, QT_TRANSLATE_NOOP("MainMenu", "Show Outdated Apps"));
    addItem(apps, u"resetAutoUpdateTimer"_s, QT_TRANSLATE_NOOP("MainMenu", "Reset Automatic Update Timer"));

    QMenu* debug = addMenu(QT_TRANSLATE_NOOP("MainMenu", "Debug"));
    for (qsizetype index = 0; index < DebugTitles.size(); ++index)
        addItem(debug, DebugActions[index], DebugTitleTexts[index]);
    m_classicWindows = debug->addMenu(translated(QT_TRANSLATE_NOOP("MainMenu", "Classic Windows")));
    m_classicWindows->menuAction()->setObjectName(u"classicWindows"_s);
    for (const ClassicWindowItem& item : ClassicWindowItems)
        addItem(m_classicWindows, item.objectName, item.title);
    // Needs m_classicWindows set and the menus filled, as it ends in hideEmptyMenus(). Debug
    // itself stays visible here because its four direct items still show.
    setClassicWindowsShown(false);
}

// Defined here, where QMenu is a complete type, as the unique_ptr member needs to delete it.
MainMenu::~MainMenu() = default;

QMenu* MainMenu::addMenu(const char* title)
{
    // QMenu::addMenu(QMenu*) takes no ownership, so the root is made the parent and deletes the
    // menu with itself.
    auto* menu = new QMenu(translated(title), m_root.get());
    m_root->addMenu(menu);
    return menu;
}

QAction* MainMenu::addItem(QMenu* menu, const QString& objectName, const char* title)
{
    QAction* action = menu->addAction(translated(title));
    action->setObjectName(objectName);
    return action;
}

QAction* MainMenu::action(const QString& objectName) const
{
    // findChild() searches recursively: actions are children of their menus, and those descend
    // from the root, so items inside Classic Windows are found too.
    return m_root->findChild<QAction*>(objectName);
}

void MainMenu::hideDebugMenuItems()
{
    // The items carry translated titles, so both forms are matched: four source titles plus four
    // translations make eight entries. Without the second half, an item whose translation differs
    // from its source text would stay visible.
    QStringList titles = DebugTitles;
    for (const QString& title : DebugTitles)
        titles << translated(title.toUtf8().constData());
    for (QAction* topLevel : m_root->actions()) {
        if (!topLevel->menu())
            continue;
        for (QAction* item : topLevel->menu()->actions()) {
            if (!titles.contains(item->text()))
                continue;
            item->setVisible(false);
            Log::nslog(u"Hidden debug menu item: %1"_s.arg(item->text()));
        }
    }
    // While Classic Windows is hidden, losing the four debug items leaves Debug with nothing to
    // show, so Debug disappears too; a later setClassicWindowsShown(true) brings it back.
    hideEmptyMenus();
}

void MainMenu::setClassicWindowsShown(bool shown)
{
    m_classicWindows->menuAction()->setVisible(shown);
    hideEmptyMenus();
}

void MainMenu::hideEmptyMenus()
{
    for (QAction* topLevel : m_root->actions()) {
        if (topLevel->menu())
            topLevel->setVisible(!showsNoItem(topLevel->menu()));
    }
}

QMenuBar* MainMenu::makeMenuBar(QWidget* parent) const
{
    auto* bar = new QMenuBar(parent);
    bar->setObjectName(u"mainMenuBar"_s);
    // The bar shares these QAction objects and does not own them; the bar itself belongs to
    // parent, or to the caller when parent is null.
    bar->addActions(m_root->actions());
    return bar;
}
