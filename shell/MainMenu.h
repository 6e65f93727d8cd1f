#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

/// The application's menus, made in code: one root whose items are the top-level menus.
/// Every action has an object name (the delegate's outlet or action name) by which it is
/// found and wired. Windows show the menus through menu bars made by makeMenuBar(), so
/// hiding or disabling an item shows in every window.
class MainMenu final : public QObject
{
    Q_OBJECT

public:
    /// The four debug items that the launch hides: "Test SwiftUI App Creation",
    /// "Test SwiftUI Wizard", "Show SwiftUI Homescreen", "Debug Dock Pinning Help Text".
    static const QStringList DebugTitles;

    /// The items of Debug ▸ "Classic Windows": object name and untranslated title. Each opens
    /// one window that nothing else in the application opens.
    struct ClassicWindowItem
    {
        QString objectName;
        const char* title;
    };
    static const QList<ClassicWindowItem> ClassicWindowItems;

    explicit MainMenu(QObject* parent = nullptr);
    ~MainMenu() override;
    Q_DISABLE_COPY_MOVE(MainMenu)

    /// The root menu; its actions are the top-level menus.
    QMenu* root() const { return m_root.get(); }
    /// The item with that object name anywhere in the menus; null when there is none.
    QAction* action(const QString& objectName) const;

    /// Hides the items titled as one of DebugTitles that sit directly in a top-level menu
    /// (one level only), logging "Hidden debug menu item: <title>" for each.
    void hideDebugMenuItems();

    /// Shows or hides Debug ▸ "Classic Windows" (hidden until asked for).
    void setClassicWindowsShown(bool shown);

    /// Hides every menu whose items are all hidden, and shows the others again, so that an
    /// empty menu never shows in a menu bar.
    void hideEmptyMenus();

    /// A menu bar that shows the top-level menus, for a window.
    QMenuBar* makeMenuBar(QWidget* parent) const;

private:
    QMenu* addMenu(const char* title);
    QAction* addItem(QMenu* menu, const QString& objectName, const char* title);

    std::unique_ptr<QMenu> m_root;
    QMenu* m_classicWindows = nullptr;
};
