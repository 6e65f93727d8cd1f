/*
 * Gives gtest a readable form of QPointF, found by argument-dependent lookup because it sits in
 * Qt's namespace.
 */
#pragma once

#include "tests/ui/kit/KitTestSupport.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPointF>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QPointF& point, std::ostream* out)
{
    *out << "(" << point.x() << ", " << point.y() << ")";
}
QT_END_NAMESPACE
