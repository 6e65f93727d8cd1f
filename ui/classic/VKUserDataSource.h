#pragma once

#include "engine/Profile.h"

#include <QList>
#include <QObject>
#include <QVariantMap>

#include <memory>
#include <optional>

using ProfilePtr = std::shared_ptr<Profile>;

/// The profiles of the source browser, as records offered for copying into the new app:
/// made from the "profile" object of the browser's Local State, one per "info_cache" entry,
/// none ticked. The extension chooser's combo box lists them and its profile table shows
/// these very records, so a tick in the table is a tick in the list handed to the generator.
class VKUserDataSource final : public QObject
{
    Q_OBJECT

public:
    explicit VKUserDataSource(QObject* parent = nullptr);

    /// Rebuilds the records from the "profile" object; none without "info_cache" (or without
    /// an object). An entry that is no dictionary is left out; a "name" that is no text is
    /// empty. A profile ticked before the rebuild is ticked again, matched by its key.
    void setProfilesDictionary(const std::optional<QVariantMap>& profile);
    std::optional<QVariantMap> profilesDictionary() const { return m_profilesDictionary; }

    const QList<ProfilePtr>& usersArray() const { return m_usersArray; }
    /// The records as the generator takes them, ticks included.
    QList<Profile> usersArrayCopy() const;

    int numberOfItemsInComboBox() const { return int(m_usersArray.size()); }
    /// What the combo box shows for the record at the index: its name.
    QString comboBoxObjectValueForItemAtIndex(int index) const;

private:
    std::optional<QVariantMap> m_profilesDictionary;
    QList<ProfilePtr> m_usersArray;
};
