#pragma once

#include "ui/classic/VKGradientView.h"

/// A gradient panel with `gradientColor1` in the middle and `gradientColor2` at both ends.
class VKCenterGradientView : public VKGradientView
{
    Q_OBJECT

public:
    using VKGradientView::VKGradientView;

protected:
    QGradientStops gradientStops() const override;
};
