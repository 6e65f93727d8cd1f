#pragma once

#include <QColor>
#include <QPalette>
#include <QtGlobal>

#include <optional>

/// How PrimaryButton and SecondaryButton draw in one look and appearance: the numbers of
/// each look in one place, for the buttons and for tests.
struct WideButtonLook
{
    QColor fill;
    QColor content;
    qreal cornerRadius;
    /// The translucent material over the body (modern look only): resting, hovered.
    std::optional<std::pair<qreal, qreal>> materialOpacity;
    QColor border;
    qreal borderWidth = 0;
    /// The classic secondary outline scales with the body; the modern one keeps its size.
    bool borderScales = false;
    bool hasShadow = false;

    static WideButtonLook primary(bool modern, const QPalette& palette);
    static WideButtonLook secondary(bool modern, const QPalette& palette);
};
