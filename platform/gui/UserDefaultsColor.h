#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QVariant>

#include <optional>

class UserDefaults;

/// Colours kept in the user defaults as data of one fixed form: the four bytes "sRGB"
/// followed by red, green, blue and alpha as big-endian 64-bit floating-point numbers from
/// 0 to 1 (36 bytes in all). The form is ours and stays readable by every later version.
class UserDefaultsColor final
{
public:
    static constexpr int EncodedSize = 36;

    /// The colour's data, converted to sRGB first.
    static QByteArray encode(const QColor& color);
    /// The colour of such data; nothing for a value that is not data of exactly this form
    /// (another type, another tag or size, a component outside 0 to 1 or not a number).
    static std::optional<QColor> decode(const QVariant& value);

    /// Stores the colour's data under the key.
    static void setColor(UserDefaults& defaults, const QColor& color, const QString& key);
    /// The colour stored under the key; nothing when the key is absent or holds no colour.
    static std::optional<QColor> colorForKey(const UserDefaults& defaults, const QString& key);
    static void removeColorForKey(UserDefaults& defaults, const QString& key);

    /// Opaque white, judged by its components in sRGB.
    static bool isWhite(const QColor& color);

    UserDefaultsColor() = delete;
};
