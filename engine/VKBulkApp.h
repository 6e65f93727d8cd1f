#pragma once

#include "AppIconPicture.h"
#include "VKTabModel.h"

#include "platform/gui/Image.h"

#include <QMutex>
#include <QString>

#include <memory>

/// One app to create, as a creation path hands it to the generator.
class VKBulkApp final
{
public:
    VKBulkApp();
    Q_DISABLE_COPY_MOVE(VKBulkApp)

    /// A new record with the same name, address and flags and a new list holding the same
    /// tabs; the icon and the creation folder are not carried over.
    std::shared_ptr<VKBulkApp> copy() const;

    /// The address used for creation: modifyURL() of appURL.
    QString getAppURL() const;
    /// Puts "http://" in front of an address that starts with neither "http://" nor "https://".
    static QString modifyURL(const QString& url);

    QString appName() const;
    void setAppName(const QString& name);
    QString appURL() const { return m_appURL; }
    void setAppURL(const QString& url) { m_appURL = url; }
    Image appIcon() const;
    void setAppIcon(const Image& icon);
    /// What appIcon was drawn from, for the app to keep; none when the caller does not know.
    std::optional<AppIconPicture> iconPicture() const;
    void setIconPicture(const std::optional<AppIconPicture>& picture);
    /// Empty when absent.
    QString creationPath() const;
    void setCreationPath(const QString& path);
    VKTabListPtr tabsList() const { return m_tabsList; }
    /// Keeps the very list given, so a caller that changes it later changes the record.
    void setTabsList(VKTabListPtr tabs) { m_tabsList = tabs ? std::move(tabs) : makeTabList(); }

    bool registerAsBrowser() const { return m_registerAsBrowser; }
    void setRegisterAsBrowser(bool on) { m_registerAsBrowser = on; }
    bool incognito() const { return m_incognito; }
    void setIncognito(bool on) { m_incognito = on; }
    bool whitelistingEnabled() const { return m_whitelistingEnabled; }
    void setWhitelistingEnabled(bool on) { m_whitelistingEnabled = on; }
    bool tabbedApp() const { return m_tabbedApp; }
    void setTabbedApp(bool on) { m_tabbedApp = on; }

private:
    mutable QMutex m_mutex; // guards name, icon, its picture and creation path, as their accessors are atomic
    // Empty but present, as a fresh record's texts are.
    QString m_appName = QStringLiteral("");
    QString m_appURL = QStringLiteral("");
    Image m_appIcon;
    std::optional<AppIconPicture> m_iconPicture;
    QString m_creationPath;
    VKTabListPtr m_tabsList;
    bool m_registerAsBrowser = false;
    bool m_incognito = false;
    bool m_whitelistingEnabled = false;
    bool m_tabbedApp = false;
};

using VKBulkAppPtr = std::shared_ptr<VKBulkApp>;
