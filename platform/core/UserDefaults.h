#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantMap>

/// The application's settings: registered defaults kept in memory over a persistent
/// domain saved as an XML property list. Values keep their types across restarts.
/// Every operation is thread-safe; every change is saved at once, atomically.
class UserDefaults final
{
public:
    /// The bundle identifier that names the application's own domain.
    static const QString DomainName;

    /// The process-wide settings, stored in <Preferences>/com.Quenzel.TessavineX.plist.
    static UserDefaults& standard();

    /// Settings stored in the given file. For tests and tools.
    explicit UserDefaults(QString path);
    Q_DISABLE_COPY_MOVE(UserDefaults)

    QString path() const { return m_path; }

    /// The stored value, else the registered default, else an invalid QVariant.
    QVariant object(const QString& key) const;
    /// Text only when the value is text (or a number, which the platform also reads as text).
    QString string(const QString& key) const;
    /// The platform's Boolean rule: a Boolean, a non-zero number, or the text "YES",
    /// "true" or "1" in any case is YES; anything else, or nothing, is NO.
    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    QVariantList array(const QString& key) const;
    QVariantMap dictionary(const QString& key) const;
    QByteArray data(const QString& key) const;

    void setObject(const QString& key, const QVariant& value);
    void setBool(const QString& key, bool value) { setObject(key, value); }
    void setInteger(const QString& key, qint64 value) { setObject(key, value); }
    void setString(const QString& key, const QString& value) { setObject(key, value); }
    void removeObject(const QString& key);

    /// Defaults that answer when nothing is stored; they are never saved.
    void registerDefaults(const QVariantMap& defaults);
    /// Removes every stored value of the domain; registered defaults stay.
    void removePersistentDomainForName(const QString& domainName);
    /// The stored values only.
    QVariantMap persistentDomain() const;

    /// Reads the file again, dropping what is in memory. For tests that simulate a restart.
    void reload();
    /// Forgets registered defaults too and reads the file again. For tests.
    void resetForTesting();

private:
    void loadLocked() const;
    void saveLocked() const;

    QString m_path;
    mutable QMutex m_mutex;
    mutable bool m_loaded = false;
    mutable QVariantMap m_stored;
    QVariantMap m_registered;
};
