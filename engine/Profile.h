#pragma once

#include <QString>
#include <QVariantMap>

/// A browser profile offered for copying into a new app.
class Profile final
{
public:
    bool shouldImport() const { return m_shouldImport; }
    void setShouldImport(bool on) { m_shouldImport = on; }
    /// The "name" of the profile's entry in the source browser's Local State.
    QString profileName() const { return m_profileName; }
    void setProfileName(const QString& name) { m_profileName = name; }
    /// The profile's folder name, also its key in Local State (for example "Default").
    QString profileKey() const { return m_profileKey; }
    void setProfileKey(const QString& key) { m_profileKey = key; }
    /// The profile's whole "profile"."info_cache" entry, kept unchanged.
    QVariantMap userDict() const { return m_userDict; }
    void setUserDict(const QVariantMap& dict) { m_userDict = dict; }

    /// The display name, as lists and log lines show a profile.
    QString description() const { return m_profileName; }

private:
    bool m_shouldImport = false;
    QString m_profileName;
    QString m_profileKey;
    QVariantMap m_userDict;
};
