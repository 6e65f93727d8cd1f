/*
 * Draws one dock icon, either the application's image or a coloured tile with a symbol, and
 * animates its bounce, hover growth and pin badge. State changes restart an animation from the
 * value drawn now; the animation writes that value back and requests a repaint, and paintEvent
 * combines the values. A bounce has two stages, a timed rise and a spring return, joined by a
 * one-shot timer. Hover, indicator and badge apply to the target icon only, while launching
 * bounces only the icon with the application's image.
 */
#include "DockAppIcon.h"

#include "ui/kit/GlowingLogo.h"
#include "ui/kit/KitPainting.h"
#include "ui/kit/SpringAnimation.h"

#include "platform/gui/Symbols.h"
#include "platform/gui/SystemColors.h"

#include <QEnterEvent>
#include <QLinearGradient>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

const Spring HoverSpring{0.3, 0.7};
const Spring PinSpring{0.4, 0.8};
const Spring BounceReturnSpring{0.8, 0.4};

constexpr qreal ShadowOpacity = 0.2;
constexpr qreal ShadowRadius = 2;
constexpr QPointF ShadowOffset{0, 1};
// Drawn finely enough for the largest bounce at twice the screen's resolution.
constexpr int LogoPixels = 96;

// The image is made on the first call and then shared by every icon that paints it.
const QImage& applicationIcon()
{
    static const QImage image = GlowingLogo::logoImage(LogoPixels);
    return image;
}

// Runs an animation from where the value is drawn now to a new end.
void restart(QVariantAnimation* animation, qreal from, qreal to)
{
    animation->stop();
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->start();
}

// The platform's standard gradient of a colour: a little lighter at the top.
QLinearGradient standardGradient(const QColor& color, const QRectF& rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    QColor top = color;
    // Each channel moves a fifth of the way to full: 0.5 becomes 0.5 + 0.5 * 0.2 = 0.6, and 1
    // stays 1. Alpha is kept.
    top.setRgbF(color.redF() + (1 - color.redF()) * 0.2f, color.greenF() + (1 - color.greenF()) * 0.2f,
                color.blueF() + (1 - color.blueF()) * 0.2f, color.alphaF());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, color);
    return gradient;
}

} // namespace

DockAppIcon::DockAppIcon(const ColorToken& color, const QString& systemIcon, bool tessavineApp, bool isTarget,
                         QWidget* parent)
    : QWidget(parent), m_color(color), m_systemIcon(systemIcon), m_tessavineApp(tessavineApp),
      m_isTarget(isTarget), m_bounceRise(new QVariantAnimation(this)),
      m_bounceReturn(new SpringAnimation(BounceReturnSpring, this)),
      m_hoverSpring(new SpringAnimation(HoverSpring, this)), m_pinSpring(new SpringAnimation(PinSpring, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Without tracking, move events come only while a button is held, and crossing from the margin
    // onto the icon would go unnoticed.
    setMouseTracking(true);
    setFixedSize(sizeHint());
    m_bounceRise->setDuration(int(BounceRise.count()));
    m_bounceRise->setEasingCurve(KitPainting::easeOut());
    // The rise and the return write the same drawn value, so they must not run together; bounce()
    // stops one before it starts the other.
    for (QVariantAnimation* bounce :
         {static_cast<QVariantAnimation*>(m_bounceRise), static_cast<QVariantAnimation*>(m_bounceReturn)}) {
        connect(bounce, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_drawnBounce = value.toReal();
            update();
        });
    }
    connect(m_hoverSpring, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_drawnHover = value.toReal();
        update();
    });
    connect(m_pinSpring, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_drawnBadge = value.toReal();
        update();
    });
}

QSize DockAppIcon::sizeHint() const
{
    // 32 for the icon and 10 on each side give a widget 52 square. Growth and badge are painted
    // inside it without changing the layout.
    const int side = int(IconSide) + 2 * Margin;
    return {side, side};
}

QRectF DockAppIcon::iconRect() const
{
    return {Margin, Margin, IconSide, IconSide};
}

void DockAppIcon::setPinned(bool pinned)
{
    if (pinned == m_isPinned)
        return;
    m_isPinned = pinned;
    // The state is recorded for any icon, but only the target has a badge to animate.
    if (m_isTarget)
        restart(m_pinSpring, m_drawnBadge, pinned ? 1.0 : 0.0);
}

void DockAppIcon::setLaunching(bool launching)
{
    if (launching == m_isLaunching)
        return;
    m_isLaunching = launching;
    // Other icons record the launch without bouncing.
    if (!m_tessavineApp)
        return;
    if (launching) {
        bounce();
        return;
    }
    // The end of a launch stops a bounce under way: no animation, no spring-back to come.
    m_bounceReturnStep.stop();
    m_bounceRise->stop();
    m_bounceReturn->stop();
    m_bounceScale = 1.0;
    m_drawnBounce = 1.0;
    update();
}

// m_bounceScale holds the scale being headed for, and m_drawnBounce the one on screen. The target
// is 1.3 until the step fires after 300 ms, then 1.0.
void DockAppIcon::bounce()
{
    m_bounceReturn->stop();
    m_bounceScale = BounceScale;
    restart(m_bounceRise, m_drawnBounce, BounceScale);
    m_bounceReturnStep.start(BounceRise, [this] {
        m_bounceScale = 1.0;
        // The timer and the rise both last 300 ms and either may end first. Stopping the rise
        // keeps it from writing over the spring's values, and the spring starts from whatever
        // scale was reached.
        m_bounceRise->stop();
        restart(m_bounceReturn, m_drawnBounce, 1.0);
    });
}

qreal DockAppIcon::hoverFactor() const
{
    return m_isTarget && m_isHovered ? HoverFactor : 1.0;
}

qreal DockAppIcon::drawnScale() const
{
    return (m_tessavineApp ? m_drawnBounce : 1.0) * m_drawnHover;
}

void DockAppIcon::finishAnimations()
{
    // A pending return means the target is still 1.3. Dropping the step and setting the target to
    // 1.0 makes the icon settle at its resting size instead of its peak.
    if (m_bounceReturnStep.isActive()) {
        m_bounceReturnStep.stop();
        m_bounceScale = 1.0;
    }
    for (QVariantAnimation* animation :
         {m_bounceRise, static_cast<QVariantAnimation*>(m_bounceReturn),
          static_cast<QVariantAnimation*>(m_hoverSpring), static_cast<QVariantAnimation*>(m_pinSpring)})
        animation->stop();
    m_drawnBounce = m_bounceScale;
    m_drawnHover = hoverFactor();
    m_drawnBadge = showsPinBadge() ? 1.0 : 0.0;
    update();
}

void DockAppIcon::setHovered(bool hovered)
{
    // Only the icon the tutorial acts on reacts to the pointer.
    if (!m_isTarget || hovered == m_isHovered)
        return;
    m_isHovered = hovered;
    // The flag must change first, because hoverFactor() reads it to give the new end value.
    restart(m_hoverSpring, m_drawnHover, hoverFactor());
}

void DockAppIcon::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A launch that is still on when the icon appears gets a bounce now, unless a rise or its
    // pending return is already under way.
    if (m_isLaunching && m_tessavineApp && !m_bounceReturnStep.isActive() &&
        m_bounceRise->state() != QAbstractAnimation::Running)
        bounce();
}

void DockAppIcon::enterEvent(QEnterEvent* event)
{
    // The widget is larger than its icon, so entering the margin does not count as hovering; only
    // positions from 10 to 42 on both axes can.
    setHovered(iconRect().contains(event->position()));
}

void DockAppIcon::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(iconRect().contains(event->position()));
    QWidget::mouseMoveEvent(event);
}

void DockAppIcon::leaveEvent(QEvent*)
{
    setHovered(false);
}

void DockAppIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF icon = iconRect();
    if (m_tessavineApp)
        paintApplicationIcon(painter, icon);
    else
        paintTile(painter, icon);

    if (!m_isTarget)
        return;
    const QPointF centre = icon.center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(SystemColors::resolve(SystemColors::Role::Label, palette()));
    // Centred 18 below the icon's centre. With a half side of 16 for the icon and 2 for the dot,
    // it begins right at the icon's lower edge. It is painted outside the icon's scaling and stays
    // put during a bounce.
    painter.drawEllipse(
        QRectF(0, 0, IndicatorSide, IndicatorSide)
            .translated(centre.x() - IndicatorSide / 2, centre.y() + IndicatorOffset - IndicatorSide / 2));
    if (m_drawnBadge <= 0)
        return;
    // The badge comes and goes scaled and faded together.
    const qreal side = BadgeSide * std::max<qreal>(0, m_drawnBadge);
    const QPointF badgeCentre = centre + QPointF(BadgeOffset, -BadgeOffset);
    painter.setOpacity(std::clamp<qreal>(m_drawnBadge, 0, 1));
    painter.setBrush(SystemColors::resolve(SystemColors::Role::Accent, palette()));
    painter.drawEllipse(badgeCentre, side / 2, side / 2);
}

void DockAppIcon::paintApplicationIcon(QPainter& painter, const QRectF& icon)
{
    const qreal scale = drawnScale();
    painter.save();
    painter.translate(icon.center());
    painter.scale(scale, scale);
    painter.translate(-icon.center());
    const QImage& image = applicationIcon();
    KitPainting::drawImageShadow(painter, image, icon,
                                 SystemColors::withOpacity(SystemColors::black(), ShadowOpacity),
                                 ShadowRadius, ShadowOffset);
    painter.drawImage(icon, image);
    painter.restore();
}

void DockAppIcon::paintTile(QPainter& painter, const QRectF& icon)
{
    const QColor color = m_color.resolve(palette());
    const qreal scale = drawnScale();
    painter.save();
    painter.translate(icon.center());
    painter.scale(scale, scale);
    painter.translate(-icon.center());
    const QPainterPath tile = KitPainting::roundedRect(icon, CornerRadius);
    // A fully transparent colour gets neither shadow nor fill, but the symbol below is still
    // drawn.
    if (color.alpha() > 0) {
        KitPainting::drawShadow(painter, tile,
                                SystemColors::withOpacity(SystemColors::black(), ShadowOpacity), ShadowRadius,
                                ShadowOffset);
        painter.fillPath(tile, standardGradient(color, icon));
    }
    painter.restore();
    // The symbol keeps its size while the tile grows.
    if (!m_systemIcon.isEmpty()) {
        const qreal dpr = devicePixelRatioF();
        const QPixmap symbol = Symbols::pixmap(m_systemIcon, int(SymbolSize), SystemColors::white(), dpr);
        const QRectF symbolRect(icon.center() - QPointF(SymbolSize / 2, SymbolSize / 2),
                                QSizeF(SymbolSize, SymbolSize));
        // The whole pixmap is mapped onto a square of 16 logical units, so a pixmap with more
        // pixels looks sharper, not larger.
        painter.drawPixmap(symbolRect, symbol, QRectF(symbol.rect()));
    }
}
