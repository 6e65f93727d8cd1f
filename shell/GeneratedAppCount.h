#pragma once

#include <QString>

/// The generated apps that lie directly in one folder.
class GeneratedAppCount final
{
public:
    /// Counts the entries ending in ".app" whose Contents/Info.plist (read capped) holds a
    /// "CFBundleIdentifier" text that begins with "com.Quenzel.Tessavine". A folder that
    /// cannot be listed is logged and counts none.
    static int inFolder(const QString& folder);

    GeneratedAppCount() = delete;
};
