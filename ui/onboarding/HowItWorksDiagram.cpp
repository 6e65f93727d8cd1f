/*
 * Draws the tiles and arrows of a small diagram whose parts can be switched between a quiet and a
 * highlighted look. A tile passes its active state to its drawing and recolours its label; the
 * drawing then animates two numbers, a colour progress and a scale, and repaints at each step.
 * Painting only reads those numbers, so a change that arrives halfway continues from what is on
 * screen. The stage given at construction picks which of four pictures is painted, and the last
 * one also grows on a spring. Arrows change colour without animation.
 */
#include "HowItWorksDiagram.h"

#include "OnboardingBrowserRowWithPath.h"

#include "ui/kit/KitPainting.h"
#include "ui/kit/SpringAnimation.h"
#include "ui/wizard/views/WizardLabels.h"

#include "platform/gui/Symbols.h"
#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;
using Role = SystemColors::Role;

namespace {

constexpr qreal TileCornerRadius = 12;
constexpr qreal AppTileCornerRadius = 18;
constexpr int TileSpacing = 8;
constexpr qreal LabelSize = 11;
const Spring ScaleSpring{0.5, 0.6};

QColor color(Role role, const QPalette& palette, qreal opacity = 1.0)
{
    return SystemColors::withOpacity(SystemColors::resolve(role, palette), opacity);
}

void drawSymbol(QPainter& painter, const QString& symbol, const QRectF& rect, const QColor& tint)
{
    // The device's ratio goes along with the size in points, so that the symbol suits the screen
    // it is painted on. Only the width of the rectangle sets the size asked for, and toRect()
    // rounds the position to whole points.
    const qreal ratio = painter.device()->devicePixelRatioF();
    painter.drawPixmap(rect.toRect(), Symbols::pixmap(symbol, qRound(rect.width()), tint, ratio));
}

void fillCircle(QPainter& painter, QPointF centre, qreal diameter, const QColor& fill)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // drawEllipse() takes radii, hence the halves. The painter is left without a pen and with this
    // brush; the callers draw their other shapes with fillPath() and pixmaps, which use neither.
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
}

} // namespace

DemoTileDrawing::DemoTileDrawing(int stage, QWidget* parent)
    : QWidget(parent), m_stage(stage), m_blend(new QVariantAnimation(this)),
      m_spring(new SpringAnimation(ScaleSpring, this))
{
    setFixedSize(sizeHint());
    m_blend->setDuration(BlendDuration);
    m_blend->setEasingCurve(KitPainting::easeInOut());
    connect(m_blend, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toReal();
        update();
    });
    connect(m_spring, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_scale = value.toReal();
        update();
    });
}

QSize DemoTileDrawing::sizeHint() const
{
    // The margin is added on both sides, so the tile can grow inside a widget of constant size:
    // nothing is cut off at the edge and the layout around it does not move.
    return BaseSize + QSize(2 * GrowthMargin, 2 * GrowthMargin);
}

void DemoTileDrawing::setActive(bool active)
{
    // A repeated call with the same state must not restart a blend that is under way.
    if (active == m_active)
        return;
    m_active = active;
    // Stopping first keeps the new end points from disturbing a running animation. The blend then
    // starts at the present progress: switched off at 0.4, it runs from 0.4 to 0 without a jump,
    // and takes the full duration for it.
    m_blend->stop();
    m_blend->setStartValue(m_progress);
    m_blend->setEndValue(active ? 1.0 : 0.0);
    m_blend->start();
    // The scale changes for the last tile alone; it too starts from its present value.
    if (m_stage == 3) {
        m_spring->stop();
        m_spring->setStartValue(m_scale);
        m_spring->setEndValue(active ? ActiveScale : 1.0);
        m_spring->start();
    }
}

// Jumps to the end state without waiting. Moving a running animation to its total duration sends
// its final value through the valueChanged handlers, which store it and ask for a repaint, and
// then stops it. An animation that isn't running has nothing left to deliver and is skipped.
void DemoTileDrawing::finishAnimations()
{
    for (QVariantAnimation* animation : {m_blend, m_spring}) {
        if (animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->totalDuration());
    }
}

QColor DemoTileDrawing::blend(const QColor& inactive, const QColor& active) const
{
    return KitPainting::blend(inactive, active, m_progress);
}

void DemoTileDrawing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF base(QPointF(GrowthMargin, GrowthMargin), QSizeF(BaseSize));
    // The scale is set before anything is painted, so base and contents grow together around the
    // tile's centre and spread into the margin.
    KitPainting::scaleAbout(painter, base.center(), m_scale);
    switch (m_stage) {
    case 0:
        paintUrl(painter, base);
        break;
    case 1:
        paintEngine(painter, base);
        break;
    case 2:
        paintCustom(painter, base);
        break;
    default:
        paintNativeApp(painter, base);
        break;
    }
}

namespace {

// The first three tiles share their base: a faint accent when active.
void paintSharedBase(QPainter& painter, const QRectF& base, const QColor& fill)
{
    painter.fillPath(KitPainting::roundedRect(base, TileCornerRadius), fill);
}

} // namespace

void DemoTileDrawing::paintUrl(QPainter& painter, const QRectF& base)
{
    const QPalette& p = palette();
    paintSharedBase(painter, base, blend(color(Role::ControlBackground, p), color(Role::Accent, p, 0.1)));
    // A globe over an address bar, 2 points apart.
    const qreal top = base.center().y() - (18 + 2 + 4) / 2.0;
    // The stack is 18 + 2 + 4 = 24 points high and starts 12 above the centre: the globe ends 6
    // below it and the bar runs from 8 to 12 below. The bar's radius is half its height, which
    // rounds its ends fully.
    drawSymbol(painter, u"globe"_s, QRectF(base.center().x() - 9, top, 18, 18),
               blend(color(Role::SecondaryLabel, p), color(Role::Accent, p)));
    painter.fillPath(KitPainting::roundedRect(QRectF(base.center().x() - 20, top + 20, 40, 4), 2),
                     blend(color(Role::SecondaryLabel, p, 0.3), color(Role::Accent, p, 0.5)));
}

void DemoTileDrawing::paintEngine(QPainter& painter, const QRectF& base)
{
    const QPalette& p = palette();
    paintSharedBase(painter, base, blend(color(Role::ControlBackground, p), color(Role::Accent, p, 0.1)));
    // The browser's picture beside three dots, 4 points apart.
    const qreal left = base.center().x() - (16 + 4 + 4) / 2.0;
    const QImage picture = OnboardingBrowserRowWithPath::picture(BrowserType::chrome, color(Role::Label, p));
    painter.save();
    // The picture has colours of its own, so it is faded instead of blended: 0.3 when inactive,
    // 0.65 halfway, 1 when active. The saved state keeps that opacity away from the dots.
    painter.setOpacity(0.3 + 0.7 * m_progress);
    painter.drawImage(QRectF(left, base.center().y() - 8, 16, 16), picture);
    painter.restore();
    const QColor dots[] = {color(Role::Green, p), color(Role::Blue, p), color(Role::Orange, p)};
    const QColor faint = color(Role::SecondaryLabel, p, 0.3);
    // The dots' centres lie 16 + 4 + 2 = 22 points right of the picture's left edge, at 6 above,
    // level with and 6 below the tile's centre. Being 4 wide, they are 2 points apart.
    for (int i = 0; i < 3; ++i)
        fillCircle(painter, QPointF(left + 20 + 2, base.center().y() - 6 + i * 6), 4, blend(faint, dots[i]));
}

void DemoTileDrawing::paintCustom(QPainter& painter, const QRectF& base)
{
    const QPalette& p = palette();
    paintSharedBase(painter, base, blend(color(Role::ControlBackground, p), color(Role::Accent, p, 0.1)));
    // Three colour swatches over a brush, 4 points apart.
    const qreal top = base.center().y() - (8 + 4 + 14) / 2.0;
    const QColor swatches[] = {color(Role::Red, p), color(Role::Green, p), color(Role::Blue, p)};
    const QColor faint = color(Role::SecondaryLabel, p, 0.3);
    // Swatches 8 wide with centres 12 apart leave gaps of 4. Their row ends at top + 8, so the
    // brush starts at top + 12.
    for (int i = 0; i < 3; ++i)
        fillCircle(painter, QPointF(base.center().x() - 12 + i * 12, top + 4), 8, blend(faint, swatches[i]));
    drawSymbol(painter, u"paintbrush"_s, QRectF(base.center().x() - 7, top + 12, 14, 14),
               blend(color(Role::SecondaryLabel, p), color(Role::Accent, p)));
}

void DemoTileDrawing::paintNativeApp(QPainter& painter, const QRectF& base)
{
    const QPalette& p = palette();
    // When active this tile takes the full accent colour, not the faint one of the others. Its
    // parts therefore turn white, and the globe takes the accent to stand out on the white icon.
    painter.fillPath(KitPainting::roundedRect(base, AppTileCornerRadius),
                     blend(color(Role::ControlBackground, p), color(Role::Accent, p)));
    // An app icon with a globe over its name bar, 4 points apart.
    const qreal top = base.center().y() - (20 + 4 + 2) / 2.0;
    const QRectF icon(base.center().x() - 10, top, 20, 20);
    painter.fillPath(KitPainting::roundedRect(icon, 6), blend(color(Role::SecondaryLabel, p), Qt::white));
    drawSymbol(painter, u"globe"_s, QRectF(icon.center() - QPointF(5, 5), QSizeF(10, 10)),
               blend(color(Role::Label, p), color(Role::Accent, p)));
    // The bar begins 24 points below the top, after the icon's 20 and the gap of 4, and is centred
    // by starting half its 30 points to the left.
    painter.fillPath(KitPainting::roundedRect(QRectF(base.center().x() - 15, top + 24, 30, 2), 1),
                     blend(color(Role::SecondaryLabel, p, 0.6), SystemColors::withOpacity(Qt::white, 0.8)));
}

DemoTile::DemoTile(int stage, const QString& label, QWidget* parent)
    : QWidget(parent), m_drawing(new DemoTileDrawing(stage, this))
{
    setAccessibleName(label);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The drawing's room for growing counts towards the spacing.
    column->setSpacing(TileSpacing - DemoTileDrawing::GrowthMargin);
    column->addWidget(m_drawing, 0, Qt::AlignHCenter);
    m_label = new TokenLabel(label, SystemFont::font(LabelSize, QFont::Medium),
                             ColorToken::system(Role::SecondaryLabel), this);
    m_label->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_label, 0, Qt::AlignHCenter);
}

void DemoTile::setActive(bool active)
{
    m_drawing->setActive(active);
    // The label changes colour at once, while the drawing above it fades.
    m_label->setColor(ColorToken::system(active ? Role::Label : Role::SecondaryLabel));
}

DemoArrow::DemoArrow(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
}

void DemoArrow::setActive(bool active)
{
    m_active = active;
    update();
}

QColor DemoArrow::color() const
{
    // Inside this class the name color means the member without parameters, which hides the
    // helper; the leading :: reaches the helper.
    return m_active ? ::color(Role::Accent, palette()) : ::color(Role::SecondaryLabel, palette(), 0.5);
}

void DemoArrow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawSymbol(painter, u"arrow.right"_s, QRectF(rect()), color());
}
