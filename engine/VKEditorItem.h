#pragma once

#include "VKBulkApp.h"

#include <QString>

#include <memory>

/// An app about to be installed from the catalogue or being edited: its settings as a
/// VKBulkApp, its registry identity, whether its bundle exists, and its browser token.
class VKEditorItem final
{
public:
    VKEditorItem() = default;

    bool installed() const { return m_installed; }
    void setInstalled(bool installed) { m_installed = installed; }
    /// Null in a blank item.
    VKBulkAppPtr appItem() const { return m_appItem; }
    void setAppItem(VKBulkAppPtr appItem) { m_appItem = std::move(appItem); }
    QString appId() const { return m_appId; }
    void setAppId(const QString& appId) { m_appId = appId; }
    /// Absolute path of the app bundle.
    QString path() const { return m_path; }
    void setPath(const QString& path) { m_path = path; }
    QString browser() const { return m_browser; }
    void setBrowser(const QString& browser) { m_browser = browser; }

private:
    bool m_installed = false;
    VKBulkAppPtr m_appItem;
    QString m_appId;
    QString m_path;
    QString m_browser;
};

using VKEditorItemPtr = std::shared_ptr<VKEditorItem>;
