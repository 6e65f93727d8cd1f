/*
 * Moves and fades widgets with property animations that are children of the animated widget and
 * are named by kind, position or opacity. Those names are the shared state: a new slide finds and
 * stops the old one by name, the hide at the end of a move attaches to the slide found by name,
 * and finishing early looks for the same names. A hide must therefore be attached after its move
 * has started. Leaving a page involves no animation: the page is unparented and the delegate told
 * at once.
 */
#include "ClassicPageSlide.h"

#include "MoveWindowProtocol.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

const QString PositionSlideName = u"classicSlidePosition"_s;
const QString AlphaSlideName = u"classicSlideAlpha"_s;

// Returns the widget's opacity effect and installs an opaque one if there is none. A widget has a
// single graphics effect, so an effect of another kind is replaced.
QGraphicsOpacityEffect* opacityEffectOf(QWidget* widget)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(1.0);
        widget->setGraphicsEffect(effect);
    }
    return effect;
}

// A new slide of a property replaces the one still running, so quick back-and-forth
// presses never leave two animators fighting over one widget.
void stopSlide(QWidget* widget, const QString& name)
{
    for (auto* animation : widget->findChildren<QPropertyAnimation*>(name, Qt::FindDirectChildrenOnly)) {
        animation->stop();
        animation->deleteLater();
        // Deletion waits for the event loop, so the name is cleared now; otherwise a lookup by
        // name could still find the stopped slide.
        animation->setObjectName(QString());
    }
}

QPropertyAnimation* startSlide(QWidget* widget, QObject* target, const QByteArray& property,
                               const QVariant& endValue, const QString& name)
{
    stopSlide(widget, name);
    // The parent is the widget even when the target is its opacity effect, because the lookups by
    // name search the widget's children.
    auto* animation = new QPropertyAnimation(target, property, widget);
    animation->setObjectName(name);
    animation->setDuration(int(kClassicSlideDuration.count()));
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // No start value is set, so the slide begins at the current value: a page caught at x = 150 on
    // its way out to 400 turns back from 150 without a jump.
    animation->setEndValue(endValue);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

void slidePosition(QWidget* widget, const QPoint& to)
{
    startSlide(widget, widget, "pos", to, PositionSlideName);
}

void slideAlpha(QWidget* widget, qreal to)
{
    startSlide(widget, opacityEffectOf(widget), "opacity", to, AlphaSlideName);
}

// Hides the widget once its position slide has ended there, unless something moved it on.
void hideAfterSlide(QWidget* widget, const QPoint& at)
{
    const auto slides =
        widget->findChildren<QPropertyAnimation*>(PositionSlideName, Qt::FindDirectChildrenOnly);
    if (slides.isEmpty())
        return;
    QPointer<QWidget> guarded(widget);
    // A slide stopped halfway does not emit finished, so a move that gets replaced never hides the
    // widget. The position test covers a widget moved elsewhere by other means.
    QObject::connect(slides.constLast(), &QAbstractAnimation::finished, widget, [guarded, at] {
        if (guarded && guarded->pos() == at)
            guarded->hide();
    });
}

} // namespace

void leavePage(QWidget* page, QObject* delegate)
{
    if (!page || !page->parentWidget())
        return;
    page->hide();
    // The parent is cleared before the delegate is told, so a second call made from the delegate
    // stops at the check above.
    page->setParent(nullptr);
    if (MoveWindowProtocol* protocol = moveWindowDelegate(delegate))
        protocol->viewWasRemovedFromSuperView(page);
}

void slideOver(QWidget* panel, QWidget* page)
{
    QWidget* parent = page ? page->parentWidget() : nullptr;
    if (!panel || !parent)
        return;
    if (panel->parentWidget() != parent)
        panel->setParent(parent);
    panel->resize(page->size());
    panel->move(page->width(), 0);
    // Set directly before the panel is shown, so it does not appear opaque first; the fade then
    // starts from 0.
    opacityEffectOf(panel)->setOpacity(0.0);
    panel->show();
    panel->raise();
    slideAlpha(panel, 1.0);
    slidePosition(panel, QPoint(0, page->y()));
    const QPoint out(page->width(), 0);
    slidePosition(page, out);
    hideAfterSlide(page, out);
}

void slideBack(QWidget* child, QWidget* page)
{
    if (!page)
        return;
    // An earlier slide over it may have hidden the page, and it must be visible to be seen moving
    // back.
    page->show();
    if (child) {
        const QPoint out(page->width(), page->y());
        slideAlpha(child, 0.0);
        slidePosition(child, out);
        hideAfterSlide(child, out);
    }
    slidePosition(page, QPoint(0, 0));
}

qreal classicSlideAlpha(const QWidget* widget)
{
    const auto* effect =
        widget ? qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect()) : nullptr;
    return effect ? effect->opacity() : 1.0;
}

void finishClassicSlides(QWidget* widget)
{
    if (!widget)
        return;
    for (const QString& name : {PositionSlideName, AlphaSlideName}) {
        for (auto* animation : widget->findChildren<QPropertyAnimation*>(name)) {
            // Jumping to the end also emits finished, so a pending hide still happens. Slides
            // already stopped and waiting for deletion are passed over.
            if (animation->state() == QAbstractAnimation::Running)
                animation->setCurrentTime(animation->totalDuration());
        }
    }
}
