/*
 * Feeds the extension chooser and keeps each profile's marks in memory between a read in the
 * constructor and an explicit write. setUser() picks the profile whose marks are shown and
 * changed, while setExtentions() sets the rows. A click in a cell comes back through checkBox(),
 * which stores the mark and then updates the count that drives the delegate.
 */
#include "VKExtentionsDataSource.h"

#include "VKExtentionCell.h"

#include "engine/TypedValue.h"

#include "platform/core/UserDefaults.h"

using namespace Qt::StringLiterals;

const QString VKExtentionsDataSource::UsersExtensionKey = u"usersExtension"_s;
const QString VKExtentionsDataSource::DefaultUser = u"Default"_s;

namespace {

bool isMap(const QVariant& value)
{
    // Compares the exact type, so a value that could merely be converted to a map is refused.
    return value.metaType().id() == QMetaType::QVariantMap;
}

bool isWholeNumber(const QVariant& value)
{
    // Booleans, doubles and numeric strings are refused too, although QVariant could convert them.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

VKExtentionsDataSource::VKExtentionsDataSource(QObject* parent) : QObject(parent)
{
    // Our own setting, but still checked: a state that is no whole number counts as none.
    const QVariant stored = UserDefaults::standard().object(UsersExtensionKey);
    if (!isMap(stored))
        return;
    const QVariantMap users = stored.toMap();
    for (auto user = users.cbegin(); user != users.cend(); ++user) {
        if (!isMap(user.value()))
            continue;
        // The profile gets its entry even when none of its states is usable.
        States& states = m_usersExtension[user.key()];
        const QVariantMap remembered = user.value().toMap();
        for (auto state = remembered.cbegin(); state != remembered.cend(); ++state) {
            if (isWholeNumber(state.value()))
                states.insert(state.key(), int(state.value().toLongLong()));
        }
    }
}

int VKExtentionsDataSource::numberOfRowsInTableView(ClassicTableView* /*tableView*/)
{
    return int(m_keys.size());
}

QString VKExtentionsDataSource::titleFor(const QString& identifier, const QVariant& entry)
{
    const QVariant manifest = isMap(entry) ? entry.toMap().value(u"manifest"_s) : QVariant();
    const QString name = isMap(manifest) ? TypedValue::string(manifest.toMap(), u"name"_s) : QString();
    // A row without a name would be a blank, nameless control.
    return name.isEmpty() ? identifier : name;
}

QWidget* VKExtentionsDataSource::viewForTableColumn(ClassicTableView* tableView, int row)
{
    auto* cell =
        qobject_cast<VKExtentionCell*>(tableView->makeViewWithIdentifier(VKExtentionCell::Identifier));
    // A row out of range gets the cell back unfilled, and a cell of another type gives null.
    if (!cell || row < 0 || row >= m_keys.size())
        return cell;
    const QString identifier = m_keys.at(row);
    cell->showRow(titleFor(identifier, m_extentions.value(identifier)), identifier, stateForKey(identifier),
                  this);
    return cell;
}

void VKExtentionsDataSource::checkBox(const QString& key, int stateChanged)
{
    m_usersExtension[m_user].insert(key, stateChanged);
    countCheckedRow(m_checkCount, stateChanged, m_keys.size(), m_delegate);
}

void VKExtentionsDataSource::setExtentions(const QVariantMap& extentions)
{
    m_extentions = extentions;
    // QVariantMap returns its keys sorted, which fixes the row order whatever the order of
    // insertion.
    m_keys = extentions.keys();
    m_checkCount = 0;
}

void VKExtentionsDataSource::setUser(const QString& profileKey)
{
    m_user = profileKey.isEmpty() ? DefaultUser : profileKey;
    // A profile seen for the first time is remembered with an empty choice.
    m_usersExtension[m_user];
}

int VKExtentionsDataSource::stateForKey(const QString& key) const
{
    // value() adds no entry for an unknown profile or extension, unlike operator[]; both give 0.
    return m_usersExtension.value(m_user).value(key, 0);
}

void VKExtentionsDataSource::setAllStates(int state)
{
    States& states = m_usersExtension[m_user];
    // Touches the listed extensions only; remembered states of others stay as they were.
    for (const QString& key : std::as_const(m_keys))
        states.insert(key, state);
    // The count is set directly and the delegate is not told: with 4 rows, state 1 gives 4 and
    // state 0 gives 0.
    m_checkCount = state != 0 ? m_keys.size() : 0;
}

void VKExtentionsDataSource::writeUsersExtentions() const
{
    QVariantMap users;
    for (auto user = m_usersExtension.cbegin(); user != m_usersExtension.cend(); ++user) {
        QVariantMap states;
        // Written as a 64-bit integer, one of the types the constructor accepts when reading.
        for (auto state = user.value().cbegin(); state != user.value().cend(); ++state)
            states.insert(state.key(), qint64(state.value()));
        users.insert(user.key(), states);
    }
    // Replaces the whole setting, so it must hold all profiles and not just the current one.
    UserDefaults::standard().setObject(UsersExtensionKey, users);
}
