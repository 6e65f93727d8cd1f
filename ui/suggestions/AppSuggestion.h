#pragma once

#include "ui/suggestions/AppCategory.h"

#include <QList>
#include <QMetaType>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>

#include <optional>

/// One entry of the suggestions catalogue: a site, or a set of sites opened as tabs, that the
/// user can turn into a generated app. A plain value; only `isInstalled` changes after it is
/// made. Its texts are kept in composed Unicode form (NFC), so entries made from canonically
/// equivalent texts are equal. Copies share their fields until one changes, as the store
/// copies whole catalogues at every load and every filter run.
class AppSuggestion final
{
public:
    /// Every field, for designated initialisers.
    struct Fields
    {
        QString id;
        QString name;
        QString url;
        /// Absent when the source names no image; an empty name is another value.
        std::optional<QString> iconName;
        AppCategory category = AppCategory::other;
        QString description;
        /// Tab addresses in tab order; empty for a single site.
        QStringList tabs;
        bool isPopular = false;
        bool incognito = false;
        bool isTemplate = false;
        bool isInstalled = false;
    };

    AppSuggestion();
    explicit AppSuggestion(Fields fields);

    const QString& id() const { return d->fields.id; }
    const QString& name() const { return d->fields.name; }
    const QString& url() const { return d->fields.url; }
    const std::optional<QString>& iconName() const { return d->fields.iconName; }
    AppCategory category() const { return d->fields.category; }
    const QString& description() const { return d->fields.description; }
    const QStringList& tabs() const { return d->fields.tabs; }
    bool isPopular() const { return d->fields.isPopular; }
    bool incognito() const { return d->fields.incognito; }
    bool isTemplate() const { return d->fields.isTemplate; }
    bool isInstalled() const { return d->fields.isInstalled; }
    void setIsInstalled(bool installed) { d->fields.isInstalled = installed; }

    void swap(AppSuggestion& other) noexcept { d.swap(other.d); }

    /// Field by field over all eleven fields.
    friend bool operator==(const AppSuggestion& a, const AppSuggestion& b);

private:
    struct Data : QSharedData
    {
        Fields fields;
    };
    QSharedDataPointer<Data> d;
};

Q_DECLARE_SHARED(AppSuggestion)

using AppSuggestionList = QList<AppSuggestion>;

/// Combines the eleven fields in field order, so equal entries hash alike.
size_t qHash(const AppSuggestion& suggestion, size_t seed = 0);

Q_DECLARE_METATYPE(AppSuggestion)
