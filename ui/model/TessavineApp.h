#pragma once

#include "ui/model/BrowserType.h"

#include "platform/gui/DeferredImage.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// One generated app as the home screen lists it and the wizard edits it: a value made once
/// and handed on as a copy. Records are the same app when their identifiers are equal,
/// whatever else differs (an app before and after an edit).
struct TessavineApp
{
    /// One site, or several start pages in a tabbed window.
    enum class AppType
    {
        standard,
        tabbed,
    };

    /// "Standard app" or "Tabbed app".
    static QString appTypeRawValue(AppType type);
    /// The type of an exact raw value; nothing for any other text.
    static std::optional<AppType> appTypeFromRawValue(const QString& rawValue);
    /// standard, tabbed.
    static QList<AppType> allAppTypes();

    /// The app's identifier in the registry of generated apps.
    QString id;
    /// The app whose kept icon picture an edit of this record starts from: empty for the
    /// app's own, the original's for a duplicate (which has a new id and no bundle yet).
    QString keptPictureAppID;
    QString name;
    /// The bundle's icon, read when first drawn; null when the app has no icon.
    DeferredImage iconImage;
    /// The generated bundle; empty when unknown.
    QString appPath;
    AppType appType = AppType::standard;
    BrowserType browserType = BrowserType::chrome;
    /// The browser's name exactly as the engine reported it.
    QString browserName;
    /// The start addresses, in order.
    QStringList urls;
    bool registerAsBrowser = false;
    bool enableIncognito = false;
    bool enableWhitelisting = false;

    friend bool operator==(const TessavineApp& left, const TessavineApp& right)
    {
        return left.id == right.id;
    }
};

size_t qHash(const TessavineApp& app, size_t seed = 0) noexcept;
