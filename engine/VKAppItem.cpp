/*
 * Finds the icon file that a bundle's Info.plist values name and loads its image on the first
 * request, then keeps it in m_appIcon under m_iconMutex for later calls; setAppIcon replaces it.
 */
#include "VKAppItem.h"

#include "GeneratedAppInfo.h"

#include "platform/core/PathComponent.h"
#include "platform/gui/ImageLoader.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

QString VKAppItem::bundleIconPath(const QString& bundlePath)
{
    const QVariantMap info = GeneratedAppInfo::read(bundlePath);
    QString file = u"icon.icns"_s;
    const QVariant named = info.value(u"CFBundleIconFile"_s);
    if (named.metaType().id() == QMetaType::QString && !named.toString().isEmpty())
        file = named.toString();
    // The name is joined to the Resources path below, so one that is not a single component gives
    // no path.
    if (!PathComponent::isSingle(file))
        return {};
    if (!file.contains(QLatin1Char('.')))
        file += u".icns"_s;
    const QString path = bundlePath + u"/Contents/Resources/"_s + file;
    return QFileInfo(path).isFile() ? path : QString();
}

Image VKAppItem::appIcon() const
{
    QMutexLocker locker(&m_iconMutex);
    // An empty Image fills the optional too, so a bundle without a usable icon is not searched
    // again.
    if (!m_appIcon) {
        const QString iconPath = m_path.isEmpty() ? QString() : bundleIconPath(m_path);
        m_appIcon = iconPath.isEmpty() ? Image() : ImageLoader::fromFile(iconPath);
    }
    return *m_appIcon;
}

void VKAppItem::setAppIcon(const Image& icon)
{
    QMutexLocker locker(&m_iconMutex);
    m_appIcon = icon;
}
