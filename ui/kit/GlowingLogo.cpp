/*
 * Paints blurred copies of the logo over one another, slowly swelling and fading while animated.
 * The timer only requests repaints; each paint reads m_clock, has layers() turn the time into
 * scales and opacities, and draws the cached blurred images with them. Nothing is stored between
 * frames but the cache.
 */
#include "GlowingLogo.h"

#include "KitPainting.h"

#include "platform/gui/Appearance.h"

#include <QDateTime>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

using namespace Qt::StringLiterals;

QList<GlowingLogo::Layer> GlowingLogo::layers(bool isAnimating, bool dark, double t)
{
    // Swings around the base value: the first layer's scale runs from 0.98 to 1.02, once in about
    // 12.6 s. At rest it is the base itself.
    const auto wave = [&](qreal base, qreal amplitude, qreal speed) {
        return isAnimating ? base + amplitude * std::sin(speed * t) : base;
    };
    QList<Layer> result{
        {25, 0.4, 1.15, wave(1, 0.02, 0.5), wave(0.4, 0.1, 0.8)},
        {40, 0.2, 1.25, wave(1, 0.03, 0.3), std::nullopt},
    };
    if (dark)
        result.append({20, 0.3, 1.1, wave(1, 0.015, 0.6), wave(0.3, 0.08, 1.0)});
    return result;
}

QImage GlowingLogo::logoImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(u":/images/Tessavine.svg"_s);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Fit, keeping the aspect ratio, centred.
    QSizeF fitted = renderer.defaultSize().isEmpty()
                        ? QSizeF(size, size)
                        : QSizeF(renderer.defaultSize()).scaled(size, size, Qt::KeepAspectRatio);
    // A 200 × 100 drawing at size 50 becomes 50 × 25, placed 12.5 from the top.
    renderer.render(&painter,
                    QRectF(QPointF((size - fitted.width()) / 2, (size - fitted.height()) / 2), fitted));
    return image;
}

GlowingLogo::GlowingLogo(int size, QWidget* parent)
    : QWidget(parent), m_size(size), m_clock([] { return QDateTime::currentMSecsSinceEpoch() / 1000.0; })
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frameTimer.setInterval(FrameInterval);
    connect(&m_frameTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void GlowingLogo::setAnimating(bool animating)
{
    m_isAnimating = animating;
    if (animating)
        m_frameTimer.start();
    else
        m_frameTimer.stop();
    update();
}

QList<GlowingLogo::Layer> GlowingLogo::currentLayers() const
{
    return layers(m_isAnimating, Appearance::isDark(palette()), m_clock());
}

QSize GlowingLogo::sizeHint() const
{
    // Room for the widest layer at its largest: blur 40, scale 1.25 × 1.03.
    const int side = int(std::ceil((m_size + 2 * 40) * 1.25 * 1.03));
    // For a logo of 100 this is 180 × 1.2875 = 231.75, rounded up to 232. Raise the figures here
    // if a layer in layers() grows.
    return {side, side};
}

// Blurs the logo once per radius. The reference lasts only until the next append, which may move
// the list's storage, so use it before asking for another radius.
const QImage& GlowingLogo::blurredLogo(qreal radius) const
{
    for (const auto& entry : m_blurCache) {
        if (entry.first == radius)
            return entry.second;
    }
    m_blurCache.append({radius, KitPainting::blurred(logoImage(m_size), radius)});
    return m_blurCache.last().second;
}

void GlowingLogo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(rect()).center();
    for (const Layer& layer : currentLayers()) {
        const QImage& image = blurredLogo(layer.blurRadius);
        painter.save();
        painter.setOpacity(layer.overallOpacity());
        const qreal scale = layer.fixedScale * layer.animatedScale;
        painter.translate(centre);
        painter.scale(scale, scale);
        // The origin is now the widget's centre, so starting at minus half the image makes scaling
        // grow it evenly on all sides.
        painter.drawImage(QPointF(-image.width() / 2.0, -image.height() / 2.0), image);
        painter.restore();
    }
}
