#pragma once

#include <QString>

/// Which texts are usable as an app's address or a tab's address, whoever supplies them:
/// the user typing in a form, or an imported configuration file.
class AppAddressRules final
{
public:
    /// True for a web address with a host: "http://" or "https://" followed by a valid
    /// address, or text that becomes one with "https://" in front ("example.com/inbox",
    /// "localhost:3000") and names no other scheme ("file:", "mailto:", "ftp://", …).
    static bool isValidAddress(const QString& text);

    AppAddressRules() = delete;
};
