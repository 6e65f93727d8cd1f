/*
 * Turns clicks on a tile's buttons into notifications that carry the tile's entry, and leaves the
 * work to their observers. Launch, uninstall, configure and customize post at once. Install and
 * duplicate first open a browser menu, whose chosen row comes back through a member function
 * pointer and ends in selectBrowser(), which stores the browser's token and then posts.
 */
#include "VKAppCatalogueViewItem.h"

#include "ClassicBrowsers.h"

#include "engine/BrowserKind.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"

#include <QMenu>
#include <QPushButton>

using namespace Qt::StringLiterals;

const QString VKAppCatalogueViewItem::AppWillLaunch = u"AppWillLaunch"_s;
const QString VKAppCatalogueViewItem::AppWillUninstall = u"AppWillUninstall"_s;
const QString VKAppCatalogueViewItem::AppWillConfigure = u"AppWillConfigure"_s;
const QString VKAppCatalogueViewItem::AppWillCustomizeInstall = u"AppWillCustomizeInstall"_s;
const QString VKAppCatalogueViewItem::AppWillInstall = u"AppWillInstall"_s;
const QString VKAppCatalogueViewItem::AppWillDuplicate = u"AppWillDuplicate"_s;
const QString VKAppCatalogueViewItem::SelectedBrowserKey = u"SELECTED_BROWSER"_s;

namespace {

constexpr QSize MenuIconSize(16, 16);

} // namespace

VKAppCatalogueViewItem::VKAppCatalogueViewItem(QWidget* parent) : ClassicTileItem(parent)
{
    setObjectName(u"VKAppCatalogueViewItem"_s);
    connect(addAction(u"launch"_s, tr("Launch")), &QPushButton::clicked, this,
            &VKAppCatalogueViewItem::launch);
    QPushButton* installButton = addAction(u"install"_s, tr("Install"));
    // clicked() passes only a bool, so the lambda supplies the button under which the menu has to
    // open.
    connect(installButton, &QPushButton::clicked, this, [this, installButton] { install(installButton); });
    QPushButton* duplicateButton = addAction(u"duplicate"_s, tr("Duplicate"));
    connect(duplicateButton, &QPushButton::clicked, this,
            [this, duplicateButton] { duplicate(duplicateButton); });
    connect(addAction(u"configure"_s, tr("Configure")), &QPushButton::clicked, this,
            &VKAppCatalogueViewItem::configure);
    connect(addAction(u"customezeInstall"_s, tr("Customize")), &QPushButton::clicked, this,
            &VKAppCatalogueViewItem::customezeInstall);
    connect(addAction(u"uninstall"_s, tr("Uninstall")), &QPushButton::clicked, this,
            &VKAppCatalogueViewItem::uninstall);
}

void VKAppCatalogueViewItem::setRepresentedObject(VKEditorItemPtr entry)
{
    m_representedObject = std::move(entry);
    // Without an entry, or with an entry that has no app, the tile is given an empty picture and
    // title.
    const VKBulkAppPtr app = m_representedObject ? m_representedObject->appItem() : VKBulkAppPtr();
    showRecord(app ? app->appIcon().largestRepresentation() : QImage(), app ? app->appName() : QString());
}

void VKAppCatalogueViewItem::post(const QString& name) const
{
    // A tile without an entry still posts, with an invalid QVariant as the object, so observers
    // have to allow for that.
    const QVariant object = m_representedObject ? QVariant::fromValue(m_representedObject) : QVariant();
    NotificationCenter::defaultCenter().post(name, object);
}

void VKAppCatalogueViewItem::launch()
{
    post(AppWillLaunch);
}

void VKAppCatalogueViewItem::uninstall()
{
    post(AppWillUninstall);
}

void VKAppCatalogueViewItem::configure()
{
    post(AppWillConfigure);
}

void VKAppCatalogueViewItem::customezeInstall()
{
    post(AppWillCustomizeInstall);
}

void VKAppCatalogueViewItem::install(QPushButton* sender)
{
    showBrowserMenuOnButton(sender, &VKAppCatalogueViewItem::selectInstallBrowser);
}

void VKAppCatalogueViewItem::duplicate(QPushButton* sender)
{
    showBrowserMenuOnButton(sender, &VKAppCatalogueViewItem::selectDuplicateBrowser);
}

void VKAppCatalogueViewItem::showBrowserMenuOnButton(QPushButton* button, BrowserAction callack)
{
    if (!button)
        return;
    // At most one menu exists at a time. A menu that has closed and deleted itself has already set
    // the QPointer to null, and deleting null does nothing.
    delete m_browserMenu;
    m_browserMenu = new QMenu(this);
    m_browserMenu->setObjectName(u"browserMenu"_s);
    m_browserMenu->setAttribute(Qt::WA_DeleteOnClose);
    m_browserMenu->setWindowTitle(tr("Browser"));
    const QString selected = classicPreferredBrowserToken();
    for (const ClassicBrowser& browser : classicBrowsers()) {
        // If the remembered browser is not installed it gets no row, so no row is checked.
        if (!isClassicBrowserInstalled(browser.token))
            continue;
        QAction* row = m_browserMenu->addAction(QIcon(classicBrowserImage(browser.token, MenuIconSize)),
                                                browser.displayTitle());
        row->setCheckable(true);
        // The check mark only shows the remembered choice; picking the checked row again triggers
        // the action like any other row.
        row->setChecked(browser.token == selected);
        row->setData(browser.token);
        // The member pointer lets one menu serve both actions: install() passes
        // selectInstallBrowser, duplicate() passes selectDuplicateBrowser.
        connect(row, &QAction::triggered, this, [this, row, callack] { (this->*callack)(row); });
    }
    m_browserMenu->setMinimumWidth(button->width());
    // Opens below the button, left edges aligned: for a button 30 high the menu starts at y = 34
    // in the button's coordinates. popup() returns at once, so the choice arrives later through
    // triggered().
    m_browserMenu->popup(button->mapToGlobal(QPoint(0, button->height() + MenuGap)));
}

void VKAppCatalogueViewItem::selectInstallBrowser(QAction* sender)
{
    selectBrowser(sender, AppWillInstall);
}

void VKAppCatalogueViewItem::selectDuplicateBrowser(QAction* sender)
{
    selectBrowser(sender, AppWillDuplicate);
}

void VKAppCatalogueViewItem::selectBrowser(QAction* sender, const QString& notification)
{
    if (!sender)
        return;
    // Copied out first: the row belongs to a menu that deletes itself on closing, and nothing
    // after this line touches the row.
    const QString token = sender->data().toString();
    // Saved before the post, because the notification carries only the entry; an observer that
    // reads the browser from the defaults finds the new choice there.
    UserDefaults::standard().setString(SelectedBrowserKey, token);
    post(notification);
    // These browsers ignore the app's own extension: say so once the choice is made.
    if (BrowserKinds::forToken(token).ignoresOwnExtension) {
        Alert alert;
        alert.style = Alert::Style::Informational;
        alert.messageText = tr("Google Chrome Compatibility");
        alert.informativeText = BrowserKinds::extensionNotice();
        alert.addButtonWithTitle(tr("OK"));
        alert.runModal();
    }
}
