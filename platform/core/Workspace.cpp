#include "Workspace.h"

#include "Plist.h"
#include "ToolRunner.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Far above any real bundle's Info.plist; the file belongs to whatever folder is opened.
constexpr qint64 MaxInfoPlistBytes = 1024 * 1024;

bool refuse(Error* error, const QString& bundlePath, const QString& reason)
{
    setError(error,
             {u"com.vesk"_s, 0, u"The application \"%1\" cannot be opened: %2"_s.arg(bundlePath, reason)});
    return false;
}

} // namespace

bool Workspace::openURL(const QUrl& url, Error* error)
{
    const QString scheme = url.scheme().toLower();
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

bool Workspace::openApplication(const QString& bundlePath, Error* error)
{
    bool readable = false;
    const QVariantMap info =
        Plist::readDictionary(bundlePath + u"/Contents/Info.plist"_s, &readable, MaxInfoPlistBytes);
    if (!readable)
        return refuse(error, bundlePath, u"it has no readable Contents/Info.plist."_s);
    const QVariant executable = info.value(u"CFBundleExecutable"_s);
    const QString name = executable.metaType().id() == QMetaType::QString ? executable.toString() : QString();
    // A name with "/" could point the start anywhere on the disk.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return refuse(error, bundlePath, u"its Info.plist names no executable."_s);
    const QString program = bundlePath + u"/Contents/MacOS/"_s + name;
    const QFileInfo file(program);
    if (!file.isFile() || !file.isExecutable())
        return refuse(error, bundlePath, u"\"%1\" is not an executable file."_s.arg(program));
    if (!ToolRunner::startDetached(program, {}))
        return refuse(error, bundlePath, u"\"%1\" could not be started."_s.arg(program));
    return true;
}
