/*
 * Paints filled backdrops and builds small ready-made widgets. A Backdrop's setters store a value
 * and request a repaint; painting then combines the stored values with the current palette. The
 * free functions return new widgets under the given parent: divider is a Backdrop one pixel high,
 * and loadingPanel gets its text from label.
 */
#include "ExportPanels.h"

#include "ui/kit/ActivitySpinner.h"
#include "ui/kit/KitPainting.h"

#include "platform/gui/Symbols.h"
#include "platform/gui/SystemFont.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include <QPainter>

using namespace Qt::StringLiterals;

namespace ExportPanels {

namespace {

// The regular material: the window colour, nearly opaque.
constexpr qreal RegularMaterialOpacity = 0.92;
constexpr int LoadingSpinnerSide = 32;
constexpr qreal LoadingTextSize = 13;

} // namespace

Backdrop::Backdrop(SystemColors::Role fill, QWidget* parent) : QWidget(parent), m_fill(fill) {}

void Backdrop::setFillOpacity(qreal opacity)
{
    m_fillOpacity = opacity;
    update();
}

void Backdrop::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void Backdrop::setOutline(SystemColors::Role outline, qreal opacity)
{
    m_hasOutline = true;
    m_outline = outline;
    m_outlineOpacity = opacity;
    update();
}

void Backdrop::setMaterial(bool material)
{
    m_material = material;
    update();
}

void Backdrop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen one wide is centred on its path, so the half-pixel inset keeps the outline inside the
    // widget: at width 100 the body runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape =
        m_cornerRadius > 0 ? KitPainting::roundedRect(body, m_cornerRadius) : QPainterPath();
    QColor fill = m_material ? KitPainting::material(palette(), RegularMaterialOpacity)
                             : SystemColors::resolve(m_fill, palette());
    // Multiplying keeps the transparency the colour already has: alpha 0.5 at opacity 0.5 paints
    // at 0.25.
    fill.setAlphaF(fill.alphaF() * m_fillOpacity);
    // The square fill takes the whole rect, not the inset body, which has no height left in a
    // divider one pixel high.
    if (m_cornerRadius > 0)
        painter.fillPath(shape, fill);
    else
        painter.fillRect(rect(), fill);
    if (m_hasOutline) {
        QColor outline = SystemColors::resolve(m_outline, palette());
        outline.setAlphaF(outline.alphaF() * m_outlineOpacity);
        painter.setPen(QPen(outline, 1));
        if (m_cornerRadius > 0)
            painter.drawPath(shape);
        else
            painter.drawRect(body);
    }
}

QWidget* divider(QWidget* parent)
{
    auto* line = new Backdrop(SystemColors::Role::Separator, parent);
    line->setFixedHeight(1);
    return line;
}

QLabel* label(const QString& text, const QFont& font, SystemColors::Role color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // QLabel's default format detects markup, so a name that looks like HTML would be rendered as
    // such.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    // The role becomes a fixed colour here, whereas Backdrop resolves its roles at each paint.
    KitPainting::setTextColor(label, SystemColors::resolve(color, label->palette()));
    return label;
}

QLabel* symbol(const QString& name, int side, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(Symbols::pixmap(name, side, color, label->devicePixelRatioF()));
    label->setFixedSize(side, side);
    return label;
}

QWidget* loadingPanel(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(u"loadingState"_s);
    auto* layout = new QVBoxLayout(panel);
    layout->setSpacing(20);
    // This stretch and the one at the end share the spare height equally, which centres the
    // content vertically.
    layout->addStretch();
    layout->addWidget(new ActivitySpinner(LoadingSpinnerSide, panel), 0, Qt::AlignHCenter);
    layout->addWidget(label(QCoreApplication::translate("ExportPanels", "Loading apps..."),
                            SystemFont::font(LoadingTextSize), SystemColors::Role::SecondaryLabel, panel),
                      0, Qt::AlignHCenter);
    layout->addStretch();
    return panel;
}

} // namespace ExportPanels
