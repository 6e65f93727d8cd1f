#pragma once

#include "AppIconPicture.h"

#include "CreationIcon.h"
#include "Profile.h"
#include "VKTabModel.h"

#include "platform/gui/Image.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

/// The app one creation writes: what its caller chose for it, the options settled from its
/// record and the folders of its bundle. The generator makes a new one for every record and
/// every creation step reads it, so nothing an earlier creation chose reaches a later one.
struct AppBeingCreated
{
    /// What the caller handed to this creation with its records: the source browser profile
    /// with its Secure Preferences, the profiles to copy and the extensions.
    struct Choices
    {
        std::optional<QVariantMap> preferenceJson;
        QString currentProfileKey;
        QStringList selectedExtensions;
        QList<Profile> usersArray;
    };
    Choices choices;

    // Settled from the record.
    QString appName;
    /// The normalised address.
    QString appURL;
    Image appIcon;
    /// What appIcon was drawn from, kept with the app; none when the record does not say.
    std::optional<AppIconPicture> iconPicture;
    /// What is made of appIcon for the files that show it, while the bundle is written.
    std::shared_ptr<const CreationIcon> madeOfIcon;
    bool needTab = false;
    bool isWhitelistingEnabled = false;
    bool registerAsBrowser = false;
    bool incognito = false;
    VKTabListPtr tabsList = makeTabList();

    /// Where the bundle goes once it is whole; the folders below lie in the place beside it
    /// where it is built. Files that name a path of the bundle name this one.
    QString finalBundle;
    /// That place; empty when the folders below are the bundle's final ones.
    QString buildingBundle;
    /// The appID the bundle was registered under; empty until then.
    QString appID;

    // The bundle's folders.
    QString contentsDirectory;
    QString resourceDirectory;
    QString execDirectory;
    QString profileDirectory;
    QString defaultUserDirectory;
    QString extentionsDirectory;
    /// Only an internal copy of the browser sets it; empty on the creation road.
    QString chromeExecLinkePath;
};
