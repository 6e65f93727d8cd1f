#pragma once

#include "ClassicTestSupport.h"

#include "platform/gui/Appearance.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

/// The widget drawn into an image at twice the resolution, for people to look at.
inline QImage grabbed(QWidget* widget, qreal scale = 2.0)
{
    QImage image(widget->size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

inline QString schemeName(Appearance::Scheme scheme)
{
    return scheme == Appearance::Scheme::Dark ? QStringLiteral("dark") : QStringLiteral("light");
}

/// Runs `shoot` once in each appearance with the application's palette set, then goes back to
/// the light one.
template <typename Shoot> void inBothAppearances(Shoot shoot)
{
    for (Appearance::Scheme scheme : {Appearance::Scheme::Light, Appearance::Scheme::Dark}) {
        QApplication::setPalette(Appearance::standardPalette(scheme));
        shoot(schemeName(scheme));
    }
    QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
}
