#pragma once

#include "TestEnvironment.h"

#include "platform/gui/Appearance.h"

#include <QApplication>
#include <QEnterEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

// Pointer crossings as the window system would deliver them.
inline void sendEnter(QWidget* widget)
{
    const QPointF inside(1, 1);
    QEnterEvent event(inside, widget->mapTo(widget->window(), inside), widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &event);
}

inline void sendLeave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

/// The widget drawn into an image at 1:1.
inline QImage renderedImage(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline bool colorsNear(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

/// A test that runs once in the light and once in the dark appearance, in a clean home;
/// the application's palette is light again afterwards. Instantiate it with
/// INSTANTIATE_APPEARANCE_TEST_SUITE_P.
class AppearanceTest : public ::testing::TestWithParam<Appearance::Scheme>
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        QApplication::setPalette(Appearance::standardPalette(GetParam()));
    }
    void TearDown() override
    {
        QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
    }

    /// "light" or "dark", for screenshot file names.
    QString schemeName() const
    {
        return GetParam() == Appearance::Scheme::Dark ? QStringLiteral("dark") : QStringLiteral("light");
    }
};

#define INSTANTIATE_APPEARANCE_TEST_SUITE_P(Suite)                                                           \
    INSTANTIATE_TEST_SUITE_P(                                                                                \
        Appearances, Suite, ::testing::Values(Appearance::Scheme::Light, Appearance::Scheme::Dark),          \
        [](const auto& info) {                                                                               \
            return std::string(info.param == Appearance::Scheme::Dark ? "Dark" : "Light");                   \
        })
