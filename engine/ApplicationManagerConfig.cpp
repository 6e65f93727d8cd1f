// The per-app configuration file written at creation.

#include "ApplicationManager.h"

#include "AppConfigFile.h"

QVariantMap ApplicationManager::appConfig() const
{
    QVariantList tabs;
    if (m_needTab) {
        for (const VKTabModelPtr& tab : std::as_const(*m_tabsList))
            tabs << tab->tabUrlString();
    }

    QVariantMap config{
        {AppConfigFile::NeedTab, m_needTab},
        {AppConfigFile::IsWhitelistingEnabled, m_isWhitelistingEnabled},
        {AppConfigFile::RegisterAsBrowser, m_registerAsBrowser},
        {AppConfigFile::UseIncognito, m_incognito},
        {AppConfigFile::ApplicationType, qint64(m_applicationType)},
        {AppConfigFile::TabList, tabs},
        {AppConfigFile::AppName, m_appName},
        {AppConfigFile::AppURL, m_appURL},
    };
    if (!m_currentProfileKey.isEmpty())
        config.insert(AppConfigFile::CurrentProfileKey, m_currentProfileKey);
    if (!m_selectedExtensions.isEmpty())
        config.insert(AppConfigFile::SelectedExtensions, QVariant(m_selectedExtensions).toList());
    if (!m_appIcon.isNull())
        config.insert(AppConfigFile::AppIcon, imageData(m_appIcon));
    return config;
}

void ApplicationManager::saveAppConfig(const QString& appID)
{
    // Best effort: a failed write leaves the previous file, and the creation goes on.
    AppConfigFile::write(appID, appConfig());
}
