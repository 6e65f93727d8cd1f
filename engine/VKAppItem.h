#pragma once

#include "platform/gui/Image.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

/// One generated app as the lists show it. A new item has every property empty.
///
/// The app icon is read from the bundle the first time it is asked for, so that a list
/// of many apps is built without decoding every icon.
class VKAppItem final
{
public:
    VKAppItem() = default;
    Q_DISABLE_COPY_MOVE(VKAppItem)

    /// The registry appID.
    QString appId() const { return m_appId; }
    void setAppId(const QString& appId) { m_appId = appId; }
    /// Absolute path of the app bundle.
    QString path() const { return m_path; }
    void setPath(const QString& path) { m_path = path; }
    /// Display name: the name of the bundle's executable.
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    /// Start addresses, in launcher order.
    QStringList urls() const { return m_urls; }
    void setUrls(const QStringList& urls) { m_urls = urls; }
    /// "Standard app" or "Tabbed app".
    QString type() const { return m_type; }
    void setType(const QString& type) { m_type = type; }
    /// The image "app_type_standard_icon" or "app_type_tabbed_icon", by name.
    QString typeIcon() const { return m_typeIcon; }
    void setTypeIcon(const QString& imageName) { m_typeIcon = imageName; }
    /// The image named after the browser token ("Chrome" for "chrome"); empty when unknown.
    QString browserIcon() const { return m_browserIcon; }
    void setBrowserIcon(const QString& imageName) { m_browserIcon = imageName; }
    /// The browser's display name.
    QString browserName() const { return m_browserName; }
    void setBrowserName(const QString& name) { m_browserName = name; }
    /// The bundle's icon: the image set last, else the one the bundle's Info.plist names.
    Image appIcon() const;
    void setAppIcon(const Image& icon);

    /// The icon file the bundle's Info.plist names (CFBundleIconFile, "icon.icns" when
    /// absent); empty when it names none that can be read.
    static QString bundleIconPath(const QString& bundlePath);

private:
    QString m_appId;
    QString m_path;
    QString m_name;
    QStringList m_urls;
    QString m_type;
    QString m_typeIcon;
    QString m_browserIcon;
    QString m_browserName;
    mutable QMutex m_iconMutex; // the icon is loaded on first use, from any thread
    mutable std::optional<Image> m_appIcon;
};

using VKAppItemPtr = std::shared_ptr<VKAppItem>;
