// The per-app configuration file written at creation.

#include "ApplicationManager.h"

#include "AppConfigFile.h"

// Turns the manager's current state into the settings map of a generated app and writes it under
// the app's ID. The map is built in layers: a base for a given address, then the icon's text if
// there is an icon. The launcher step takes the base alone and adds the icon text on a worker
// thread, so the creating thread need not wait for it.
QVariantMap ApplicationManager::appConfig() const
{
    return appConfigFor(m_app.appURL);
}

QVariantMap ApplicationManager::appConfigFor(const QString& appURL) const
{
    QVariantMap config = appConfigWithoutIconFor(appURL);
    if (!m_app.appIcon.isNull())
        config.insert(AppConfigFile::AppIcon, imageData(m_app.appIcon));
    return config;
}

QVariantMap ApplicationManager::appConfigWithoutIconFor(const QString& appURL) const
{
    QVariantList tabs;
    if (m_app.needTab) {
        // tabsList is read only when tabs are in use; otherwise the TabList key is still written,
        // with an empty list.
        for (const VKTabModelPtr& tab : std::as_const(*m_app.tabsList))
            tabs << tab->tabUrlString();
    }

    QVariantMap config{
        {AppConfigFile::NeedTab, m_app.needTab},
        {AppConfigFile::IsWhitelistingEnabled, m_app.isWhitelistingEnabled},
        {AppConfigFile::RegisterAsBrowser, m_app.registerAsBrowser},
        {AppConfigFile::UseIncognito, m_app.incognito},
        {AppConfigFile::ApplicationType, qint64(m_applicationType)},
        {AppConfigFile::TabList, tabs},
        {AppConfigFile::AppName, m_app.appName},
        {AppConfigFile::AppURL, appURL},
    };
    // An empty profile key or extension selection leaves its key out.
    if (!m_app.choices.currentProfileKey.isEmpty())
        config.insert(AppConfigFile::CurrentProfileKey, m_app.choices.currentProfileKey);
    if (!m_app.choices.selectedExtensions.isEmpty())
        config.insert(AppConfigFile::SelectedExtensions, QVariant(m_app.choices.selectedExtensions).toList());
    return config;
}

void ApplicationManager::saveAppConfig(const QString& appID)
{
    // Best effort: a failed write leaves the previous file, and the creation goes on.
    AppConfigFile::write(appID, appConfig());
}
