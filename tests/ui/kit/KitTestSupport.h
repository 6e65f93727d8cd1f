#pragma once

#include "TestEnvironment.h"

#include "platform/gui/Appearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

// Pointer crossings as the window system would deliver them: coming in at a point, going out.
inline void sendEnter(QWidget* widget, QPointF at = QPointF(1, 1))
{
    QEnterEvent event(at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

inline void sendLeave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

/// A click in the middle of a button that its window shows, as the user makes it. A widget
/// that a layout has just taken shows on the next turn of the event loop, before the user
/// could click it; that turn's showing is let happen first.
inline void click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    for (QWidget* widget = button; widget && !widget->isWindow(); widget = widget->parentWidget())
        QCoreApplication::sendPostedEvents(widget, QEvent::MetaCall);
    ASSERT_TRUE(button->isVisibleTo(button->window())) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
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

/// A test in a clean home, the base of the plain appearance test.
class CleanHomeTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

/// The light/dark screenshot fixture: a test that runs once in the light and once in the dark
/// appearance, on top of Base's own set-up (a clean home for AppearanceTest); the
/// application's palette is light again afterwards. Instantiate it with
/// INSTANTIATE_APPEARANCE_TEST_SUITE_P.
template <typename Base>
class InBothAppearances : public Base, public ::testing::WithParamInterface<Appearance::Scheme>
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        QApplication::setPalette(Appearance::standardPalette(GetParam()));
    }
    void TearDown() override
    {
        Base::TearDown();
        QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
    }

    /// "light" or "dark", for screenshot file names.
    QString schemeName() const
    {
        return GetParam() == Appearance::Scheme::Dark ? QStringLiteral("dark") : QStringLiteral("light");
    }

    /// Saves the image as "<name>-<light|dark>.png" in the screenshot folder.
    void saveSchemeScreenshot(const QImage& image, const QString& name) const
    {
        const QString path = TestEnvironment::screenshotFolder() + QLatin1Char('/') + name +
                             QLatin1Char('-') + schemeName() + QStringLiteral(".png");
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }
};

using AppearanceTest = InBothAppearances<CleanHomeTest>;

/// The widget drawn at twice the resolution, as on a high-density screen.
inline QImage renderedAtDoubleScale(QWidget* widget,
                                    QWidget::RenderFlags flags = QWidget::DrawWindowBackground |
                                                                 QWidget::DrawChildren)
{
    QImage image(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), flags);
    return image;
}

#define INSTANTIATE_APPEARANCE_TEST_SUITE_P(Suite)                                                           \
    INSTANTIATE_TEST_SUITE_P(                                                                                \
        Appearances, Suite, ::testing::Values(Appearance::Scheme::Light, Appearance::Scheme::Dark),          \
        [](const auto& info) {                                                                               \
            return std::string(info.param == Appearance::Scheme::Dark ? "Dark" : "Light");                   \
        })
