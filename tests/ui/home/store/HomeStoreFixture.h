#pragma once

#include "GeneratorFixture.h"
#include "TestEnvironment.h"
#include "tests/engine/GeneratedBundle.h"

#include "ui/home/store/HomescreenStore.h"

#include "engine/VKAppScriptHelper.h"
#include "engine/VKAppTracker.h"

#include "platform/core/Plist.h"

#include <QStringList>

/// A clean home with the test main bundle, where apps are written as the generator leaves
/// them and registered by hand, so each test chooses names, kinds and registry order.
class HomeStoreFixture : public GeneratorFixture
{
protected:
    /// Writes <applications>/<name>.app and registers it under appID (a new one when empty);
    /// returns the appID. The registry lists its records in key order.
    QString writeApp(const QString& name, bool tabbed = false, QString appID = {})
    {
        if (appID.isEmpty())
            appID = VKAppTracker::uuid();
        AppSpec spec;
        spec.name = name;
        spec.url = QStringLiteral("https://example.com/");
        spec.needTab = tabbed;
        if (tabbed)
            spec.tabs = {QStringLiteral("https://a.example.com/"), QStringLiteral("https://b.example.com/")};
        spec.appID = appID;
        registerBundle(appID, GeneratedBundle::write(m_applications, spec));
        return appID;
    }

    /// Writes count standard apps named "App 0000", "App 0001", … and registers them in that
    /// order with one write of the registry (a long list, quickly).
    void writeNumberedApps(int count)
    {
        const QByteArray launcher =
            VKAppScriptHelper::createExecutableScriptWithAppName(
                QStringLiteral("App"), QStringLiteral("https://example.com/"), QStringLiteral("chrome"),
                false, false, false, {}, QString(), QString(), false)
                .toUtf8();
        QVariantMap records;
        for (int i = 0; i < count; ++i) {
            const QString appID = orderedID(i);
            const QString name = QStringLiteral("App %1").arg(i, 4, 10, QLatin1Char('0'));
            records.insert(appID,
                           QVariantMap{{QStringLiteral("appID"), appID},
                                       {QStringLiteral("appPath"),
                                        GeneratedBundle::writeWithLauncher(m_applications, name, launcher)}});
        }
        VKAppTracker::setupConfig();
        Plist::updateDictionaryFile(VKAppTracker::trackerPath(), [&](QVariantMap& tracker) {
            tracker.insert(records);
            return true;
        });
    }

    static void registerBundle(const QString& appID, const QString& path)
    {
        VKAppTracker::setupConfig();
        Plist::updateDictionaryFile(VKAppTracker::trackerPath(), [&](QVariantMap& tracker) {
            tracker.insert(appID,
                           QVariantMap{{QStringLiteral("appID"), appID}, {QStringLiteral("appPath"), path}});
            return true;
        });
    }

    /// An appID that sorts at the given place in the registry's key order.
    static QString orderedID(int place)
    {
        return QStringLiteral("00000000-0000-0000-0000-%1").arg(place, 12, 10, QLatin1Char('0'));
    }

    static QStringList names(const QList<TessavineApp>& apps)
    {
        QStringList result;
        for (const TessavineApp& app : apps)
            result << app.name;
        return result;
    }
};
