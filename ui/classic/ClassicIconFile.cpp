/*
 * Asks for a picture file, reads it and checks its shape, with an alert for each failed check. The
 * result has three outcomes: nothing, a null Image or the picture, and callers must tell the first
 * two apart.
 */
#include "ClassicIconFile.h"

#include "engine/VeskAlert.h"
#include "platform/gui/ImageLoader.h"
#include "platform/gui/OpenPanel.h"

using namespace Qt::StringLiterals;

namespace {

void showError(const QString& message)
{
    VeskAlert::veskErrorAlertWithMessage(message).runModal();
}

} // namespace

std::optional<Image> ClassicIconFile::choose(const QString& panelTitle)
{
    OpenPanel panel;
    panel.title = panelTitle;
    panel.allowedFileTypes = {u"jpg"_s, u"gif"_s, u"icns"_s, u"png"_s, u"tiff"_s};
    const std::optional<QString> path = panel.runModal();
    if (!path || path->isEmpty())
        return std::nullopt;
    const Image image = ImageLoader::fromFile(*path);
    if (image.isNull()) {
        // Nothing usable was read: a broken file must not cost the app the icon it has.
        showError(tr("The image could not be opened."));
        return std::nullopt;
    }
    // The shape is judged by the largest representation alone: 512 by 512 passes, 512 by 511 does
    // not.
    const QSize size = image.largestRepresentation().size();
    if (size.width() != size.height()) {
        showError(tr("The image you provided is not square."));
        return Image();
    }
    return image;
}
