/*
 * Converts colours to and from a fixed byte layout and keeps them under keys in UserDefaults.
 * Storing goes through encode() and reading through decode(), so the two must agree on tag, byte
 * order and precision.
 */
#include "UserDefaultsColor.h"

#include "platform/core/UserDefaults.h"

#include <QDataStream>
#include <QIODevice>

#include <cmath>

namespace {

const QByteArray Tag = QByteArrayLiteral("sRGB");

} // namespace

QByteArray UserDefaultsColor::encode(const QColor& color)
{
    const QColor rgb = color.toRgb();
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
    // Raw bytes, because streaming the QByteArray would put a length before them. The total is 4 +
    // 4 * 8 = 36, which must equal EncodedSize.
    stream.writeRawData(Tag.constData(), int(Tag.size()));
    stream << double(rgb.redF()) << double(rgb.greenF()) << double(rgb.blueF()) << double(rgb.alphaF());
    return data;
}

std::optional<QColor> UserDefaultsColor::decode(const QVariant& value)
{
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    const QByteArray data = value.toByteArray();
    // With the size checked here, the four reads below cannot run past the end.
    if (data.size() != EncodedSize || !data.startsWith(Tag))
        return std::nullopt;
    QDataStream stream(data.mid(Tag.size()));
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
    double components[4] = {};
    for (double& component : components) {
        stream >> component;
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // rejected too.
        if (!(component >= 0.0 && component <= 1.0))
            return std::nullopt;
    }
    return QColor::fromRgbF(float(components[0]), float(components[1]), float(components[2]),
                            float(components[3]));
}

void UserDefaultsColor::setColor(UserDefaults& defaults, const QColor& color, const QString& key)
{
    defaults.setObject(key, encode(color));
}

std::optional<QColor> UserDefaultsColor::colorForKey(const UserDefaults& defaults, const QString& key)
{
    return decode(defaults.object(key));
}

void UserDefaultsColor::removeColorForKey(UserDefaults& defaults, const QString& key)
{
    defaults.removeObject(key);
}

bool UserDefaultsColor::isWhite(const QColor& color)
{
    const QColor rgb = color.toRgb();
    // Exact comparison works because a full component reads back as exactly 1.0.
    return rgb.redF() == 1.0f && rgb.greenF() == 1.0f && rgb.blueF() == 1.0f && rgb.alphaF() == 1.0f;
}
