#pragma once

#include "GeneratedAppDesktopEntry.h"

#include "platform/gui/Image.h"

#include <QImage>
#include <QList>
#include <QString>

#include <future>
#include <memory>

/// What one creation makes of its icon for the files that show it. The icon file's bitmaps
/// are scaled once, here; the configuration's TIFF text and the desktop's other sizes are made
/// on workers while the bundle is written, and each file takes its piece when it is written.
/// Every piece is made by the same code as when each step made its own, so the files get the
/// same bytes. Destroying it waits for the workers.
class CreationIcon final
{
public:
    /// The bitmaps now, the rest started; desktop icons only when entries are published.
    explicit CreationIcon(const Image& icon);
    CreationIcon(const CreationIcon&) = delete;
    CreationIcon& operator=(const CreationIcon&) = delete;

    /// Whether the pieces are those of this image (shared bitmaps compare at once).
    bool isFor(const Image& image) const { return image == m_icon; }
    /// GeneratedAppParts::iconBitmaps of the icon.
    const QList<QImage>& bitmaps() const { return m_bitmaps; }
    /// The icon as the configuration stores it: base64 TIFF (see imageData); waits for it.
    QString configurationText() const { return m_configurationText.get(); }
    /// The desktop's sizes the icon file lacks; not valid when entries are not published.
    const GeneratedAppDesktopEntry::PendingIcons& missingDesktopIcons() const
    {
        return m_missingDesktopIcons;
    }

    /// The base64 TIFF text of an image, as the configuration stores it.
    static QString configurationTextOf(const Image& image);
    /// The same text, taken from what the creation made when it is of this image.
    static QString configurationTextOf(const Image& image, const std::shared_ptr<const CreationIcon>& made);

private:
    Image m_icon;
    QList<QImage> m_bitmaps;
    std::shared_future<QString> m_configurationText;
    GeneratedAppDesktopEntry::PendingIcons m_missingDesktopIcons;
};
