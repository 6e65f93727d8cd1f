/*
 * Holds the settings of one app to create and hands out a ready-to-use address. The name, icon,
 * icon picture and creation path go through accessors that take the record's mutex for one read or
 * write each, so two calls in a row are not one atomic step.
 */
#include "VKBulkApp.h"

using namespace Qt::StringLiterals;

VKBulkApp::VKBulkApp() : m_tabsList(makeTabList()) {}

// The source's lock is released before the copy's is taken, so the two mutexes are not held
// together. The address is copied as entered, without the prefix getAppURL() adds. Dereferencing
// the tab list relies on the constructor and setTabsList() keeping it non-null.
std::shared_ptr<VKBulkApp> VKBulkApp::copy() const
{
    auto other = std::make_shared<VKBulkApp>();
    other->setAppName(appName());
    other->m_appURL = m_appURL;
    other->m_tabsList = makeTabList(*m_tabsList);
    other->m_registerAsBrowser = m_registerAsBrowser;
    other->m_incognito = m_incognito;
    other->m_whitelistingEnabled = m_whitelistingEnabled;
    other->m_tabbedApp = m_tabbedApp;
    return other;
}

QString VKBulkApp::getAppURL() const
{
    return modifyURL(m_appURL);
}

QString VKBulkApp::modifyURL(const QString& url)
{
    if (url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://")))
        return url;
    return u"http://"_s + url;
}

QString VKBulkApp::appName() const
{
    QMutexLocker lock(&m_mutex);
    return m_appName;
}

void VKBulkApp::setAppName(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    m_appName = name;
}

Image VKBulkApp::appIcon() const
{
    QMutexLocker lock(&m_mutex);
    return m_appIcon;
}

void VKBulkApp::setAppIcon(const Image& icon)
{
    QMutexLocker lock(&m_mutex);
    m_appIcon = icon;
}

std::optional<AppIconPicture> VKBulkApp::iconPicture() const
{
    QMutexLocker lock(&m_mutex);
    return m_iconPicture;
}

void VKBulkApp::setIconPicture(const std::optional<AppIconPicture>& picture)
{
    QMutexLocker lock(&m_mutex);
    m_iconPicture = picture;
}

QString VKBulkApp::creationPath() const
{
    QMutexLocker lock(&m_mutex);
    return m_creationPath;
}

void VKBulkApp::setCreationPath(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    m_creationPath = path;
}
