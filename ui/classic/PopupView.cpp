/*
 * Fills its whole rectangle with the popover colour of its palette on each paint.
 */
#include "PopupView.h"

#include "ui/classic/ClassicColors.h"

#include <QPainter>

PopupView::PopupView(QWidget* parent) : QWidget(parent) {}

void PopupView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ClassicColors::popoverColor(palette()));
}
