/*
 * Lays out, colours and paints a button whose look lives in a small tree of layers, and turns
 * mouse events into changes of that look. The setters and events handled here bring the layers up
 * to date and ask for a repaint; paintEvent then draws from the layers, not from the properties.
 * The state is m_state, and applyStateColors starts the fades towards the colours of the look it
 * is given. A press is remembered in m_mouseDown until a release completes it or leaving the
 * button cancels it. Layout reads the icon's size from its layer, so the image has to be set up
 * before the layout runs.
 */
#include "FlatButton.h"

#include "KitPainting.h"

#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The same keys serve animateColor when a fade starts and presentationColor when painting, so both
// sides must use these constants.
const QString BackgroundColor = u"backgroundColor"_s;
const QString BorderColor = u"borderColor"_s;
const QString ShadowColor = u"shadowColor"_s;

// Whole points, halves away from zero.
qreal whole(qreal value)
{
    return std::round(value);
}

// Rounds to the nearest millisecond, so the default off duration of 0.1 s gives 100.
int milliseconds(double seconds)
{
    return int(std::lround(seconds * 1000));
}

} // namespace

// Works on its arguments alone. For a 100 × 30 body, a 16 × 16 icon, a 40 × 14 title and no
// offsets, gx is 44 / 3 rounded to 15 and gy is 0. ImageLeft then puts the title at (54, 8) and
// the icon at (15, 7); ImageRight gives (2, 8) and (69, 7).
FlatButton::Origins FlatButton::layoutOrigins(ImagePosition position, const QSizeF& bounds,
                                              const QRectF& iconFrame, const QSizeF& titleSize,
                                              double titleVerticalOffset, double titleHorizontalOffset,
                                              double imageHorizontalOffset)
{
    const qreal W = bounds.width();
    const qreal H = bounds.height();
    const qreal iw = iconFrame.width();
    const qreal ih = iconFrame.height();
    const qreal tw = titleSize.width();
    const qreal th = titleSize.height();
    const qreal TV = titleVerticalOffset;
    const qreal TH = titleHorizontalOffset;
    const qreal IO = imageHorizontalOffset;
    // A third of the space left over by icon and title, used as the icon's distance from its edge.
    // It turns negative when the two do not fit, which pushes the icon past that edge.
    const qreal gx = whole((W - (iw + tw)) / 3);
    const qreal gy = whole((H - (ih + th)) / 3);
    switch (position) {
    // The title is pinned near the edge opposite the icon, not placed beside it. Offsets are added
    // after rounding, so fractional ones survive.
    case ImagePosition::ImageLeft:
        return {{W - tw - 6 + TH, whole((H - th) / 2) + TV}, {gx + IO, whole((H - ih) / 2)}};
    case ImagePosition::ImageRight:
        return {{2 + TH, whole((H - th) / 2) + TV}, {W - iw - gx + IO, whole((H - ih) / 2)}};
    case ImagePosition::ImageBelow:
        return {{whole((W - tw) / 2) + TH, 2 + TV}, {whole((W - iw) / 2) + IO, H - gy - ih}};
    case ImagePosition::ImageAbove:
        return {{whole((W - tw) / 2) + TH, H - th + TV}, {whole((W - iw) / 2) + IO, gy}};
    // Reached by NoImage, ImageOnly and ImageOverlaps: the title is centred and the icon stays
    // where its frame already is, without the image offset.
    default:
        return {{whole((W - tw) / 2) + TH, whole((H - th) / 2) + TV}, iconFrame.topLeft()};
    }
}

FlatButton::FlatButton(QWidget* parent)
    : VKCustomTooltipButton(parent), m_viewLayer(new PaintLayer(this)),
      m_containerLayer(new PaintLayer(this)), m_iconLayer(new PaintLayer(this)),
      m_alternateIconLayer(new PaintLayer(this)), m_titleLayer(new PaintLayer(this)),
      m_borderColor(SystemColors::darkGray()), m_activeBorderColor(SystemColors::white()),
      m_buttonColor(SystemColors::white()), m_activeButtonColor(SystemColors::white()),
      m_iconColor(SystemColors::gray()), m_activeIconColor(SystemColors::black()),
      m_textColor(SystemColors::gray()), m_activeTextColor(SystemColors::gray())
{
    // setFont can deliver a FontChange at once, which reaches changeEvent and setUpTitle, so the
    // layers must already exist, as they do from the initialiser list.
    setFont(SystemFont::font(13));
    setAttribute(Qt::WA_Hover);
    connect(m_viewLayer, &PaintLayer::changed, this, qOverload<>(&QWidget::update));
    setUpLayers();
    // The interface files always set the colours; a button made in code starts in its
    // off look at once rather than without colours.
    applyStateColors(false);
    // applyStateColors has just started fades lasting the off duration. They are dropped here, and
    // separately for the icon and title layers, which removeLayerAnimations does not reach.
    removeLayerAnimations();
    for (PaintLayer* layer : m_containerLayer->sublayers())
        layer->removeAllAnimations();
}

void FlatButton::setUpLayers()
{
    m_viewLayer->masksToBounds = false;
    m_containerLayer->masksToBounds = false;
    m_viewLayer->cornerRadius = m_cornerRadius;
    m_viewLayer->borderWidth = m_borderWidth;
    m_titleLayer->contentsScale = devicePixelRatioF();
    m_iconLayer->masksToBounds = true;
    m_alternateIconLayer->masksToBounds = true;
    m_containerLayer->shadowOffset = QPointF(0, 0);
    // applyStateColors leaves this colour alone until glow radius and opacity are both positive,
    // so it has to start out clear.
    m_containerLayer->setColor(ShadowColor, SystemColors::clear());
    m_containerLayer->frame = QRectF(0, 0, width(), height());
    m_containerLayer->addSublayer(m_iconLayer);
    m_containerLayer->addSublayer(m_alternateIconLayer);
    m_containerLayer->addSublayer(m_titleLayer);
    m_viewLayer->addSublayer(m_containerLayer);
    // The view's layer is missing from the list because the constructor has already connected it;
    // a second connection would request each repaint twice.
    for (PaintLayer* layer : {m_containerLayer, m_iconLayer, m_alternateIconLayer, m_titleLayer})
        connect(layer, &PaintLayer::changed, this, qOverload<>(&QWidget::update));
    setUpTitle();
    setUpImage();
}

// Layout measures with the widget's text and font while painting uses the layer's copies, so the
// copies are refreshed here before the layout.
void FlatButton::setUpTitle()
{
    m_titleLayer->string = title();
    m_titleLayer->font = font();
    layoutTitleAndImage();
}

void FlatButton::setUpImage()
{
    // Without a main image the alternate is not set up either; it stays in m_alternateImage and is
    // picked up when setImage supplies a main one.
    if (m_image.isNull())
        return;
    const auto setUp = [](PaintLayer* layer, const QImage& image) {
        // Pixels divided by the image's ratio give its size in the widget's units: 32 pixels at
        // ratio 2 make 16. The origin is provisional, as layoutTitleAndImage moves the frame.
        const QSizeF size = QSizeF(image.size()) / image.devicePixelRatio();
        layer->mask = image;
        layer->frame = QRectF(QPointF(0, 0), size);
    };
    setUp(m_iconLayer, m_image);
    if (!m_alternateImage.isNull())
        setUp(m_alternateIconLayer, m_alternateImage);
    layoutTitleAndImage();
}

void FlatButton::layoutTitleAndImage()
{
    const QFontMetricsF metrics(font());
    const QSizeF titleSize(metrics.horizontalAdvance(title()), metrics.height());
    const Origins origins =
        layoutOrigins(m_imagePosition, size(), m_iconLayer->frame, titleSize, m_titleVerticalOffset,
                      m_titleHorizontalOffset, m_imageHorizontalOffset);
    const QSizeF iconSize = m_iconLayer->frame.size();
    m_iconLayer->frame = QRectF(origins.icon, iconSize);
    // The alternate icon takes the main icon's place and size, so the two swap without a jump.
    m_alternateIconLayer->frame = QRectF(origins.icon, iconSize);
    m_titleLayer->frame = QRectF(origins.title, titleSize);
    update();
}

void FlatButton::removeLayerAnimations()
{
    // The view's layer and its direct sublayers only, as the layers inside the container
    // keep theirs.
    m_viewLayer->removeAllAnimations();
    for (PaintLayer* layer : m_viewLayer->sublayers())
        layer->removeAllAnimations();
}

// Starts the fades to the given look without reading or changing m_state; callers store the state
// themselves. The title's colour is assigned directly and changes at once.
void FlatButton::applyStateColors(bool on)
{
    removeLayerAnimations();
    const int duration = milliseconds(on ? m_onAnimationDuration : m_offAnimationDuration);
    m_viewLayer->animateColor(BackgroundColor, on ? m_activeButtonColor : m_buttonColor, duration);
    m_viewLayer->animateColor(BorderColor, on ? m_activeBorderColor : m_borderColor, duration);
    m_titleLayer->foregroundColor = on ? m_activeTextColor : m_textColor;
    // With two images the icons cross-fade: switching on fades the main one to clear and the
    // alternate to the active colour, and switching off does the reverse. With one image only its
    // tint changes.
    if (!m_alternateImage.isNull()) {
        m_iconLayer->animateColor(BackgroundColor, on ? SystemColors::clear() : m_iconColor, duration);
        m_alternateIconLayer->animateColor(BackgroundColor, on ? m_activeIconColor : SystemColors::clear(),
                                           duration);
    } else {
        m_iconLayer->animateColor(BackgroundColor, on ? m_activeIconColor : m_iconColor, duration);
    }
    // The glow borrows the active icon colour when on and fades to clear when off.
    if (m_glowRadius > 0 && m_glowOpacity > 0)
        m_containerLayer->animateColor(ShadowColor, on ? m_activeIconColor : SystemColors::clear(), duration);
    update();
}

void FlatButton::setOn(bool on)
{
    // Any state other than 1 counts as off, so setOn(false) at state 0 returns without restarting
    // a fade.
    if (on == (m_state == 1))
        return;
    m_state = on ? 1 : 0;
    applyStateColors(on);
}

void FlatButton::setTitle(const QString& title)
{
    setText(title);
    setUpTitle();
}

void FlatButton::setImage(const QImage& image)
{
    m_image = image;
    setUpImage();
}

void FlatButton::setAlternateImage(const QImage& image)
{
    m_alternateImage = image;
    setUpImage();
}

void FlatButton::setMomentary(bool momentary)
{
    m_momentary = momentary;
    applyStateColors(m_state == 1);
}

void FlatButton::setGlowRadius(double radius)
{
    m_glowRadius = radius;
    m_containerLayer->shadowRadius = radius;
    // The glow colour is set only when radius and opacity are both positive. Reapplying the look
    // lets a button that is already on start glowing once the second of the two arrives.
    applyStateColors(m_state == 1);
}

void FlatButton::setGlowOpacity(float opacity)
{
    m_glowOpacity = opacity;
    m_containerLayer->shadowOpacity = opacity;
    applyStateColors(m_state == 1);
}

void FlatButton::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    m_viewLayer->cornerRadius = radius;
    // Assigning a layer's plain field sends no signal, so the repaint is requested by hand.
    update();
}

void FlatButton::setBorderWidth(double width)
{
    m_borderWidth = width;
    m_viewLayer->borderWidth = width;
    update();
}

// The reference is to one of the colour members; it is stored first because applyStateColors reads
// the members. The button fades to the new colour if the current look uses it.
void FlatButton::setStateColor(QColor& field, const QColor& color)
{
    field = color;
    applyStateColors(m_state == 1);
}

// Two calls in a row restore the look, which is how cancelPress and a momentary release undo a
// press.
void FlatButton::flipState()
{
    const bool on = m_state != 1;
    m_state = on ? 1 : 0;
    applyStateColors(on);
}

void FlatButton::cancelPress()
{
    // Both the move and the leave handler can end the same press; this check keeps the second from
    // flipping the look again.
    if (!m_mouseDown)
        return;
    flipState();
    m_mouseDown = false;
}

void FlatButton::resizeEvent(QResizeEvent* event)
{
    VKCustomTooltipButton::resizeEvent(event);
    // The gaps depend on the button's size, so they are worked out afresh.
    layoutTitleAndImage();
}

void FlatButton::changeEvent(QEvent* event)
{
    VKCustomTooltipButton::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        setUpTitle();
        break;
    case QEvent::EnabledChange:
        m_alphaValue = isEnabled() ? 1.0 : 0.5;
        update();
        break;
    default:
        break;
    }
}

void FlatButton::mousePressEvent(QMouseEvent* event)
{
    // Disabled buttons receive no mouse events at all.
    if (event->button() != Qt::LeftButton)
        return;
    // The base class's press, move and release handlers are not called, so the look and the click
    // of a mouse press are decided by these overrides alone.
    m_mouseDown = true;
    flipState();
}

void FlatButton::mouseMoveEvent(QMouseEvent* event)
{
    // While the pointer is held, leaving the button cancels the press.
    if (m_mouseDown && !rect().contains(event->position().toPoint()))
        cancelPress();
}

void FlatButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_mouseDown)
        return;
    // Cleared before the signal, so a slot that asks isMouseDown() finds the press finished.
    m_mouseDown = false;
    if (m_momentary)
        flipState();
    // Carries the state after any flip back: from off, a momentary button goes 1, then 0 and sends
    // false, while a toggle stays at 1 and sends true. No member is touched after the signal.
    Q_EMIT clicked(m_state == 1);
}

void FlatButton::enterEvent(QEnterEvent* event)
{
    VKCustomTooltipButton::enterEvent(event);
    if (m_mouseDown)
        flipState();
}

void FlatButton::leaveEvent(QEvent* event)
{
    VKCustomTooltipButton::leaveEvent(event);
    cancelPress();
}

// Draws icons and title, without the body, into a transparent image, whose alpha paintEvent also
// needs as the outline of the glow. A 40 × 20 button at ratio 2 gets 80 × 40 pixels, and setting
// the ratio lets the painter keep using widget units.
QImage FlatButton::renderContent() const
{
    const qreal scale = devicePixelRatioF();
    QImage image((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PaintLayer* layer : m_containerLayer->sublayers())
        paintLayer(painter, layer);
    return image;
}

void FlatButton::paintLayer(QPainter& painter, const PaintLayer* layer) const
{
    const QColor background = layer->presentationColor(BackgroundColor);
    if (!layer->mask.isNull()) {
        // A clear tint would draw nothing; the hidden one of two cross-faded icons ends here.
        if (background.alpha() == 0)
            return;
        // A tinted shape: the colour shows only where the mask image is opaque.
        painter.drawImage(layer->frame.topLeft(), KitPainting::inColor(layer->mask, layer->frame.size(),
                                                                       devicePixelRatioF(), background));
        return;
    }
    if (!layer->string.isEmpty()) {
        painter.setPen(layer->foregroundColor);
        painter.setFont(layer->font);
        painter.drawText(layer->frame, Qt::AlignLeft | Qt::AlignTop, layer->string);
    }
}

// Paints from back to front: fill, border, glow, then icons and title, so the glow lies over the
// body but under the shapes that cast it.
void FlatButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_alphaValue);

    // Body: fill and border, both inside the bounds.
    const QRectF bounds(rect());
    const qreal border = m_viewLayer->borderWidth;
    const QPainterPath body = KitPainting::roundedRect(bounds, m_viewLayer->cornerRadius);
    painter.fillPath(body, m_viewLayer->presentationColor(BackgroundColor));
    if (border > 0) {
        // A pen straddles its path, so the path is inset by half the border to keep the stroke
        // inside the bounds. With the defaults, border 1 and radius 4, the inset is 0.5 and the
        // radius 3.5; the lower limit of 0 covers borders wider than twice the radius.
        const QRectF inner = bounds.adjusted(border / 2, border / 2, -border / 2, -border / 2);
        painter.strokePath(
            KitPainting::roundedRect(inner, std::max(0.0, m_viewLayer->cornerRadius - border / 2)),
            QPen(m_viewLayer->presentationColor(BorderColor), border));
    }

    // Glow: the container's shadow follows the shapes of the icon and the title.
    const QImage content = renderContent();
    const QColor glow = m_containerLayer->presentationColor(ShadowColor);
    if (m_containerLayer->shadowOpacity > 0 && glow.alpha() > 0) {
        const QImage silhouette = KitPainting::inColor(content, glow);
        painter.save();
        // setOpacity replaces the painter's opacity instead of multiplying it, so the disabled
        // dimming is included by hand: 0.5 with a shadow opacity of 0.6 gives 0.3. The restore
        // brings back the plain value for the content.
        painter.setOpacity(m_alphaValue * m_containerLayer->shadowOpacity);
        KitPainting::drawBlurred(painter, silhouette, m_containerLayer->shadowRadius,
                                 m_containerLayer->shadowOffset, devicePixelRatioF());
        painter.restore();
    }
    painter.drawImage(QPointF(0, 0), content);
}
