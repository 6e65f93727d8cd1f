#pragma once

#include "GeneratorFixture.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"

#include "engine/AppConfigFile.h"
#include "engine/ApplicationManager.h"
#include "engine/VKAppTracker.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Plist.h"
#include "platform/gui/Alert.h"
#include "platform/gui/SavePanel.h"

#include <QFileInfo>

#include <optional>

/// A clean home with the test main bundle where apps are made by the generator, the means to
/// put any record into the registry, and a save panel answered by the test.
class ExportFixture : public GeneratorFixture
{
protected:
    /// Creates <applications>/<name>.app with the generator; returns its bundle path.
    QString createApp(const QString& name, const QString& url)
    {
        auto app = std::make_shared<VKBulkApp>();
        app->setAppName(name);
        app->setAppURL(url);
        app->setCreationPath(m_applications);
        AlertRecorder alerts;
        ApplicationManager manager;
        manager.bulkApps() = {app};
        EXPECT_TRUE(manager.create(false, [] {})) << name.toStdString();
        return bundle(name);
    }

    /// The appID the registry holds for the bundle.
    static QString appIDOf(const QString& bundlePath)
    {
        const QStringList ids = VKAppTracker::appIDsForPath(bundlePath);
        EXPECT_EQ(ids.size(), 1) << bundlePath.toStdString();
        return ids.value(0);
    }

    /// Puts the record under the key, whatever it is.
    static void putRecord(const QString& key, const QVariant& record)
    {
        VKAppTracker::setupConfig();
        ASSERT_TRUE(Plist::updateDictionaryFile(VKAppTracker::trackerPath(), [&](QVariantMap& tracker) {
            tracker.insert(key, record);
            return true;
        }));
    }

    static QVariantMap record(const QString& path) { return {{QStringLiteral("appPath"), path}}; }

    /// A bundle folder made by hand, with nothing in it but an Info.plist.
    QString makeBareBundle(const QString& name) const
    {
        const QString path = bundle(name);
        FileUtils::ensureDirectory(path + QStringLiteral("/Contents"));
        Plist::writeXml(path + QStringLiteral("/Contents/Info.plist"),
                        QVariantMap{{QStringLiteral("CFBundleExecutable"), name}});
        return path;
    }

    static void setVersion(const QString& bundle, const QString& version)
    {
        const QString path = bundle + QStringLiteral("/Contents/Info.plist");
        QVariantMap info = Plist::readDictionary(path);
        info.insert(QStringLiteral("CFBundleShortVersionString"), version);
        ASSERT_TRUE(Plist::writeXml(path, info));
    }

    static QString version(const QString& bundle)
    {
        return Plist::readDictionary(bundle + QStringLiteral("/Contents/Info.plist"))
            .value(QStringLiteral("CFBundleShortVersionString"))
            .toString();
    }

    /// Answers the save panel with the path (nothing: cancel) and counts the panels.
    void answerSavePanel(std::optional<QString> path)
    {
        m_panels = 0;
        SavePanel::setResponder([this, path](const SavePanel&) {
            ++m_panels;
            return path;
        });
    }

    int m_panels = 0;
};
