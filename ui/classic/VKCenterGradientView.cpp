/*
 * Returns three stops mirrored about 0.5, so both halves fade alike.
 */
#include "VKCenterGradientView.h"

QGradientStops VKCenterGradientView::gradientStops() const
{
    return {{0.0, gradientColor2()}, {0.5, gradientColor1()}, {1.0, gradientColor2()}};
}
