/*
 * Turns a profile dictionary into a list of shared records and serves them to a combo box and to
 * callers that want plain values. Each call of setProfilesDictionary drops the list and builds new
 * records, so a pointer kept from an earlier list refers to a record that is no longer in it.
 */
#include "VKUserDataSource.h"

#include "engine/TypedValue.h"

#include <QSet>

using namespace Qt::StringLiterals;

VKUserDataSource::VKUserDataSource(QObject* parent) : QObject(parent) {}

void VKUserDataSource::setProfilesDictionary(const std::optional<QVariantMap>& profile)
{
    // The records are made anew on every reload (another extension source, another look at
    // the page): a profile the user ticked stays ticked, found again by its key.
    QSet<QString> ticked;
    for (const ProfilePtr& record : std::as_const(m_usersArray)) {
        if (record->shouldImport())
            ticked.insert(record->profileKey());
    }
    // The ticks live only in the old records, so they are collected before this. A reload that
    // returns early below leaves no records, and the ticks are gone with them.
    m_usersArray.clear();
    m_profilesDictionary = profile;
    if (!profile)
        return;
    const QVariant infoCache = profile->value(u"info_cache"_s);
    // A missing key gives an invalid QVariant, which fails this test as well.
    if (infoCache.metaType().id() != QMetaType::QVariantMap)
        return;
    const QVariantMap entries = infoCache.toMap();
    m_usersArray.reserve(entries.size());
    // The map iterates in key order, so "Profile 10" comes before "Profile 2".
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it.value().metaType().id() != QMetaType::QVariantMap)
            continue;
        auto record = std::make_shared<Profile>();
        record->setProfileKey(it.key());
        record->setProfileName(TypedValue::string(it.value().toMap(), u"name"_s));
        record->setUserDict(it.value().toMap());
        record->setShouldImport(ticked.contains(it.key()));
        m_usersArray.append(std::move(record));
    }
}

QList<Profile> VKUserDataSource::usersArrayCopy() const
{
    QList<Profile> users;
    users.reserve(m_usersArray.size());
    for (const ProfilePtr& record : m_usersArray)
        users.append(*record);
    return users;
}

QString VKUserDataSource::comboBoxObjectValueForItemAtIndex(int index) const
{
    if (index < 0 || index >= m_usersArray.size())
        return {};
    return m_usersArray.at(index)->description();
}
