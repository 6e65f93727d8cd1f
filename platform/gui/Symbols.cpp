/*
 * Draws named symbols as single-colour pixmaps. One constant table maps each name to a theme icon
 * and a bundled SVG, and the lookups all read it. The drawing tries the theme icon first, falls
 * back to the SVG, then replaces the colours of whatever was painted with the caller's. On the GUI
 * thread finished pixmaps go through the application-wide pixmap cache, whose entries are shared
 * between pixel ratios, so the ratio is set on each pixmap just before it is returned.
 */
#include "Symbols.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// Both members point at string literals, which live as long as the program, so entries can be
// copied freely without owning anything.
struct SymbolEntry
{
    // Empty when the symbol has no theme counterpart; the drawing then goes straight to the SVG.
    const char* themeName;
    // A bare file name, to which fallbackPath adds the resource folder. Every entry needs one,
    // because a theme may lack the icon named beside it.
    const char* fallbackFile;
};

// The one table of symbols. Fallback drawings live in resources/symbols/.
const QHash<QString, SymbolEntry>& symbolTable()
{
    // Built on the first call and constant afterwards, so later lookups from several threads only
    // read it. Several symbols may share one theme icon, as "gear" and "gearshape.fill" do: they
    // look the same where the theme has that icon and differ only in their fallback drawings. A
    // name entered twice would keep just the later entry.
    static const QHash<QString, SymbolEntry> table{
        {u"plus"_s, {"list-add-symbolic", "plus.svg"}},
        {u"star"_s, {"starred-symbolic", "star.svg"}},
        {u"square.and.arrow.down"_s, {"document-save-symbolic", "square.and.arrow.down.svg"}},
        {u"square.and.arrow.up"_s, {"document-send-symbolic", "square.and.arrow.up.svg"}},
        {u"gear"_s, {"emblem-system-symbolic", "gear.svg"}},
        {u"trash"_s, {"user-trash-symbolic", "trash.svg"}},
        {u"folder"_s, {"folder-symbolic", "folder.svg"}},
        // The Dock imitation of the pinning tutorial and its context menu.
        {u"dock.rectangle"_s, {"user-desktop-symbolic", "dock.rectangle.svg"}},
        {u"folder.fill"_s, {"folder-symbolic", "folder.fill.svg"}},
        {u"safari.fill"_s, {"find-location-symbolic", "safari.fill.svg"}},
        {u"mail.fill"_s, {"mail-unread-symbolic", "mail.fill.svg"}},
        {u"trash.fill"_s, {"user-trash-full-symbolic", "trash.fill.svg"}},
        {u"eye.slash"_s, {"view-conceal-symbolic", "eye.slash.svg"}},
        {u"pin.fill"_s, {"view-pin-symbolic", "pin.fill.svg"}},
        {u"power"_s, {"system-shutdown-symbolic", "power.svg"}},
        {u"chevron.right"_s, {"go-next-symbolic", "chevron.right.svg"}},
        {u"globe"_s, {"web-browser-symbolic", "globe.svg"}},
        {u"checkmark"_s, {"object-select-symbolic", "checkmark.svg"}},
        {u"xmark"_s, {"window-close-symbolic", "xmark.svg"}},
        {u"info.circle"_s, {"dialog-information-symbolic", "info.circle.svg"}},
        {u"questionmark.circle"_s, {"dialog-question-symbolic", "questionmark.circle.svg"}},
        {u"magnifyingglass"_s, {"edit-find-symbolic", "magnifyingglass.svg"}},
        {u"arrow.clockwise"_s, {"view-refresh-symbolic", "arrow.clockwise.svg"}},
        {u"pencil"_s, {"document-edit-symbolic", "pencil.svg"}},
        {u"app"_s, {"application-x-executable-symbolic", "app.svg"}},
        {u"gearshape.fill"_s, {"emblem-system-symbolic", "gearshape.fill.svg"}},
        // Symbols without a close freedesktop icon always take our own drawing.
        {u"textformat.abc"_s, {"", "textformat.abc.svg"}},
        {u"gearshape.2"_s, {"", "gearshape.2.svg"}},
        {u"checkmark.seal"_s, {"", "checkmark.seal.svg"}},
        {u"xmark.circle.fill"_s, {"", "xmark.circle.fill.svg"}},
        {u"link.circle.fill"_s, {"", "link.circle.fill.svg"}},
        {u"doc.on.clipboard"_s, {"edit-paste-symbolic", "doc.on.clipboard.svg"}},
        {u"exclamationmark.triangle.fill"_s, {"", "exclamationmark.triangle.fill.svg"}},
        {u"app.badge.fill"_s, {"", "app.badge.fill.svg"}},
        {u"sparkles"_s, {"", "sparkles.svg"}},
        // The suggestions catalogue's category symbols.
        {u"star.fill"_s, {"starred-symbolic", "star.fill.svg"}},
        {u"square.grid.3x3.fill"_s, {"view-app-grid-symbolic", "square.grid.3x3.fill.svg"}},
        {u"rectangle.stack.fill"_s, {"view-paged-symbolic", "rectangle.stack.fill.svg"}},
        {u"brain.head.profile"_s, {"", "brain.head.profile.svg"}},
        {u"message.fill"_s, {"", "message.fill.svg"}},
        {u"list.clipboard.fill"_s, {"edit-paste-symbolic", "list.clipboard.fill.svg"}},
        {u"paintbrush.fill"_s, {"applications-graphics-symbolic", "paintbrush.fill.svg"}},
        {u"hammer.fill"_s, {"applications-engineering-symbolic", "hammer.fill.svg"}},
        {u"tv.fill"_s, {"video-display-symbolic", "tv.fill.svg"}},
        {u"person.2.fill"_s, {"system-users-symbolic", "person.2.fill.svg"}},
        {u"dollarsign.circle.fill"_s, {"", "dollarsign.circle.fill.svg"}},
        {u"graduationcap.fill"_s, {"", "graduationcap.fill.svg"}},
        {u"app.fill"_s, {"application-x-executable-symbolic", "app.fill.svg"}},
        // The wizard's review and browser steps.
        {u"app.dashed"_s, {"", "app.dashed.svg"}},
        {u"list.clipboard"_s, {"", "list.clipboard.svg"}},
        {u"chevron.down"_s, {"pan-down-symbolic", "chevron.down.svg"}},
        {u"arrow.up.right.square"_s, {"", "arrow.up.right.square.svg"}},
        {u"arrow.down.circle"_s, {"", "arrow.down.circle.svg"}},
        {u"arrow.down.circle.fill"_s, {"", "arrow.down.circle.fill.svg"}},
        {u"checkmark.circle"_s, {"", "checkmark.circle.svg"}},
        {u"checkmark.circle.fill"_s, {"", "checkmark.circle.fill.svg"}},
        // The home library's filter and sort chips, the suggestion cards' badges and the
        // workspace popover's tool cells.
        {u"rectangle.on.rectangle"_s, {"", "rectangle.on.rectangle.svg"}},
        {u"calendar"_s, {"x-office-calendar-symbolic", "calendar.svg"}},
        {u"arrow.down"_s, {"go-down-symbolic", "arrow.down.svg"}},
        {u"arrow.up"_s, {"go-up-symbolic", "arrow.up.svg"}},
        {u"eye.slash.fill"_s, {"", "eye.slash.fill.svg"}},
        {u"line.3.horizontal"_s, {"", "line.3.horizontal.svg"}},
        {u"plus.circle.dashed"_s, {"", "plus.circle.dashed.svg"}},
        {u"bolt.fill"_s, {"", "bolt.fill.svg"}},
        {u"person.crop.circle.fill"_s, {"", "person.crop.circle.fill.svg"}},
        {u"link"_s, {"", "link.svg"}},
        // The wizard's settings step and icon card.
        {u"gearshape.2.fill"_s, {"", "gearshape.2.fill.svg"}},
        {u"rectangle.on.rectangle.fill"_s, {"", "rectangle.on.rectangle.fill.svg"}},
        {u"info.circle.fill"_s, {"", "info.circle.fill.svg"}},
        {u"plus.circle.fill"_s, {"", "plus.circle.fill.svg"}},
        {u"paintbrush"_s, {"", "paintbrush.svg"}},
        {u"circle"_s, {"", "circle.svg"}},
        {u"square"_s, {"", "square.svg"}},
        // The onboarding's features, tips and arrows.
        {u"shield.fill"_s, {"", "shield.fill.svg"}},
        {u"puzzlepiece.extension.fill"_s, {"", "puzzlepiece.extension.fill.svg"}},
        {u"puzzlepiece.extension"_s, {"", "puzzlepiece.extension.svg"}},
        {u"arrow.right"_s, {"", "arrow.right.svg"}},
        {u"paintbrush.pointed"_s, {"", "paintbrush.pointed.svg"}},
        {u"link.circle"_s, {"", "link.circle.svg"}},
        // The export window's selection boxes and the batch update window's empty state.
        {u"checkmark.square.fill"_s, {"", "checkmark.square.fill.svg"}},
        {u"minus.square.fill"_s, {"", "minus.square.fill.svg"}},
        {u"app.badge.plus"_s, {"", "app.badge.plus.svg"}},
        // The one-page creation form and its tab sheet.
        {u"gearshape"_s, {"", "gearshape.svg"}},
        {u"minus.circle.fill"_s, {"", "minus.circle.fill.svg"}},
        {u"rectangle.on.rectangle.slash"_s, {"", "rectangle.on.rectangle.slash.svg"}},
    };
    return table;
}

} // namespace

bool Symbols::isKnown(const QString& symbol)
{
    // The match is exact and case-sensitive: "plus" is known, "Plus" is not.
    return symbolTable().contains(symbol);
}

QString Symbols::themeIconName(const QString& symbol)
{
    const auto it = symbolTable().constFind(symbol);
    // An empty result has two meanings, an unknown symbol or a known one without a theme icon;
    // isKnown tells them apart.
    return it == symbolTable().cend() ? QString() : QString::fromLatin1(it->themeName);
}

QString Symbols::fallbackPath(const QString& symbol)
{
    const auto it = symbolTable().constFind(symbol);
    // Empty only for an unknown symbol, as every entry names a file: "plus" gives
    // ":/symbols/plus.svg".
    return it == symbolTable().cend() ? QString() : u":/symbols/"_s + QLatin1String(it->fallbackFile);
}

QPixmap Symbols::pixmap(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio)
{
    // The side in real pixels: size 16 at a ratio of 1.5 gives 24. The lower bound of 1 keeps a
    // zero or negative size from producing a null image, on which no painter could work.
    const int side = qMax(1, qRound(size * devicePixelRatio));
    // Views draw the same few symbols at every paint; drawing an SVG each time is slow. The
    // pixmap cache belongs to the GUI thread.
    const bool cacheable = QCoreApplication::instance() && QThread::currentThread() == qApp->thread();
    // The prefix keeps these entries apart from other users of the cache. The key holds the pixel
    // side, not size and ratio, so 16 at 2.0 and 32 at 1.0 share one entry. The colour is written
    // in hexadecimal with its alpha, so opaque red ends the key with "ffff0000". Anything new that
    // changes the drawn pixels must also go into the key.
    const QString key = u"symbol:%1:%2:%3"_s.arg(symbol).arg(side).arg(color.rgba(), 0, 16);
    QPixmap pixmap;
    if (cacheable && QPixmapCache::find(key, &pixmap)) {
        // The entry may have been drawn for another ratio. Pixmaps are implicitly shared, so
        // setting the ratio here detaches this copy and leaves the cached one as it was.
        pixmap.setDevicePixelRatio(devicePixelRatio);
        return pixmap;
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory. The recolouring below depends on the alpha of every
    // pixel, so the background must start out fully transparent.
    image.fill(Qt::transparent);
    // An unknown symbol skips the drawing and yields a transparent pixmap of the usual size, which
    // is cached like the others.
    if (isKnown(symbol)) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Symbols without a theme counterpart are always drawn from our own file.
        const QString themeName = themeIconName(symbol);
        // A null icon, whether from an empty name or from a theme without that icon, selects the
        // SVG below.
        const QIcon themed = themeName.isEmpty() ? QIcon() : QIcon::fromTheme(themeName);
        if (!themed.isNull()) {
            // The image still has a pixel ratio of 1, so the painter's coordinates are real pixels
            // and the icon has to fill side, not size.
            themed.paint(&painter, QRect(0, 0, side, side));
        } else {
            // The drawing is scaled to the whole square, so an SVG that is not square itself would
            // be stretched.
            QSvgRenderer renderer(fallbackPath(symbol));
            renderer.render(&painter, QRectF(0, 0, side, side));
        }
        // Symbols are templates: only their shape counts, drawn in the caller's colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // SourceIn multiplies the colour by the alpha already in the image. With an opaque colour,
        // a half-covered edge pixel stays half transparent and an empty one stays empty; a
        // half-transparent colour leaves that edge pixel at a quarter. Painting in the default
        // mode instead would fill the whole square.
        painter.fillRect(image.rect(), color);
    }
    // The painter's scope has closed by now, so painting on the image has ended before its pixels
    // are converted.
    pixmap = QPixmap::fromImage(image);
    // Stored before the ratio is set, so the entry itself stays at a ratio of 1. A failed
    // insertion costs only a redraw next time, since the pixmap is already at hand.
    if (cacheable)
        QPixmapCache::insert(key, pixmap);
    // Makes the pixmap lay out at the requested size: 32 pixels at a ratio of 2 take up 16 units.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}
