/*
 * Builds folder paths from environment variables, the home folder and the password database,
 * without creating the folders. The XDG data and settings folders go through fromEnvironment()
 * with a default below home(), and the trash and group containers are joined to the data folder,
 * so they move with it. The override for realHome() is the one value kept between calls.
 */
#include "Paths.h"

#include "Guarded.h"
#include "PathComponent.h"

#include <QDir>

#include <pwd.h>
#include <unistd.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString fromEnvironment(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    // The XDG rules ignore relative values.
    if (value.isEmpty() || QDir::isRelativePath(value))
        return fallback;
    return QDir::cleanPath(value);
}

Guarded<QString>& realHomeOverride()
{
    static Guarded<QString> path;
    return path;
}

} // namespace

QString Paths::home()
{
    return QDir::homePath();
}

QString Paths::realHome()
{
    const QString overridden = realHomeOverride().read();
    if (!overridden.isEmpty())
        return overridden;
    // sysconf() returns -1 when there is no fixed limit; the buffer then gets 16384 bytes.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    // A user without an entry gives return value 0 with a null result, so both are tested. pw_dir
    // points into the buffer and is copied out before that goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir)
        return QString::fromUtf8(result->pw_dir);
    return home();
}

void Paths::setRealHomeOverride(const QString& path)
{
    realHomeOverride().write(path);
}

QString Paths::applicationSupport()
{
    return fromEnvironment("XDG_DATA_HOME", home() + u"/.local/share"_s);
}

QString Paths::preferences()
{
    return fromEnvironment("XDG_CONFIG_HOME", home() + u"/.config"_s);
}

QString Paths::documents()
{
    return home() + u"/Documents"_s;
}

QString Paths::trash()
{
    return applicationSupport() + u"/Trash"_s;
}

QString Paths::defaultApplicationsFolder()
{
    return home() + u"/Applications"_s;
}

QString Paths::resolveApplicationsFolder(const QString& setting)
{
    // Compares the exact text: "/Applications/Games" comes back unchanged.
    return setting == QLatin1String("/Applications") ? defaultApplicationsFolder() : setting;
}

std::optional<QString> Paths::applicationGroupContainer(const QString& groupIdentifier)
{
    // The identifier is joined as it stands, so one such as "../x" has to be refused here.
    if (!PathComponent::isSingle(groupIdentifier))
        return std::nullopt;
    return applicationSupport() + u"/Group Containers/"_s + groupIdentifier;
}

QString Paths::userRuntimeFolder(const QString& name)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        return QDir::cleanPath(runtime) + QLatin1Char('/') + name;
    // The user id keeps the folders of different users apart in the shared /tmp: name "x" for user
    // 1000 gives /tmp/x-1000.
    return u"/tmp/%1-%2"_s.arg(name).arg(::getuid());
}
