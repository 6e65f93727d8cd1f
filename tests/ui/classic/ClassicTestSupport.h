#pragma once

#include "TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QMap>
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

inline QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// Every file, folder and link under a folder with what it holds, to show that nothing changed.
inline QMap<QString, QByteArray> folderSnapshot(const QString& folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relative = QDir(folder).relativeFilePath(info.filePath());
        if (info.isSymLink())
            entries.insert(relative, "link:" + info.symLinkTarget().toUtf8());
        else if (info.isDir())
            entries.insert(relative, "folder");
        else
            entries.insert(relative, TestEnvironment::readFile(info.filePath()));
    }
    return entries;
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
