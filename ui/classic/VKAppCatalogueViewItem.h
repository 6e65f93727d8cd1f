#pragma once

#include "ClassicTileItem.h"

#include "engine/VKEditorItem.h"

#include <QMenu>
#include <QPointer>

class QAction;

class QPushButton;

/// One tile of the catalogue of suggested apps. Its buttons announce launch, install,
/// duplicate, uninstall, configure and custom install of its entry (the represented object)
/// to whoever observes them; install and duplicate first ask for the browser in a menu of
/// the browsers present on the machine, and remember the choice for new apps.
class VKAppCatalogueViewItem final : public ClassicTileItem
{
    Q_OBJECT

public:
    static const QString AppWillLaunch;           ///< "AppWillLaunch"
    static const QString AppWillUninstall;        ///< "AppWillUninstall"
    static const QString AppWillConfigure;        ///< "AppWillConfigure"
    static const QString AppWillCustomizeInstall; ///< "AppWillCustomizeInstall"
    static const QString AppWillInstall;          ///< "AppWillInstall"
    static const QString AppWillDuplicate;        ///< "AppWillDuplicate"
    static const QString SelectedBrowserKey;      ///< "SELECTED_BROWSER"
    /// The gap between a button and the menu that opens under it.
    static constexpr int MenuGap = 4;

    explicit VKAppCatalogueViewItem(QWidget* parent = nullptr);

    VKEditorItemPtr representedObject() const { return m_representedObject; }
    void setRepresentedObject(VKEditorItemPtr entry);

    // Actions; each posts its notification with the entry.
    void launch();
    void uninstall();
    void configure();
    void customezeInstall();
    /// Opens the browser menu under the button; a choice installs.
    void install(QPushButton* sender);
    /// Opens the browser menu under the button; a choice duplicates.
    void duplicate(QPushButton* sender);
    /// Remembers the chosen browser and posts "AppWillInstall".
    void selectInstallBrowser(QAction* sender);
    /// Remembers the chosen browser and posts "AppWillDuplicate".
    void selectDuplicateBrowser(QAction* sender);

    /// Pops up, under the button, one row per browser present on the machine (in the
    /// classic order), the remembered one checked; a chosen row goes to the action.
    using BrowserAction = void (VKAppCatalogueViewItem::*)(QAction*);
    void showBrowserMenuOnButton(QPushButton* button, BrowserAction callack);
    /// The menu last popped up; null when it is gone.
    QMenu* browserMenu() const { return m_browserMenu; }

private:
    void post(const QString& name) const;
    void selectBrowser(QAction* sender, const QString& notification);

    VKEditorItemPtr m_representedObject;
    QPointer<QMenu> m_browserMenu;
};
