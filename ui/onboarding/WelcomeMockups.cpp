/*
 * Paints two small window drawings with QPainter, taking the theme colours from the palette at
 * each paint. Both widgets fix their size to a 140 x 90 drawing plus the shared margins; one
 * shifts the painter by the margins, the other offsets its base rectangle. Small helpers resolve
 * colours, fill rounded boxes and draw the window buttons. Later shapes cover earlier ones, so the
 * order of the calls is part of the picture.
 */
#include "WelcomeMockups.h"

#include "ui/kit/KitPainting.h"

#include "platform/gui/SystemColors.h"

#include <QPainter>

using Role = SystemColors::Role;

namespace {

constexpr qreal CornerRadius = 12;
const QColor WindowRed(255, 95, 87);
const QColor WindowYellow(254, 188, 46);
const QColor WindowGreen(40, 200, 64);

QColor resolved(Role role, const QPalette& palette, qreal opacity = 1.0)
{
    return SystemColors::withOpacity(SystemColors::resolve(role, palette), opacity);
}

void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color)
{
    painter.fillPath(KitPainting::roundedRect(rect, radius), color);
}

// Each circle starts one diameter plus one spacing after the last: with 4 and 2 the offsets are 0,
// 6 and 12, 16 points in all. The painter is left without a pen and with the last colour as its
// brush, so a caller that strokes afterwards must set both.
void drawWindowButtons(QPainter& painter, QPointF topLeft, qreal diameter, qreal spacing)
{
    const QColor colors[] = {WindowRed, WindowYellow, WindowGreen};
    for (int i = 0; i < 3; ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors[i]);
        painter.drawEllipse(
            QRectF(topLeft + QPointF(i * (diameter + spacing), 0), QSizeF(diameter, diameter)));
    }
}

} // namespace

BrowserWithTabsMockup::BrowserWithTabsMockup(QWidget* parent) : QWidget(parent)
{
    // The size includes the margins: 140 + 8 + 8 = 156 wide and 90 + 4 + 12 = 106 high.
    setFixedSize(sizeHint());
}

void BrowserWithTabsMockup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on, coordinates count from the drawing's own corner, not the widget's.
    painter.translate(MockupMargins.left(), MockupMargins.top());
    const QPalette& colors = palette();
    const QRectF base(QPointF(0, 0), QSizeF(Size));
    fillRounded(painter, base, CornerRadius, resolved(Role::ControlBackground, colors));

    // Tab strip: 8 points in, 6 from the top; buttons of 4, then three tabs of 24 x 12.
    const qreal stripTop = 6;
    const qreal tabHeight = 12;
    qreal x = 8 + 6;
    // The offset (12 - 4) / 2 = 4 centres the buttons on the height of the tabs.
    drawWindowButtons(painter, QPointF(x, stripTop + (tabHeight - 4) / 2), 4, 2);
    // Skips the buttons with their gaps, 16 points, and a further 12: x goes from 14 to 42. The
    // tabs then start at 42, 68 and 94, and the last ends at 118 of 140.
    x += 3 * 4 + 2 * 2 + 4 + 8;
    for (int tab = 0; tab < 3; ++tab) {
        const QColor color =
            tab == 1 ? resolved(Role::Accent, colors, 0.6) : resolved(Role::SecondaryLabel, colors, 0.3);
        fillRounded(painter, QRectF(x, stripTop, 24, tabHeight), 4, color);
        x += 24 + 2;
    }

    // Address row: a field taking the width left by three toolbar dots.
    const qreal rowTop = stripTop + tabHeight + 4;
    const qreal dotsWidth = 3 * 6 + 2 * 2;
    // The width is 140 - 16 - 22 - 4 = 98, so the field ends at x = 106. The dots start at 110,
    // 118 and 126, and the last ends at 132, 8 points from the right edge.
    const QRectF field(8, rowTop + 4 - 3, Size.width() - 16 - dotsWidth - 4, 8);
    fillRounded(painter, field, 3, resolved(Role::Label, colors, 0.1));
    fillRounded(painter, QRectF(field.center() - QPointF(15, 1), QSizeF(30, 2)), 1,
                resolved(Role::Accent, colors, 0.4));
    for (int dot = 0; dot < 3; ++dot)
        fillRounded(painter, QRectF(field.right() + 4 + dot * 8, field.center().y() - 3, 6, 6), 2,
                    resolved(Role::SecondaryLabel, colors, 0.4));

    // Content, 8 points in from the sides and the bottom.
    const QRectF content(8, Size.height() - 8 - 40, Size.width() - 16, 40);
    painter.fillRect(content, resolved(Role::Accent, colors, 0.2));

    // The window buttons left a green brush set; without this reset, drawPath() would fill the
    // whole window with it.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(resolved(Role::Label, colors, 0.2), 1));
    painter.drawPath(KitPainting::roundedRect(base.adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius));
}

IsolatedAppMockup::IsolatedAppMockup(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
}

void IsolatedAppMockup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colors = palette();
    const QRectF base(QPointF(MockupMargins.left(), MockupMargins.top()), QSizeF(Size));
    const QPainterPath outline = KitPainting::roundedRect(base, CornerRadius);
    // The shadow is drawn before the frame, which then covers its inner part. Its 8 and 4
    // correspond to MockupMargins: 8 at the sides, 8 - 4 above and 8 + 4 below.
    KitPainting::drawShadow(painter, outline, SystemColors::withOpacity(SystemColors::black(), 0.2), 8,
                            QPointF(0, 4));
    painter.fillPath(outline, resolved(Role::Accent, colors));

    // The window buttons sit on a 120-point row 8 points from the top; the content below it.
    const qreal left = base.center().x() - 60;
    drawWindowButtons(painter, QPointF(left, base.top() + 8), 5, 3);
    const QRectF content(left, base.top() + 8 + 5 + 6, 120, 55);
    fillRounded(painter, content, 4, Qt::white);

    const QColor bar = resolved(Role::Accent, colors, 0.3);
    const QColor line = resolved(Role::Accent, colors, 0.2);
    // A bar of 6 and two lines of 4 with gaps of 4 make a block 22 high. The content's centre is
    // at 50.5, so the block runs from 39.5 to 61.5; the offsets 10 and 18 below are the heights
    // and gaps already passed.
    const qreal blockTop = content.center().y() - (6 + 4 + 4 + 4 + 4) / 2.0;
    fillRounded(painter, QRectF(content.center().x() - 40, blockTop, 80, 6), 2, bar);
    fillRounded(painter, QRectF(content.center().x() - 50, blockTop + 10, 100, 4), 2, line);
    fillRounded(painter, QRectF(content.center().x() - 30, blockTop + 18, 60, 4), 2, line);
}
