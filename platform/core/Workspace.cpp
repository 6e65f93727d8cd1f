#include "Workspace.h"

#include "ToolRunner.h"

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
