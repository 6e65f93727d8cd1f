#pragma once

#include <QString>
#include <QUrl>

/// How an address that a person typed is read as a web address.
class WebAddress final
{
public:
    /// "https://" goes in front unless the text starts with "http"; the result may be
    /// invalid or without a host.
    static QUrl fromTyped(const QString& text);

    WebAddress() = delete;
};
