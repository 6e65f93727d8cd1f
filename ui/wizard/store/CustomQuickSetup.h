#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

/// A saved, named set of start pages for a tabbed app.
struct CustomQuickSetup
{
    QUuid id;
    QString name;
    QString description;
    /// Kept exactly as given: neither trimmed nor checked.
    QStringList urls;
    QDateTime createdAt;
    /// Nothing until the setup is first applied.
    std::optional<QDateTime> lastUsed;

    bool operator==(const CustomQuickSetup&) const = default;
};

using CustomQuickSetupList = QList<CustomQuickSetup>;
