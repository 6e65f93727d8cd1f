#include "GeneratedAppDesktopEntry.h"

#include "GeneratedAppInfo.h"
#include "VKAppItem.h"
#include "VKAppTracker.h"

#include "platform/core/DesktopEntries.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/PathComponent.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/IcnsReader.h"
#include "platform/gui/ImageLoader.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>

#include <optional>

using namespace Qt::StringLiterals;

const QString GeneratedAppDesktopEntry::SettingKey = u"createDesktopEntries"_s;

namespace {

QString infoText(const QVariantMap& info, const QString& key)
{
    const QVariant value = info.value(key);
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

// The icon file's own bitmap of a size where it has one, else the largest scaled down.
QImage bitmapOfSize(const Image& icon, int size)
{
    for (const QImage& representation : icon.representations()) {
        if (representation.size() == QSize(size, size))
            return representation;
    }
    const QImage largest = icon.largestRepresentation();
    return largest.isNull() ? largest
                            : largest.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray pngOf(const QImage& bitmap)
{
    // Light compression: the icons are written on every edit, and size hardly matters here.
    constexpr int PngQuality = 80;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return bitmap.save(&buffer, "PNG", PngQuality) ? bytes : QByteArray();
}

// The icons of the sizes the desktop wants. A size the icon file holds as PNG (the generator
// stores every size it makes so) is copied as stored: decoding and encoding it again took most
// of an entry's time. The other sizes are drawn from the bitmaps the file was written from
// when the caller still has them, else from the file decoded; both give the same pixels.
DesktopEntries::IconPngs iconPngs(const QString& bundlePath, const QList<QImage>& iconBitmaps)
{
    DesktopEntries::IconPngs pngs;
    const QString iconFile = VKAppItem::bundleIconPath(bundlePath);
    bool ok = false;
    const QByteArray file = iconFile.isEmpty()
                                ? QByteArray()
                                : FileUtils::readCapped(iconFile, ImageLoader::DefaultMaxBytes, &ok);
    if (!ok)
        return pngs;
    const std::map<int, QByteArray> stored = IcnsReader::squarePngs(file);
    std::optional<Image> decoded;
    for (const int size : DesktopEntries::IconSizes) {
        if (const auto own = stored.find(size); own != stored.end()) {
            pngs[size] = own->second;
            continue;
        }
        if (!decoded)
            decoded = iconBitmaps.isEmpty() ? ImageLoader::fromData(file) : Image(iconBitmaps);
        const QImage bitmap = bitmapOfSize(*decoded, size);
        if (bitmap.isNull())
            break;
        if (QByteArray png = pngOf(bitmap); !png.isEmpty())
            pngs[size] = std::move(png);
    }
    return pngs;
}

} // namespace

bool GeneratedAppDesktopEntry::isEnabled()
{
    const UserDefaults& defaults = UserDefaults::standard();
    return !defaults.object(SettingKey).isValid() || defaults.boolForKey(SettingKey);
}

bool GeneratedAppDesktopEntry::publish(const QString& appID, const QString& bundlePath,
                                       const QList<QImage>& iconBitmaps)
{
    if (!isEnabled())
        return false;
    bool ok = false;
    const QVariantMap info = GeneratedAppInfo::read(bundlePath, &ok);
    const QString executable = infoText(info, u"CFBundleExecutable"_s);
    if (!ok || !PathComponent::isSingle(executable))
        return false;
    // The folder's name is the app's name as the user sees it: a rename changes it and the
    // executable, never CFBundleName.
    const QString name = QFileInfo(bundlePath).completeBaseName();

    DesktopEntries::Entry entry;
    entry.appID = appID;
    entry.name = name;
    entry.executable = QFileInfo(bundlePath).absoluteFilePath() + u"/Contents/MacOS/"_s + executable;
    entry.registersAsBrowser = info.contains(u"CFBundleURLTypes"_s);
    QString error;
    if (!DesktopEntries::write(entry, iconPngs(bundlePath, iconBitmaps), &error)) {
        Log::nslog(u"The app's desktop entry was not written: "_s + error);
        return false;
    }
    return true;
}

void GeneratedAppDesktopEntry::publishForBundle(const QString& bundlePath, const QList<QImage>& iconBitmaps)
{
    for (const QString& appID : VKAppTracker::appIDsForPath(bundlePath))
        publish(appID, bundlePath, iconBitmaps);
}

void GeneratedAppDesktopEntry::withdraw(const QString& appID)
{
    if (!DesktopEntries::remove(appID))
        Log::nslog(u"The app's desktop entry could not be removed."_s);
}
