/*
 * Stores an app's source picture and its optional outline style in a property list, and rebuilds
 * them from it. keep and read mirror each other: the style keys are written only for a shaped
 * icon, and read accepts their absence. A file that is malformed in any checked way counts as no
 * picture at all, so callers never get a half-filled value.
 */
#include "AppIconPicture.h"

#include "VKAppTracker.h"
#include "VeskError.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Plist.h"
#include "platform/gui/ImageLoader.h"
#include "platform/gui/PngWriter.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString PictureKey = u"picture"_s;
const QString ShapeKey = u"shape"_s;
const QString ColorKey = u"color"_s;

} // namespace

QString AppIconPicture::path(const QString& appID)
{
    if (!VKAppTracker::isValidAppID(appID))
        return {};
    return VKAppTracker::getAppBundle() + QLatin1Char('/') + appID + u".picture"_s;
}

std::optional<AppIconPicture> AppIconPicture::read(const QString& appID)
{
    const QString file = path(appID);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return std::nullopt;
    bool ok = false;
    const QVariantMap stored = Plist::readDictionary(file, &ok, MaxBytes);
    const QVariant data = stored.value(PictureKey);
    const QVariant shape = stored.value(ShapeKey);
    const QVariant color = stored.value(ColorKey);
    // Shape and colour may be absent, but a value of another type rejects the file.
    if (!ok || data.metaType().id() != QMetaType::QByteArray ||
        (shape.isValid() && shape.metaType().id() != QMetaType::QString) ||
        (color.isValid() && color.metaType().id() != QMetaType::QString))
        return std::nullopt;
    const QImage decoded = ImageLoader::fromData(data.toByteArray()).largestRepresentation();
    if (decoded.isNull())
        return std::nullopt;
    AppIconPicture kept{Image(decoded), shape.toString(), QColor(color.toString())};
    // A missing or unparsable colour gives an invalid QColor, harmless without a shape; "circle"
    // with no colour is rejected.
    if (kept.isShaped() && !kept.color.isValid())
        return std::nullopt;
    return kept;
}

bool AppIconPicture::keep(const QString& appID, const AppIconPicture& picture, Error* error)
{
    const QString file = path(appID);
    const QImage widest = picture.picture.largestRepresentation();
    if (file.isEmpty() || widest.isNull()) {
        setError(error, VeskError::veskErrorWithCode(0, u"No icon picture to keep for %1"_s.arg(appID)));
        return false;
    }
    QVariantMap stored{{PictureKey, PngWriter::encode(widest)}};
    if (picture.isShaped()) {
        stored.insert(ShapeKey, picture.shape);
        // HexArgb keeps the alpha channel, which the default format drops: half-transparent red is
        // stored as "#80ff0000".
        stored.insert(ColorKey, picture.color.name(QColor::HexArgb));
    }
    VKAppTracker::setupConfig();
    return Plist::writeXml(file, stored, error);
}

void AppIconPicture::forget(const QString& appID)
{
    const QString file = path(appID);
    if (!file.isEmpty() && FileUtils::itemExists(file))
        FileUtils::removeItem(file);
}

void AppIconPicture::replace(const QString& appID, const std::optional<AppIconPicture>& picture)
{
    // The short circuit keeps an absent picture from being dereferenced. No error is passed to
    // keep, so callers do not learn why it failed.
    if (!picture || !keep(appID, *picture))
        forget(appID);
}
