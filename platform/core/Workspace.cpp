#include "Workspace.h"

#include "Plist.h"
#include "ToolRunner.h"

#include <QFileInfo>

namespace {

// Far above any real bundle's Info.plist; the file belongs to whatever folder is opened.
constexpr qint64 MaxInfoPlistBytes = 1024 * 1024;

bool refuse(Error* error, const QString& bundlePath, const QString& reason)
{
    setError(error, {QStringLiteral("com.vesk"), 0,
                     QStringLiteral("The application \"%1\" cannot be opened: %2").arg(bundlePath, reason)});
    return false;
}

} // namespace

bool Workspace::openURL(const QUrl& url, Error* error)
{
    const QString scheme = url.scheme().toLower();
    const bool allowed = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                         scheme == QLatin1String("mailto");
    if (!url.isValid() || !allowed) {
        setError(error, {QStringLiteral("com.vesk"), 0,
                         QStringLiteral("Only http, https and mailto links are opened: %1")
                             .arg(url.toString(QUrl::FullyEncoded))});
        return false;
    }
    // The fully encoded form holds no blanks or control characters, so the handler sees
    // exactly one well-formed argument.
    if (!ToolRunner::startDetached(openTool(), {url.toString(QUrl::FullyEncoded)})) {
        setError(error,
                 {QStringLiteral("com.vesk"), 0, QStringLiteral("Could not start %1").arg(openTool())});
        return false;
    }
    return true;
}

QString Workspace::openTool()
{
    return QStringLiteral("/usr/bin/xdg-open");
}

bool Workspace::openApplication(const QString& bundlePath, Error* error)
{
    bool readable = false;
    const QVariantMap info = Plist::readDictionary(bundlePath + QStringLiteral("/Contents/Info.plist"),
                                                   &readable, MaxInfoPlistBytes);
    if (!readable)
        return refuse(error, bundlePath, QStringLiteral("it has no readable Contents/Info.plist."));
    const QVariant executable = info.value(QStringLiteral("CFBundleExecutable"));
    const QString name = executable.metaType().id() == QMetaType::QString ? executable.toString() : QString();
    // A name with "/" could point the start anywhere on the disk.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return refuse(error, bundlePath, QStringLiteral("its Info.plist names no executable."));
    const QString program = bundlePath + QStringLiteral("/Contents/MacOS/") + name;
    const QFileInfo file(program);
    if (!file.isFile() || !file.isExecutable())
        return refuse(error, bundlePath, QStringLiteral("\"%1\" is not an executable file.").arg(program));
    if (!ToolRunner::startDetached(program, {}))
        return refuse(error, bundlePath, QStringLiteral("\"%1\" could not be started.").arg(program));
    return true;
}
