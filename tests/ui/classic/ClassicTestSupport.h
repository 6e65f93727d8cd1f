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

/// Saves a picture to build/screenshots/classic-<name>.png for people to look at.
inline void saveScreenshot(const QImage& image, const QString& name)
{
    const QString path =
        TestEnvironment::screenshotFolder() + QStringLiteral("/classic-") + name + QStringLiteral(".png");
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}
