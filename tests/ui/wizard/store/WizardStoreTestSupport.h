#pragma once

#include "QtPrinters.h"
#include "tests/ui/model/ModelTestSupport.h"

#include "ui/wizard/store/AppCreationWizardStore.h"

#include "engine/VKBulkApp.h"
#include "engine/VKTabModel.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QSet>
#include <QStringList>

#include <ostream>

/// An image of one colour.
inline QImage filled(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

/// Only the kinds named count as installed, whatever this machine has.
inline BrowserType::ExistenceTest installedOnly(QSet<BrowserType> kinds)
{
    return [kinds](const QString& path) {
        for (BrowserType kind : kinds)
            if (path == kind.standardBundlePath())
                return true;
        return false;
    };
}

inline QStringList tabURLs(const TabItemList& tabs)
{
    QStringList urls;
    for (const TabItemPtr& tab : tabs)
        urls.append(tab->url());
    return urls;
}

inline QStringList tabURLs(const AppCreationState& store)
{
    return tabURLs(store.tabs());
}

/// Replaces the store's tabs with new ones holding these addresses.
inline void setTabURLs(AppCreationState& store, const QStringList& urls)
{
    TabItemList tabs;
    for (const QString& url : urls)
        tabs.append(std::make_shared<TabItem>(url));
    store.setTabs(tabs);
}

/// The start pages a creation request carries.
inline QStringList requestTabs(const VKBulkApp& request)
{
    QStringList urls;
    for (const VKTabModelPtr& tab : std::as_const(*request.tabsList()))
        urls.append(tab->tabUrlString());
    return urls;
}

/// Runs what the main queue holds, as the event loop would between two user actions.
inline void drainMainQueue()
{
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
}

inline void PrintTo(WizardStep step, std::ostream* out)
{
    static const char* const names[] = {"basics", "browser", "settings", "review"};
    *out << names[int(step)];
}

inline void PrintTo(const ValidationErrorSet& errors, std::ostream* out)
{
    *out << '{';
    for (ValidationError error : ValidationError::allCases())
        if (errors.contains(error))
            *out << '"' << error.rawValue().toStdString() << "\" ";
    *out << '}';
}
