#pragma once

#include <QString>

#include <optional>

/// The earlier form of the generated apps' extension, which an app's Contents/Resources may
/// still hold as a folder named after that extension's 32-letter identifier. The identifier
/// is a build setting (TESSAVINE_RETIRED_EXTENSION_ID).
class RetiredExtension final
{
public:
    /// The identifier when it is a usable one, else empty. A folder name is matched when it
    /// contains the identifier, so an empty or short one would match folders that are not
    /// the extension's: only 32 letters a to p are used.
    static QString identifier();
    /// Whether the text has the form of an extension identifier: 32 letters a to p.
    static bool isUsableIdentifier(const QString& text);
    /// Whether the folder name is one the retired extension left (it contains the identifier).
    static bool isRetiredFolderName(const QString& name);
    /// Removes every folder directly in the Resources folder whose name is one the retired
    /// extension left; nothing when the identifier is not usable.
    static void removeFolders(const QString& resourceDirectory);

    /// Replaces the build setting; nullopt restores it. For tests.
    static void setIdentifierForTesting(std::optional<QString> identifier);

    RetiredExtension() = delete;
};
