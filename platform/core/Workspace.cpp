/*
 * Hands links, files and folders to the desktop and starts application bundles, in each case
 * through a detached ToolRunner start. Input is checked first; a refusal fills the optional Error
 * and returns false. Showing a file goes over the session bus when that can be tried, and
 * otherwise falls back to openFolder() on the folder around it. Success means only that a program
 * was started, since nothing waits for what it does with its arguments.
 */
#include "Workspace.h"

#include "FileUtils.h"
#include "Paths.h"
#include "Plist.h"
#include "ToolRunner.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Far above any real bundle's Info.plist; the file belongs to whatever folder is opened.
constexpr qint64 MaxInfoPlistBytes = 1024 * 1024;

// Returns false so that a failed check can report and leave in one return statement.
bool refuse(Error* error, const QString& bundlePath, const QString& reason)
{
    setError(error,
             {u"com.vesk"_s, 0, u"The application \"%1\" cannot be opened: %2"_s.arg(bundlePath, reason)});
    return false;
}

// A local path as the fully encoded file link that file managers take. dbus-send splits an
// array argument at commas, so they are encoded as well (an equivalent link).
QString fileLink(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).replace(QLatin1Char(','), u"%2C"_s);
}

bool sessionBusAvailable()
{
    // Tells only whether a call is worth trying; the bus itself is not contacted.
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
           QFileInfo(Workspace::busTool()).isExecutable();
}

} // namespace

bool Workspace::openURL(const QUrl& url, Error* error)
{
    const QString scheme = url.scheme().toLower();
    // File links are refused here, which is why openFolder() passes its link to the tool itself.
    const bool allowed = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                         scheme == QLatin1String("mailto");
    if (!url.isValid() || !allowed) {
        setError(error, {u"com.vesk"_s, 0,
                         u"Only http, https and mailto links are opened: %1"_s.arg(
                             url.toString(QUrl::FullyEncoded))});
        return false;
    }
    // The fully encoded form holds no blanks or control characters, so the handler sees
    // exactly one well-formed argument.
    if (!ToolRunner::startDetached(openTool(), {url.toString(QUrl::FullyEncoded)})) {
        setError(error, {u"com.vesk"_s, 0, u"Could not start %1"_s.arg(openTool())});
        return false;
    }
    return true;
}

QString Workspace::openTool()
{
    return u"/usr/bin/xdg-open"_s;
}

namespace {

bool startBundleExecutable(const QString& bundlePath, const QStringList& arguments, Error* error)
{
    bool readable = false;
    const QVariantMap info =
        Plist::readDictionary(bundlePath + u"/Contents/Info.plist"_s, &readable, MaxInfoPlistBytes);
    if (!readable)
        return refuse(error, bundlePath, u"it has no readable Contents/Info.plist."_s);
    const QVariant executable = info.value(u"CFBundleExecutable"_s);
    // The type is tested because toString() would also convert a number, turning the integer 12
    // into the name "12".
    const QString name = executable.metaType().id() == QMetaType::QString ? executable.toString() : QString();
    // A name with "/" could point the start anywhere on the disk.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return refuse(error, bundlePath, u"its Info.plist names no executable."_s);
    const QString program = bundlePath + u"/Contents/MacOS/"_s + name;
    const QFileInfo file(program);
    // A folder can carry the execute permission too, so isExecutable() alone would not do.
    if (!file.isFile() || !file.isExecutable())
        return refuse(error, bundlePath, u"\"%1\" is not an executable file."_s.arg(program));
    if (!ToolRunner::startDetached(program, arguments))
        return refuse(error, bundlePath, u"\"%1\" could not be started."_s.arg(program));
    return true;
}

} // namespace

bool Workspace::openApplication(const QString& bundlePath, Error* error)
{
    return startBundleExecutable(bundlePath, {}, error);
}

bool Workspace::openURLWithApplication(const QString& address, const QString& bundlePath, Error* error)
{
    // The address stays plain text and skips openURL's list of schemes, since it may be a page
    // only this application knows. As one list element it remains a single argument, blanks
    // included.
    return startBundleExecutable(bundlePath, {address}, error);
}

bool Workspace::revealFile(const QString& path, Error* error)
{
    if (!QDir::isAbsolutePath(path) || !FileUtils::itemExists(path)) {
        setError(error, {u"com.vesk"_s, 0, u"There is nothing to show at \"%1\"."_s.arg(path)});
        return false;
    }
    // Drops a trailing slash, which would change the fallback below: absolutePath() of "/a/b/" is
    // "/a/b", while that of "/a/b" is "/a", the folder that holds the item.
    const QString item = QDir::cleanPath(path);
    if (sessionBusAvailable()) {
        // ShowItems takes an array of links and a startup id, in this order; the array here has
        // one element.
        const QStringList arguments{u"--session"_s,
                                    u"--type=method_call"_s,
                                    u"--dest=org.freedesktop.FileManager1"_s,
                                    u"/org/freedesktop/FileManager1"_s,
                                    u"org.freedesktop.FileManager1.ShowItems"_s,
                                    u"array:string:"_s + fileLink(item),
                                    u"string:"_s};
        // If the tool does not start, control falls through to opening the folder and no error is
        // set for this attempt.
        if (ToolRunner::startDetached(busTool(), arguments))
            return true;
    }
    return openFolder(QFileInfo(item).absolutePath(), error);
}

bool Workspace::openFolder(const QString& folder, Error* error)
{
    // Resolved first, so that the checks, the error text and the link all use the same real
    // folder.
    const QString resolved = Paths::resolveApplicationsFolder(folder);
    if (!QDir::isAbsolutePath(resolved) || !QFileInfo(resolved).isDir()) {
        setError(error, {u"com.vesk"_s, 0, u"The folder \"%1\" does not exist."_s.arg(resolved)});
        return false;
    }
    if (!ToolRunner::startDetached(openTool(), {fileLink(QDir::cleanPath(resolved))})) {
        setError(error, {u"com.vesk"_s, 0, u"Could not start %1"_s.arg(openTool())});
        return false;
    }
    return true;
}

QString Workspace::busTool()
{
    return u"/usr/bin/dbus-send"_s;
}
