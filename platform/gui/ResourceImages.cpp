/*
 * Turns a relative name into a picture by trying the compiled-in images before the bundle's
 * folder, once the name is known to stay inside both.
 */
#include "ResourceImages.h"

#include "ImageLoader.h"

#include "platform/core/MainBundle.h"

#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

bool isContainedName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    // An empty part means a doubled or trailing slash: "a//b" and "a/" are refused, "a/b" passes.
    return !parts.contains(u".."_s) && !parts.contains(QString());
}

Image loadFirst(const QString& base)
{
    for (const QString& candidate : QStringList{base, base + u".png"_s}) {
        const QFileInfo info(candidate);
        if (!info.isFile())
            continue;
        Image image = ImageLoader::fromFile(candidate);
        // A file that exists but does not decode leaves the search running.
        if (!image.isNull())
            return image;
    }
    return {};
}

} // namespace

Image ResourceImages::named(const QString& name)
{
    if (!isContainedName(name))
        return {};
    Image image = loadFirst(u":/images/"_s + name);
    if (image.isNull())
        image = loadFirst(MainBundle::resourcePath() + QLatin1Char('/') + name);
    return image;
}
