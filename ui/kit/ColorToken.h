#pragma once

#include "platform/gui/SystemColors.h"

#include <QColor>
#include <QPalette>

#include <optional>

/// A named colour of the design: either fixed sRGB components with an opacity, or one of
/// the platform's semantic colours, which follow the light or dark appearance of the
/// palette it is resolved against at paint time.
class ColorToken final
{
public:
    static ColorToken fixed(const QColor& color);
    static ColorToken rgb(int red, int green, int blue, qreal opacity = 1.0);
    static ColorToken system(SystemColors::Role role);

    /// The same colour with its alpha multiplied by opacity.
    ColorToken withOpacity(qreal opacity) const;

    QColor resolve(const QPalette& palette) const;
    bool followsAppearance() const { return m_role.has_value(); }
    qreal opacity() const { return m_opacity; }

private:
    ColorToken() = default;

    QColor m_fixed;
    std::optional<SystemColors::Role> m_role;
    qreal m_opacity = 1.0;
};
