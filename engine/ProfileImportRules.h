#pragma once

#include <QString>

/// Which names read from an installed browser's profile files may become parts of a path.
/// Profile files are outside input: a key such as "../../x" must never lead a copy or a
/// link out of the browser's data folder or the app's bundle.
class ProfileImportRules final
{
public:
    /// The largest Local State or Secure Preferences file read (real ones are well under 1 MiB).
    static constexpr qint64 MaxProfileFileBytes = 16 * 1024 * 1024;

    /// A profile key usable as one folder name (`PathComponent::isSingle`).
    static bool isSafeProfileKey(const QString& key);
    /// An extension identifier as browsers make them: 32 letters from "a" to "p".
    static bool isExtensionId(const QString& identifier);

    ProfileImportRules() = delete;
};
