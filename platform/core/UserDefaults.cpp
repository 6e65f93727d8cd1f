/*
 * Answers typed settings from two maps: the values stored in one property list file and, behind
 * them, the registered defaults. The typed getters go through object(), which takes the mutex and
 * reads the file on first use, and then convert by the value's property list kind. A change to a
 * stored value loads first and writes the whole map back, so the other keys survive it. The
 * functions ending in Locked expect the caller to hold the mutex.
 */
#include "UserDefaults.h"

#include "FileUtils.h"
#include "Log.h"
#include "Paths.h"
#include "Plist.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

const QString UserDefaults::DomainName = u"com.Quenzel.TessavineX"_s;

UserDefaults& UserDefaults::standard()
{
    static UserDefaults instance(Paths::preferences() + QLatin1Char('/') + DomainName + u".plist"_s);
    return instance;
}

UserDefaults::UserDefaults(QString path) : m_path(std::move(path)) {}

void UserDefaults::loadLocked() const
{
    if (m_loaded)
        return;
    // Set whatever the read yields, so the file is read once and not again until reload() or
    // resetForTesting() clears the flag.
    m_loaded = true;
    m_stored = Plist::readDictionary(m_path);
}

void UserDefaults::saveLocked() const
{
    FileUtils::ensureDirectory(QFileInfo(m_path).absolutePath());
    Error error;
    // A failed write is only logged: m_stored keeps the new value, so memory is ahead of the file
    // until a later save succeeds.
    if (!Plist::writeXml(m_path, m_stored, &error))
        Log::nslog(u"Could not save settings to %1: %2"_s.arg(m_path, error.localizedDescription));
}

QVariant UserDefaults::object(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    loadLocked();
    auto it = m_stored.constFind(key);
    // A stored value hides the default even when its kind is wrong for the getter: with an array
    // stored over a text default, string() returns an empty text.
    if (it != m_stored.cend())
        return *it;
    return m_registered.value(key);
}

QString UserDefaults::string(const QString& key) const
{
    const QVariant value = object(key);
    switch (Plist::kindOf(value)) {
    case Plist::Kind::String:
    case Plist::Kind::Integer:
    case Plist::Kind::Real:
        return value.toString();
    default:
        return {};
    }
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const QVariant value = object(key);
    // The kind is tested first because QVariant's own toBool() takes most text as true, "NO"
    // included. Here "NO" and "2" are false as text, while the number 2 is true.
    switch (Plist::kindOf(value)) {
    case Plist::Kind::Boolean:
        return value.toBool();
    case Plist::Kind::Integer:
        return value.toLongLong() != 0;
    case Plist::Kind::Real:
        return value.toDouble() != 0.0;
    case Plist::Kind::String: {
        const QString text = value.toString().trimmed();
        return text.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0 ||
               text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
    }
    default:
        return false;
    }
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    const QVariant value = object(key);
    switch (Plist::kindOf(value)) {
    case Plist::Kind::Boolean:
    case Plist::Kind::Integer:
        return value.toLongLong();
    case Plist::Kind::Real:
        // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
        return qint64(value.toDouble());
    case Plist::Kind::String:
        // Text must be a whole number throughout: " 42 " gives 42, but "42px" and "3.7" give 0.
        return value.toString().trimmed().toLongLong();
    default:
        return 0;
    }
}

double UserDefaults::doubleForKey(const QString& key) const
{
    const QVariant value = object(key);
    switch (Plist::kindOf(value)) {
    case Plist::Kind::Boolean:
    case Plist::Kind::Integer:
    case Plist::Kind::Real:
        return value.toDouble();
    case Plist::Kind::String:
        return value.toString().trimmed().toDouble();
    default:
        return 0.0;
    }
}

QVariantList UserDefaults::array(const QString& key) const
{
    const QVariant value = object(key);
    return Plist::kindOf(value) == Plist::Kind::Array ? value.toList() : QVariantList{};
}

QVariantMap UserDefaults::dictionary(const QString& key) const
{
    const QVariant value = object(key);
    return Plist::kindOf(value) == Plist::Kind::Dictionary ? value.toMap() : QVariantMap{};
}

QByteArray UserDefaults::data(const QString& key) const
{
    const QVariant value = object(key);
    return Plist::kindOf(value) == Plist::Kind::Data ? value.toByteArray() : QByteArray{};
}

void UserDefaults::setObject(const QString& key, const QVariant& value)
{
    if (!value.isValid()) {
        // Must come before the lock below: removeObject() takes the same mutex, which is not
        // recursive.
        removeObject(key);
        return;
    }
    QMutexLocker lock(&m_mutex);
    loadLocked();
    m_stored.insert(key, value);
    saveLocked();
}

void UserDefaults::removeObject(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    loadLocked();
    // Removing a key that is not stored leaves the file untouched.
    if (m_stored.remove(key) > 0)
        saveLocked();
}

void UserDefaults::registerDefaults(const QVariantMap& defaults)
{
    QMutexLocker lock(&m_mutex);
    // Merges into the earlier defaults; a key registered again takes the newer value.
    m_registered.insert(defaults);
}

void UserDefaults::removePersistentDomainForName(const QString& domainName)
{
    // Compared with the constant, not with m_path, so an instance over another file is cleared by
    // this name too.
    if (domainName != DomainName)
        return;
    QMutexLocker lock(&m_mutex);
    loadLocked();
    m_stored.clear();
    saveLocked();
}

QVariantMap UserDefaults::persistentDomain() const
{
    QMutexLocker lock(&m_mutex);
    loadLocked();
    return m_stored;
}

void UserDefaults::reload()
{
    QMutexLocker lock(&m_mutex);
    // The file is not read here but by the next call that needs the stored values.
    m_loaded = false;
    m_stored.clear();
}

void UserDefaults::resetForTesting()
{
    QMutexLocker lock(&m_mutex);
    m_loaded = false;
    m_stored.clear();
    m_registered.clear();
}
