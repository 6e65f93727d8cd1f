/*
 * Fills a folder with small imitations of generated apps and registers them, so that list
 * benchmarks get as many apps as they ask for without a full creation of each. write() lays out
 * the bundles one by one while collecting their registry records, and stores the registry in one
 * go at the end. The appIDs it returns are the input of writeConfigurations(), which derives names
 * and addresses from the position in that list, so it must be passed on in the same order.
 */
#include "BenchApps.h"

#include "engine/AppConfigFile.h"
#include "engine/VKAppScriptHelper.h"
#include "engine/VKAppTracker.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Plist.h"

using namespace Qt::StringLiterals;

namespace BenchApps {

QStringList write(const QString& folder, int count)
{
    QStringList appIDs;
    QVariantMap tracker;
    for (int i = 0; i < count; ++i) {
        const QString name = u"App %1"_s.arg(i);
        const QString bundle = folder + QLatin1Char('/') + name + u".app"_s;
        const QString appID = VKAppTracker::uuid();
        // Odd indexes are tabbed: App 1, App 3 and so on. writeConfigurations() repeats this test
        // for NeedTab, so the two must change together.
        const bool tabbed = i % 2 == 1;
        VKTabList tabs;
        if (tabbed)
            tabs << VKTabModel::initWithUrlString(u"https://a.example.com/%1"_s.arg(i))
                 << VKTabModel::initWithUrlString(u"https://b.example.com/%1"_s.arg(i));
        const QString script = VKAppScriptHelper::createExecutableScriptWithAppName(
            name, u"https://example.com/%1"_s.arg(i), u"chrome"_s, tabbed, false, false, tabs, appID,
            QString(), i % 3 == 0);
        FileUtils::ensureDirectory(bundle + u"/Contents/MacOS"_s);
        FileUtils::ensureDirectory(bundle + u"/Contents/Resources"_s);
        FileUtils::writeAtomically(bundle + u"/Contents/MacOS/"_s + name, "#!/bin/sh\n");
        FileUtils::writeAtomically(bundle + u"/Contents/Resources/script"_s, script.toUtf8());
        Plist::writeXml(
            bundle + u"/Contents/Info.plist"_s,
            QVariantMap{{u"CFBundleExecutable"_s, name}, {u"CFBundleIconFile"_s, u"icon.icns"_s}});
        // The map sorts by appID, which is not the order of creation; only the returned list keeps
        // that.
        tracker.insert(appID, QVariantMap{{u"appID"_s, appID}, {u"appPath"_s, bundle}});
        appIDs << appID;
    }
    VKAppTracker::setupConfig();
    // The map began empty and is written whole, so it holds the apps of this call only.
    Plist::writeXml(VKAppTracker::trackerPath(), tracker);
    return appIDs;
}

void writeConfigurations(const QStringList& appIDs)
{
    for (int i = 0; i < appIDs.size(); ++i) {
        AppConfigFile::write(appIDs.at(i), {{AppConfigFile::AppName, u"App %1"_s.arg(i)},
                                            {AppConfigFile::AppURL, u"https://example.com/%1"_s.arg(i)},
                                            {AppConfigFile::NeedTab, i % 2 == 1},
                                            {AppConfigFile::UseIncognito, false},
                                            {AppConfigFile::ApplicationType, qint64(0)}});
    }
}

} // namespace BenchApps
