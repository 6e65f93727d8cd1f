/*
 * Announces clicks on a tile's Open, Edit and Delete buttons as notifications, with the tile's app
 * in the user info and no object. Setting the represented object keeps the app for those posts and
 * refreshes the picture and name shown. In the other direction, viewDidAppear() subscribes the
 * tile to selection changes, and didAppSelectionChange() reacts to those sent by others.
 */
#include "VKAppCollectionViewItem.h"

#include "platform/core/NotificationCenter.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

const QString VKAppCollectionViewItem::AppLaunchNotification = u"AppLaunchNotification"_s;
const QString VKAppCollectionViewItem::AppEditNotification = u"AppEditNotification"_s;
const QString VKAppCollectionViewItem::AppDeleteNotification = u"AppDeleteNotification"_s;
const QString VKAppCollectionViewItem::AppSelectionChange = u"AppSelectionChange"_s;

VKAppCollectionViewItem::VKAppCollectionViewItem(QWidget* parent) : ClassicTileItem(parent)
{
    setObjectName(u"VKAppCollectionViewItem"_s);
    connect(addAction(u"runApp"_s, tr("Open")), &QPushButton::clicked, this,
            &VKAppCollectionViewItem::runApp);
    connect(addAction(u"editApp"_s, tr("Edit")), &QPushButton::clicked, this,
            &VKAppCollectionViewItem::editApp);
    connect(addAction(u"deleteApp"_s, tr("Delete")), &QPushButton::clicked, this,
            &VKAppCollectionViewItem::deleteApp);
}

void VKAppCollectionViewItem::setRepresentedObject(VKAppItemPtr app)
{
    m_appItem = std::move(app);
    // A null app gives the tile an empty picture and name.
    showRecord(m_appItem ? m_appItem->appIcon().largestRepresentation() : QImage(),
               m_appItem ? m_appItem->name() : QString());
}

void VKAppCollectionViewItem::post(const QString& name) const
{
    // A tile without an app still announces the action, with no "app".
    QVariantMap userInfo;
    if (m_appItem)
        userInfo.insert(u"app"_s, QVariant::fromValue(m_appItem));
    NotificationCenter::defaultCenter().post(name, QVariant(), userInfo);
}

void VKAppCollectionViewItem::runApp()
{
    post(AppLaunchNotification);
}

void VKAppCollectionViewItem::editApp()
{
    post(AppEditNotification);
}

void VKAppCollectionViewItem::deleteApp()
{
    post(AppDeleteNotification);
}

void VKAppCollectionViewItem::didAppSelectionChange(const QVariantMap& userInfo)
{
    const QVariant sender = userInfo.value(u"sender"_s);
    // The tile that announced itself keeps its buttons uncovered. A missing "sender" converts to a
    // null pointer, which is not this tile, so the buttons are covered then too.
    if (sender.value<QObject*>() != this)
        setIsOverlayHidden(false);
}

void VKAppCollectionViewItem::viewDidAppear()
{
    // The handler passes the same fixed value each time, so hearing one change twice asks for the
    // same state.
    NotificationCenter::defaultCenter().addObserver(
        AppSelectionChange, this,
        [this](const Notification& notification) { didAppSelectionChange(notification.userInfo); });
}
