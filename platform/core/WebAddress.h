#pragma once

#include <QString>
#include <QUrl>

/// How an address is read as a web address: one that a person typed, or one from outside.
class WebAddress final
{
public:
    /// "https://" goes in front unless the text starts with "http"; the result may be
    /// invalid or without a host.
    static QUrl fromTyped(const QString& text);

    /// True for an http or https address with a host, read by the base's strict link rules
    /// (WebLink), so the application, the host and the launcher agree on what names a page.
    static bool isWebURL(const QUrl& url);

    WebAddress() = delete;
};
