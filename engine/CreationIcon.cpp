#include "CreationIcon.h"

#include "GeneratedAppParts.h"

CreationIcon::CreationIcon(const Image& icon)
    : m_icon(icon), m_bitmaps(GeneratedAppParts::iconBitmaps(icon)),
      // The configuration's copy of a large icon (LZW TIFF, then base64) took longer than the
      // rest of the bundle; it is needed only when the configuration is written.
      m_configurationText(
          std::async(std::launch::async, [icon] { return configurationTextOf(icon); }).share())
{
    if (GeneratedAppDesktopEntry::isEnabled())
        m_missingDesktopIcons = GeneratedAppDesktopEntry::makeMissingIcons(m_bitmaps);
}

QString CreationIcon::configurationTextOf(const Image& image)
{
    return QString::fromLatin1(image.tiffRepresentation().toBase64());
}

QString CreationIcon::configurationTextOf(const Image& image, const std::shared_ptr<const CreationIcon>& made)
{
    return made && made->isFor(image) ? made->configurationText() : configurationTextOf(image);
}
