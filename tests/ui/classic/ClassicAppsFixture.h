#pragma once

#include "GeneratorFixture.h"
#include "TestEnvironment.h"

#include "engine/ApplicationManager.h"
#include "engine/VKAppTracker.h"
#include "engine/VKBulkApp.h"

#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/gui/Appearance.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

/// Runs the step in the light and then in the dark appearance, with "light" or "dark";
/// the palette is light again afterwards.
template <typename Step> void forEachAppearance(Step step)
{
    for (const auto scheme : {Appearance::Scheme::Light, Appearance::Scheme::Dark}) {
        QApplication::setPalette(Appearance::standardPalette(scheme));
        QCoreApplication::processEvents();
        step(scheme == Appearance::Scheme::Dark ? QStringLiteral("dark") : QStringLiteral("light"));
    }
    QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
}

/// Saves the widget's window, drawn at twice the resolution, as build/screenshots/<name>.png.
inline void saveWindow(QWidget* widget, const QString& name)
{
    QWidget* window = widget->window();
    QImage image(window->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    window->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    const QString path =
        TestEnvironment::screenshotFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

/// A clean home with the test main bundle, in which apps are made by the generator itself.
class ClassicAppsFixture : public GeneratorFixture
{
protected:
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
    }

    /// A record for the generator, made in the applications folder.
    VKBulkAppPtr record(const QString& name) const
    {
        auto app = std::make_shared<VKBulkApp>();
        app->setAppName(name);
        app->setAppURL(QStringLiteral("https://%1.example.com").arg(name.toLower()));
        app->setCreationPath(m_applications);
        return app;
    }

    /// Makes the app with the generator; returns the appID it was registered under.
    QString createApp(const QString& name)
    {
        ToolRecorder tools;
        ApplicationManager manager;
        manager.bulkApps() = {record(name)};
        EXPECT_TRUE(manager.create(false, [] {}));
        const QStringList ids = VKAppTracker::appIDsForPath(bundle(name));
        return ids.isEmpty() ? QString() : ids.constFirst();
    }

    /// Adds a registry record by hand.
    static void registerRecord(const QString& appID, const QString& path)
    {
        VKAppTracker::setupConfig();
        Plist::updateDictionaryFile(VKAppTracker::trackerPath(), [&](QVariantMap& tracker) {
            tracker.insert(appID,
                           QVariantMap{{QStringLiteral("appID"), appID}, {QStringLiteral("appPath"), path}});
            return true;
        });
    }
};
