/*
 * Creates an app through the generator, then overwrites the version in its Info.plist so that
 * tests have an outdated bundle to rebuild. An OutdatedApp says what goes into the app, and
 * createOutdated turns it into a record, runs the manager and returns the bundle's path. Tests
 * that make their bundle another way can call setVersion on it once it exists.
 */
#pragma once

#include "GeneratorFixture.h"

#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"
#include "engine/VKBulkApp.h"

#include "platform/core/Plist.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"

#include <QStringList>

/// What the app made by OutdatedAppFixture holds.
struct OutdatedApp
{
    const char* label;
    int kind = ApplicationTypeChrome;
    bool tabbed = false;
    QStringList tabs = {};
    bool incognito = false;
    // Goes into a user default, not into the app's record as tabs and incognito do.
    bool extension = false;
};

/// The fixture of rebuild tests: an app created with the generator, then made to look written
/// by an older version, so that a rebuild replaces every part of it.
class OutdatedAppFixture : public GeneratorFixture
{
protected:
    QString createOutdated(const OutdatedApp& made, const QString& name = QStringLiteral("Mail Box"),
                           const QString& address = QStringLiteral("https://mail.example.com/inbox"))
    {
        // Written for false too, so that a true from an earlier call does not carry over.
        UserDefaults::standard().setBool(QStringLiteral("AutoIncludeWhitelisting"), made.extension);
        auto app = std::make_shared<VKBulkApp>();
        app->setAppName(name);
        app->setAppURL(address);
        app->setCreationPath(m_applications);
        app->setTabbedApp(made.tabbed);
        app->setIncognito(made.incognito);
        VKTabListPtr tabs = makeTabList();
        for (const QString& tab : made.tabs)
            tabs->append(VKTabModel::initWithUrlString(tab));
        app->setTabsList(tabs);
        AlertRecorder alerts;
        ApplicationManager manager;
        manager.setApplicationType(made.kind);
        manager.bulkApps() = {app};
        // EXPECT, since ASSERT_TRUE needs a function returning void; after a failure the lines
        // below still run.
        EXPECT_TRUE(manager.create(false, [] {}));
        const QString bundle = this->bundle(name);
        setVersion(bundle, OldVersion);
        return bundle;
    }

    static void setVersion(const QString& bundle, const QString& version)
    {
        const QString path = bundle + QStringLiteral("/Contents/Info.plist");
        QVariantMap info = Plist::readDictionary(path);
        info.insert(QStringLiteral("CFBundleShortVersionString"), version);
        // A failed write ends only this function, and the caller carries on.
        ASSERT_TRUE(Plist::writeXml(path, info));
    }

    // Tests expect a rebuild to replace this value, so it must differ from the version a rebuild
    // writes.
    inline static const QString OldVersion = QStringLiteral("1.0");
};
