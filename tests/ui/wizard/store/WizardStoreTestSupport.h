#pragma once

#include "QtPrinters.h"
#include "tests/ui/model/ModelTestSupport.h"

#include "ui/wizard/store/AppCreationWizardStore.h"

#include <QImage>
#include <QStringList>

#include <ostream>

/// An image of one colour.
inline QImage filled(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

inline QStringList tabURLs(const TabItemList& tabs)
{
    QStringList urls;
    for (const TabItemPtr& tab : tabs)
        urls.append(tab->url());
    return urls;
}

/// The addresses of a store's tabs: the wizard's or the one-page form's.
template <typename Store> QStringList tabURLs(const Store& store)
{
    return tabURLs(store.tabs());
}

/// Replaces the store's tabs (the wizard's or the one-page form's) with new ones holding
/// these addresses.
template <typename Store> void setTabURLs(Store& store, const QStringList& urls)
{
    TabItemList tabs;
    for (const QString& url : urls)
        tabs.append(std::make_shared<TabItem>(url));
    store.setTabs(tabs);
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
