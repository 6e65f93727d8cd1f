/*
 * Fills itself with a partly transparent colour made from its palette and, on request, resizes
 * along with its parent. Following relies on an event filter put on the parent present at the time
 * of the call, so the view needs its parent first.
 */
#include "VKVisualEffectView.h"

#include "ui/kit/KitPainting.h"

#include <QEvent>
#include <QPainter>

VKVisualEffectView::VKVisualEffectView(QWidget* parent) : QWidget(parent) {}

void VKVisualEffectView::setFollowsParentSize(bool follows)
{
    m_followsParent = follows;
    if (QWidget* parent = parentWidget()) {
        if (follows) {
            parent->installEventFilter(this);
            setGeometry(parent->rect());
        } else {
            parent->removeEventFilter(this);
        }
    }
}

bool VKVisualEffectView::eventFilter(QObject* watched, QEvent* event)
{
    if (m_followsParent && watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The base class returns false, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void VKVisualEffectView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), KitPainting::material(palette(), BackdropOpacity));
}
