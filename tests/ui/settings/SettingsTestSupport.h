#pragma once

#include <QApplication>
#include <QEnterEvent>
#include <QPointF>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

// The pointer coming into a widget at a point, as the window system would deliver it.
inline void sendEnterAt(QWidget* widget, QPointF at)
{
    QEnterEvent event(at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

inline void sendLeave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

QT_BEGIN_NAMESPACE
inline void PrintTo(const QPointF& point, std::ostream* out)
{
    *out << "(" << point.x() << ", " << point.y() << ")";
}
QT_END_NAMESPACE
