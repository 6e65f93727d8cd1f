#pragma once

#include "ui/suggestions/TabConfiguration.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

/// One multi-tab template of the catalogue. A plain value, fixed when made; its texts are
/// kept in composed Unicode form (NFC).
class AppTemplate final
{
public:
    struct Fields
    {
        QString id;
        QString name;
        QString description;
        std::optional<QString> iconName;
        bool incognito = false;
        QList<TabConfiguration> tabs;
    };

    AppTemplate() = default;
    explicit AppTemplate(Fields fields);

    const QString& id() const { return m_fields.id; }
    const QString& name() const { return m_fields.name; }
    const QString& description() const { return m_fields.description; }
    const std::optional<QString>& iconName() const { return m_fields.iconName; }
    bool incognito() const { return m_fields.incognito; }
    const QList<TabConfiguration>& tabs() const { return m_fields.tabs; }

    /// Field by field over all six fields; tabs compare with their UUIDs.
    friend bool operator==(const AppTemplate& a, const AppTemplate& b);

private:
    Fields m_fields;
};

using AppTemplateList = QList<AppTemplate>;

size_t qHash(const AppTemplate& appTemplate, size_t seed = 0);

Q_DECLARE_METATYPE(AppTemplate)
