#include "GeneratedAppDesktopEntry.h"

#include "AppConfigFile.h"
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
#include "platform/gui/PngWriter.h"

#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <future>
#include <optional>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;

const QString GeneratedAppDesktopEntry::SettingKey = u"createDesktopEntries"_s;

namespace {

QString infoText(const QVariantMap& info, const QString& key)
{
    const QVariant value = info.value(key);
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

// The desktop's size below this one; 0 for the smallest.
int smallerDesktopSize(int size)
{
    int smaller = 0;
    for (const int desktopSize : DesktopEntries::IconSizes)
        if (desktopSize < size)
            smaller = desktopSize;
    return smaller;
}

// The icon file's own bitmap of a size where it has one, else the largest scaled, down or up
// to the first size that holds all of it. A null image for a size above that one: drawn up
// from the largest it would add no detail, only work (a 512-pixel picture drawn from a
// 256-pixel icon cost a creation as much as the rest of the icon) and a megabyte on disk;
// the desktop scales the largest it has.
QImage bitmapOfSize(const Image& icon, int size)
{
    for (const QImage& representation : icon.representations()) {
        if (representation.size() == QSize(size, size))
            return representation;
    }
    const QImage largest = icon.largestRepresentation();
    if (largest.isNull() || std::max(largest.width(), largest.height()) <= smallerDesktopSize(size))
        return {};
    return largest.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The PNGs of the sizes drawn from the source, side by side on workers: each is independent
// and the largest takes most of the time. A size that cannot be encoded is there empty; one
// without a bitmap (the source has none) is missing.
DesktopEntries::IconPngs drawSizes(const Image& source, const std::vector<int>& sizes)
{
    auto draw = [&source](int size) -> std::optional<QByteArray> {
        const QImage bitmap = bitmapOfSize(source, size);
        if (bitmap.isNull())
            return std::nullopt;
        return PngWriter::encode(bitmap);
    };
    std::vector<std::future<std::optional<QByteArray>>> workers;
    for (size_t i = 1; i < sizes.size(); ++i)
        workers.push_back(std::async(std::launch::async, draw, sizes[i]));
    DesktopEntries::IconPngs pngs;
    for (size_t i = 0; i < sizes.size(); ++i) {
        std::optional<QByteArray> png = i == 0 ? draw(sizes[0]) : workers[i - 1].get();
        if (png)
            pngs[sizes[i]] = std::move(*png);
    }
    return pngs;
}

std::vector<int> sizesNotIn(const std::set<int>& held)
{
    std::vector<int> sizes;
    for (const int size : DesktopEntries::IconSizes)
        if (!held.count(size))
            sizes.push_back(size);
    return sizes;
}

// The icons of the sizes the desktop wants. A size the icon file holds as PNG (the generator
// stores every size it makes so) is copied as stored: decoding and encoding it again took most
// of an entry's time. The other sizes are drawn from the bitmaps the file was written from
// when the caller still has them (or has them drawn already), else from the file decoded;
// both give the same pixels.
DesktopEntries::IconPngs iconPngs(const QString& bundlePath, const QList<QImage>& iconBitmaps,
                                  const GeneratedAppDesktopEntry::PendingIcons& missingIcons)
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
    DesktopEntries::IconPngs drawn = missingIcons.valid() ? missingIcons.get() : DesktopEntries::IconPngs();
    std::set<int> held;
    for (const auto& [size, png] : stored)
        held.insert(size);
    for (const auto& [size, png] : drawn)
        held.insert(size);
    if (const std::vector<int> sizes = sizesNotIn(held); !sizes.empty())
        drawn.merge(
            drawSizes(iconBitmaps.isEmpty() ? ImageLoader::fromData(file) : Image(iconBitmaps), sizes));

    for (const int size : DesktopEntries::IconSizes) {
        if (const auto own = stored.find(size); own != stored.end()) {
            pngs[size] = own->second;
            continue;
        }
        const auto made = drawn.find(size);
        if (made == drawn.end())
            break;
        if (!made->second.isEmpty())
            pngs[size] = made->second;
    }
    return pngs;
}

// An edit records the option in the app's configuration only (the bundle's Info.plist keeps
// the registration it was made with), so the configuration decides where there is one; an app
// without one (made elsewhere, or before configurations existed) has only its Info.plist.
bool registersAsBrowser(const QString& appID, const QVariantMap& info)
{
    bool ok = false;
    const QVariant option = AppConfigFile::read(appID, &ok).value(AppConfigFile::RegisterAsBrowser);
    if (ok && option.metaType().id() == QMetaType::Bool)
        return option.toBool();
    return info.contains(u"CFBundleURLTypes"_s);
}

} // namespace

bool GeneratedAppDesktopEntry::isEnabled()
{
    const UserDefaults& defaults = UserDefaults::standard();
    return !defaults.object(SettingKey).isValid() || defaults.boolForKey(SettingKey);
}

namespace {

// What the entry of the app says, from its bundle, but for registering as a browser, which
// publish takes from the app's configuration; nothing without a usable Info.plist.
std::optional<DesktopEntries::Entry> entryFor(const QString& appID, const QString& bundlePath,
                                              QVariantMap& info)
{
    bool ok = false;
    info = GeneratedAppInfo::read(bundlePath, &ok);
    const QString executable = infoText(info, u"CFBundleExecutable"_s);
    if (!ok || !PathComponent::isSingle(executable))
        return std::nullopt;
    DesktopEntries::Entry entry;
    entry.appID = appID;
    // The folder's name is the app's name as the user sees it: a rename changes it and the
    // executable, never CFBundleName.
    entry.name = QFileInfo(bundlePath).completeBaseName();
    entry.executable = QFileInfo(bundlePath).absoluteFilePath() + u"/Contents/MacOS/"_s + executable;
    entry.startupWMClass = DesktopEntries::windowClass(appID);
    return entry;
}

bool publishWith(const QString& appID, const QString& bundlePath, const QList<QImage>& iconBitmaps,
                 const GeneratedAppDesktopEntry::PendingIcons& missingIcons)
{
    if (!GeneratedAppDesktopEntry::isEnabled())
        return false;
    QVariantMap info;
    std::optional<DesktopEntries::Entry> entry = entryFor(appID, bundlePath, info);
    if (!entry)
        return false;
    entry->registersAsBrowser = registersAsBrowser(appID, info);
    QString error;
    if (!DesktopEntries::write(*entry, iconPngs(bundlePath, iconBitmaps, missingIcons), &error)) {
        Log::nslog(u"The app's desktop entry was not written: "_s + error);
        return false;
    }
    return true;
}

} // namespace

bool GeneratedAppDesktopEntry::publish(const QString& appID, const QString& bundlePath,
                                       const QList<QImage>& iconBitmaps)
{
    return publishWith(appID, bundlePath, iconBitmaps, {});
}

void GeneratedAppDesktopEntry::publishForBundle(const QString& bundlePath, const QList<QImage>& iconBitmaps)
{
    publishForBundle(bundlePath, iconBitmaps, {});
}

GeneratedAppDesktopEntry::PendingIcons
GeneratedAppDesktopEntry::makeMissingIcons(const QList<QImage>& iconBitmaps)
{
    std::set<int> held;
    for (const QImage& bitmap : iconBitmaps)
        if (bitmap.width() == bitmap.height())
            held.insert(bitmap.width());
    return std::async(std::launch::async, drawSizes, Image(iconBitmaps), sizesNotIn(held)).share();
}

void GeneratedAppDesktopEntry::publishForBundle(const QString& bundlePath, const QList<QImage>& iconBitmaps,
                                                const PendingIcons& missingIcons)
{
    for (const QString& appID : VKAppTracker::appIDsForPath(bundlePath))
        publishWith(appID, bundlePath, iconBitmaps, missingIcons);
}

bool GeneratedAppDesktopEntry::isPublished(const QString& appID, const QString& bundlePath)
{
    QVariantMap info;
    std::optional<DesktopEntries::Entry> entry = entryFor(appID, bundlePath, info);
    if (!entry)
        return true;
    const QString iconFile = VKAppItem::bundleIconPath(bundlePath);
    // An icon file newer than the entry was written by a writer that never got to the entry
    // (or got only part way through the icons before it).
    const std::optional<QDateTime> notBefore =
        iconFile.isEmpty() ? std::nullopt : std::optional(QFileInfo(iconFile).lastModified());
    // Either registration: the configuration that decides it carries the app's whole icon,
    // too much to read for every app at every list load.
    const auto writtenEitherWay = [&] {
        entry->registersAsBrowser = false;
        if (DesktopEntries::isWritten(*entry, notBefore))
            return true;
        entry->registersAsBrowser = true;
        return DesktopEntries::isWritten(*entry, notBefore);
    };
    // An entry that names the icon was written from icons this file gave: no picture is decoded
    // to know it.
    entry->hasIcon = !iconFile.isEmpty();
    if (writtenEitherWay())
        return true;
    if (!entry->hasIcon)
        return false;
    // One that names none, beside an icon file, is right when the file gives the desktop no
    // icon (it does not decode), as publishing decides it: else every list load wrote it again.
    entry->hasIcon = false;
    return writtenEitherWay() && !DesktopEntries::namesIcon(iconPngs(bundlePath, {}, {}));
}

void GeneratedAppDesktopEntry::withdraw(const QString& appID)
{
    if (!DesktopEntries::remove(appID))
        Log::nslog(u"The app's desktop entry could not be removed."_s);
}
