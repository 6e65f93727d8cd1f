#pragma once

#include "VKAppItem.h"
#include "VKBulkApp.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

/// An app about to be installed from the catalogue, or being edited: its settings as a
/// VKBulkApp plus its registry identity, whether its bundle exists and its browser token.
/// A default-constructed item is blank, for callers that fill it property by property.
class VKEditorItem final
{
public:
    /// Finds a catalogue entry's picture by its "icon_name"; a null Image when there is none.
    using ImageLookup = std::function<Image(const QString& name)>;

    VKEditorItem() = default;

    /// The appID of the first registry record of a bundle path; empty when there is none.
    using AppIdLookup = std::function<QString(const QString& path)>;

    /// From a catalogue entry {"name", "url", "icon_name", "tabs"}: installed when
    /// /Applications/<name>.app exists, with the appID of the first registry record of that
    /// path (read from the registry unless appIds is given, so callers making many items read
    /// it once). Values of the wrong type count as absent.
    static std::shared_ptr<VKEditorItem> initWithDictionary(const QVariantMap& entry,
                                                            const ImageLookup& images = {},
                                                            const AppIdLookup& appIds = {});
    /// From a listed app, with the options of its per-app configuration when there is one.
    static std::shared_ptr<VKEditorItem> initWithAppItem(const VKAppItem& item);

    /// The display name of browser(); "Google Chrome" for an empty or unknown token.
    QString browserName() const;
    /// The browser token that the app's Contents/Resources/script names; null when the
    /// script is missing or names none.
    QString detectBrowserTypeFromScript() const;

    bool installed() const { return m_installed; }
    void setInstalled(bool on) { m_installed = on; }
    /// Null in a blank item.
    VKBulkAppPtr appItem() const { return m_appItem; }
    void setAppItem(VKBulkAppPtr app) { m_appItem = std::move(app); }
    QString appId() const { return m_appId; }
    void setAppId(const QString& appId) { m_appId = appId; }
    QString path() const { return m_path; }
    void setPath(const QString& path) { m_path = path; }
    QString browser() const { return m_browser; }
    void setBrowser(const QString& browser) { m_browser = browser; }

private:
    void applyConfiguration(const QVariantMap& config);

    bool m_installed = false;
    VKBulkAppPtr m_appItem;
    QString m_appId;
    QString m_path;
    QString m_browser;
};

using VKEditorItemPtr = std::shared_ptr<VKEditorItem>;
