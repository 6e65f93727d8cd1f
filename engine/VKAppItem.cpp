#include "VKAppItem.h"

#include "platform/core/Plist.h"
#include "platform/gui/ImageLoader.h"

#include <QFileInfo>

namespace {

// An Info.plist of a generated app is about two kilobytes.
constexpr qint64 MaxInfoPlistBytes = 1024 * 1024;

} // namespace

QString VKAppItem::bundleIconPath(const QString& bundlePath)
{
    const QVariantMap info = Plist::readDictionary(bundlePath + QStringLiteral("/Contents/Info.plist"),
                                                   nullptr, MaxInfoPlistBytes);
    QString file = QStringLiteral("icon.icns");
    const QVariant named = info.value(QStringLiteral("CFBundleIconFile"));
    if (named.metaType().id() == QMetaType::QString && !named.toString().isEmpty())
        file = named.toString();
    if (file.contains(QLatin1Char('/')) || file == QLatin1String("..") || file == QLatin1String("."))
        return {};
    if (!file.contains(QLatin1Char('.')))
        file += QStringLiteral(".icns");
    const QString path = bundlePath + QStringLiteral("/Contents/Resources/") + file;
    return QFileInfo(path).isFile() ? path : QString();
}

Image VKAppItem::appIcon() const
{
    QMutexLocker locker(&m_iconMutex);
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
