#include "Symbols.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace {

struct SymbolEntry
{
    const char* themeName;
    const char* fallbackFile;
};

// The one table of symbols. Fallback drawings live in resources/symbols/.
const QHash<QString, SymbolEntry>& symbolTable()
{
    static const QHash<QString, SymbolEntry> table{
        {QStringLiteral("plus"), {"list-add-symbolic", "plus.svg"}},
        {QStringLiteral("star"), {"starred-symbolic", "star.svg"}},
        {QStringLiteral("square.and.arrow.down"), {"document-save-symbolic", "square.and.arrow.down.svg"}},
        {QStringLiteral("square.and.arrow.up"), {"document-send-symbolic", "square.and.arrow.up.svg"}},
        {QStringLiteral("gear"), {"emblem-system-symbolic", "gear.svg"}},
        {QStringLiteral("trash"), {"user-trash-symbolic", "trash.svg"}},
        {QStringLiteral("folder"), {"folder-symbolic", "folder.svg"}},
        {QStringLiteral("globe"), {"web-browser-symbolic", "globe.svg"}},
        {QStringLiteral("checkmark"), {"object-select-symbolic", "checkmark.svg"}},
        {QStringLiteral("xmark"), {"window-close-symbolic", "xmark.svg"}},
        {QStringLiteral("info.circle"), {"dialog-information-symbolic", "info.circle.svg"}},
        {QStringLiteral("questionmark.circle"), {"dialog-question-symbolic", "questionmark.circle.svg"}},
        {QStringLiteral("magnifyingglass"), {"edit-find-symbolic", "magnifyingglass.svg"}},
        {QStringLiteral("arrow.clockwise"), {"view-refresh-symbolic", "arrow.clockwise.svg"}},
        {QStringLiteral("pencil"), {"document-edit-symbolic", "pencil.svg"}},
    };
    return table;
}

} // namespace

bool Symbols::isKnown(const QString& symbol)
{
    return symbolTable().contains(symbol);
}

QString Symbols::themeIconName(const QString& symbol)
{
    const auto it = symbolTable().constFind(symbol);
    return it == symbolTable().cend() ? QString() : QString::fromLatin1(it->themeName);
}

QString Symbols::fallbackPath(const QString& symbol)
{
    const auto it = symbolTable().constFind(symbol);
    return it == symbolTable().cend() ? QString()
                                      : QStringLiteral(":/symbols/") + QLatin1String(it->fallbackFile);
}

QPixmap Symbols::pixmap(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio)
{
    const int side = qMax(1, qRound(size * devicePixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (isKnown(symbol)) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QIcon themed = QIcon::fromTheme(themeIconName(symbol));
        if (!themed.isNull()) {
            themed.paint(&painter, QRect(0, 0, side, side));
        } else {
            QSvgRenderer renderer(fallbackPath(symbol));
            renderer.render(&painter, QRectF(0, 0, side, side));
        }
        // Symbols are templates: only their shape counts, drawn in the caller's colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}
