/*
 * Wraps a given content widget in a scroll area and floats a small hint over its bottom edge.
 * Being shown starts three timers: one fades the hint in, one fades it out, and the last clears
 * the flag and tells the caller. A single animation holds the current opacity. Each of its steps
 * repaints the capsule, which reads opacity and scale back from its owner, so the capsule keeps no
 * drawing state of its own.
 */
#include "ScrollViewWithHint.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"

#include "platform/core/OneShotTimer.h"
#include "platform/gui/Symbols.h"
#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

constexpr int SymbolSize = 12;
constexpr int Spacing = 6;
constexpr int PaddingV = 8;
constexpr int PaddingH = 16;
// Room around the capsule for its shadow.
constexpr int ShadowRoom = 12;

// The floating capsule, drawn at the opacity and scale its view tells it.
class HintCapsule final : public QWidget
{
public:
    // The owner is also the Qt parent, so it deletes the capsule and m_owner stays valid for as
    // long as the capsule is painted.
    explicit HintCapsule(ScrollViewWithHint* owner) : QWidget(owner), m_owner(owner)
    {
        setObjectName(u"scrollHint"_s);
        // The capsule lies over the scrolled content, so mouse events must pass through it to
        // whatever is underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        resize(naturalSize());
    }

    // This class has no Q_OBJECT, so a plain tr() would look the text up under QWidget; the
    // owner's tr() keeps it in the owner's translation context.
    static QString text() { return ScrollViewWithHint::tr("Scroll for more options"); }
    static QFont textFont() { return SystemFont::font(12, QFont::Medium); }

    // The shadow margin is part of the size because a widget cannot paint outside its own
    // rectangle. With a text 140 wide and 15 high, the capsule is 12 + 6 + 140 + 32 = 190 by 15 +
    // 16 = 31, and the widget 214 by 55.
    QSize naturalSize() const
    {
        const QFontMetrics metrics(textFont());
        const int width = SymbolSize + Spacing + metrics.horizontalAdvance(text()) + 2 * PaddingH;
        const int height = qMax(SymbolSize, metrics.height()) + 2 * PaddingV;
        return {width + 2 * ShadowRoom, height + 2 * ShadowRoom};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const qreal opacity = m_owner->displayedOpacity();
        if (opacity <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(opacity);
        const QPointF centre = QRectF(rect()).center();
        const qreal scale = m_owner->displayedScale();
        KitPainting::scaleAbout(painter, centre, scale);

        const QRectF body = QRectF(rect()).adjusted(ShadowRoom, ShadowRoom, -ShadowRoom, -ShadowRoom);
        // A radius of half the height turns both ends into full half circles, whatever height the
        // font gives.
        const QPainterPath shape = KitPainting::roundedRect(body, body.height() / 2);
        const QPalette& pal = m_owner->palette();
        KitPainting::drawShadow(painter, shape, SystemColors::withOpacity(SystemColors::black(), 0.1), 8,
                                QPointF(0, 4));
        painter.fillPath(shape, Tokens::Colors::cardBackground().resolve(pal));

        const QColor ink = Tokens::Colors::secondaryText().resolve(pal);
        const QRectF content = body.adjusted(PaddingH, PaddingV, -PaddingH, -PaddingV);
        painter.drawPixmap(QPointF(content.left(), content.center().y() - SymbolSize / 2.0),
                           Symbols::pixmap(u"chevron.down"_s, SymbolSize, ink, devicePixelRatioF()));
        painter.setFont(textFont());
        painter.setPen(ink);
        // The text begins 18 pixels into the content, past the symbol (12) and the gap (6), the
        // same sum naturalSize reserves.
        painter.drawText(content.adjusted(SymbolSize + Spacing, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         text());
    }

private:
    ScrollViewWithHint* m_owner;
};

} // namespace

// Takes over the content, which becomes a child of the scroll area. The capsule is created after
// the scroll area and so stacks above it.
ScrollViewWithHint::ScrollViewWithHint(QWidget* content, bool showHint, QWidget* parent)
    : QWidget(parent), m_scrollArea(new QScrollArea(this)), m_capsule(nullptr),
      m_animation(new QVariantAnimation(this)), m_showHint(showHint)
{
    m_scrollArea->setObjectName(u"hintScrollArea"_s);
    // A container: Tab moves through what it holds, which it scrolls into view.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setAutoFillBackground(false);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    m_scrollArea->setWidget(content);

    m_capsule = new HintCapsule(this);
    m_capsule->setVisible(m_showHint);
    // Both ends stay at 0 until the first fade, so the capsule draws nothing even while its layer
    // is visible.
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(0.0);
    // The animated value itself is dropped here: the signal just asks for a repaint, and
    // paintEvent fetches the opacity through displayedOpacity.
    connect(m_animation, &QVariantAnimation::valueChanged, m_capsule, qOverload<>(&QWidget::update));
}

// The flag is stored before the signal goes out, and an unchanged value returns early. A listener
// may therefore call this again with the value it has just received without starting a loop.
// Making the layer visible starts no fade; that comes from showEvent.
void ScrollViewWithHint::setShowHint(bool showHint)
{
    if (m_showHint == showHint)
        return;
    m_showHint = showHint;
    m_capsule->setVisible(showHint);
    if (showHint)
        m_capsule->raise();
    Q_EMIT showHintChanged(showHint);
}

qreal ScrollViewWithHint::displayedOpacity() const
{
    return m_animation->currentValue().toReal();
}

qreal ScrollViewWithHint::displayedScale() const
{
    // The scale follows the opacity: 0.8 when hidden, 1.0 when fully shown.
    return HiddenScale + (1.0 - HiddenScale) * displayedOpacity();
}

void ScrollViewWithHint::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored, and must not replay the hint.
    if (!event->spontaneous())
        scheduleHint();
}

void ScrollViewWithHint::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_scrollArea->setGeometry(rect());
    placeCapsule();
}

// Centres the capsule and keeps its visible body, not the widget, BottomMargin above the edge, so
// the shadow room is added back. In a view 400 high with a widget 55 high, y is 400 - 16 - 55 + 12
// = 341; the widget ends at 396 and the body at 384. The cast relies on the constructor putting a
// HintCapsule into m_capsule.
void ScrollViewWithHint::placeCapsule()
{
    const QSize size = static_cast<HintCapsule*>(m_capsule)->naturalSize();
    m_capsule->setGeometry((width() - size.width()) / 2, height() - BottomMargin - size.height() + ShadowRoom,
                           size.width(), size.height());
    m_capsule->raise();
}

// The times count from the moment of showing: fading in runs from 500 to 1100 ms, fading out from
// 3500 to 4500 ms. ClearFlagAt equals FadeOutAt plus FadeOutDuration, so a change to either must
// move it too, or the layer is hidden in the middle of the fade.
void ScrollViewWithHint::scheduleHint()
{
    using std::chrono::milliseconds;
    OneShotTimer::singleShot(milliseconds(FadeInAt), this,
                             [this] { animateHintOpacity(1.0, FadeInDuration, KitPainting::easeInOut()); });
    OneShotTimer::singleShot(milliseconds(FadeOutAt), this, [this] {
        QEasingCurve easeOut(QEasingCurve::BezierSpline);
        easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        animateHintOpacity(0.0, FadeOutDuration, easeOut);
    });
    OneShotTimer::singleShot(milliseconds(ClearFlagAt), this, [this] { setShowHint(false); });
}

// Starts from the opacity on screen rather than from a fixed 0 or 1, so a fade that interrupts
// another continues without a jump. m_hintOpacity takes the target at once, while displayedOpacity
// moves towards it.
void ScrollViewWithHint::animateHintOpacity(qreal opacity, int duration, const QEasingCurve& curve)
{
    m_hintOpacity = opacity;
    m_animation->stop();
    m_animation->setStartValue(displayedOpacity());
    m_animation->setEndValue(opacity);
    m_animation->setDuration(duration);
    m_animation->setEasingCurve(curve);
    m_animation->start();
}
