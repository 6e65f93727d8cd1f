#pragma once

#include "TestEnvironment.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

/// A point given from the lower left of an image, as the classic geometry is.
inline QColor pixelFromLowerLeft(const QImage& image, int x, int y)
{
    return image.pixelColor(x, image.height() - 1 - y);
}

inline QImage solidImage(int width, int height, const QColor& color)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

/// The widget drawn into an image at twice the resolution, for people to look at.
inline QImage grabbed(QWidget* widget, qreal scale = 2.0)
{
    QImage image(widget->size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

/// Saves a picture to build/screenshots/classic-<name>.png for people to look at.
inline void saveScreenshot(const QImage& image, const QString& name)
{
    const QString path =
        TestEnvironment::screenshotFolder() + QStringLiteral("/classic-") + name + QStringLiteral(".png");
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

/// Saves a picture of the widget at twice the resolution to build/screenshots/classic-<name>.png.
inline void saveScreenshot(QWidget* widget, const QString& name)
{
    saveScreenshot(grabbed(widget), name);
}
