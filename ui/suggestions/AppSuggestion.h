#pragma once

#include "ui/suggestions/AppCategory.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

/// One entry of the suggestions catalogue: a site, or a set of sites opened as tabs, that the
/// user can turn into a generated app. A plain value; only `isInstalled` changes after it is
/// made. Its texts are kept in composed Unicode form (NFC), so entries made from canonically
/// equivalent texts are equal.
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

    AppSuggestion() = default;
    explicit AppSuggestion(Fields fields);

    const QString& id() const { return m_fields.id; }
    const QString& name() const { return m_fields.name; }
    const QString& url() const { return m_fields.url; }
    const std::optional<QString>& iconName() const { return m_fields.iconName; }
    AppCategory category() const { return m_fields.category; }
    const QString& description() const { return m_fields.description; }
    const QStringList& tabs() const { return m_fields.tabs; }
    bool isPopular() const { return m_fields.isPopular; }
    bool incognito() const { return m_fields.incognito; }
    bool isTemplate() const { return m_fields.isTemplate; }
    bool isInstalled() const { return m_fields.isInstalled; }
    void setIsInstalled(bool installed) { m_fields.isInstalled = installed; }

    /// Field by field over all eleven fields.
    friend bool operator==(const AppSuggestion& a, const AppSuggestion& b);

private:
    Fields m_fields;
};

using AppSuggestionList = QList<AppSuggestion>;

/// Combines the eleven fields in field order, so equal entries hash alike.
size_t qHash(const AppSuggestion& suggestion, size_t seed = 0);

Q_DECLARE_METATYPE(AppSuggestion)
