#pragma once

#include "ui/kit/ColorToken.h"

#include <QtGlobal>

/// A drop shadow of the design: colour, blur radius and offset (y grows downwards).
struct ShadowToken
{
    ColorToken color;
    qreal radius;
    qreal x;
    qreal y;
};
