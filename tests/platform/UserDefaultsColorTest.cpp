/*
 * Checks how UserDefaultsColor stores a colour under a key, reads it back and removes it, and what
 * it takes for white. The tests work on the standard UserDefaults with one shared key, after a
 * reset of the home folder. colourData builds the stored form by hand, so that the reader can be
 * given data the writer would not produce.
 */
#include "TestEnvironment.h"

#include "platform/core/UserDefaults.h"
#include "platform/gui/UserDefaultsColor.h"

#include <QDataStream>
#include <QIODevice>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString Key = u"SELECTED_ICON_COLOR"_s;

QByteArray colourData(const QByteArray& tag, std::initializer_list<double> components)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
    // Raw bytes, because streaming a QByteArray would put its length in front. With a four-byte
    // tag, four components make 4 + 4 * 8 = 36 bytes, three make 28 and five make 44.
    stream.writeRawData(tag.constData(), int(tag.size()));
    for (double component : components)
        stream << component;
    return data;
}

class UserDefaultsColorTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

TEST_F(UserDefaultsColorTest, AColourComesBackEqualWithItsAlphaAcrossARestart)
{
    UserDefaults& defaults = UserDefaults::standard();
    const QColor translucent = QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.25f);
    UserDefaultsColor::setColor(defaults, translucent, Key);
    // Stands for the restart: the colour is read after the defaults have been loaded again.
    defaults.reload();

    const std::optional<QColor> read = UserDefaultsColor::colorForKey(defaults, Key);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, translucent);
    // The stored form is documented: the tag, then four big-endian doubles.
    const QByteArray data = defaults.data(Key);
    ASSERT_EQ(data.size(), 36);
    EXPECT_TRUE(data.startsWith("sRGB"));
    // Skips the tag. QDataStream reads big-endian by default, so no byte order is set here.
    QDataStream stream(data.mid(4));
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
    for (const double expected : {0.2, 0.4, 0.6, 0.25}) {
        double component = 0;
        stream >> component;
        // QColor keeps 16 bits a component, so 0.25 becomes 16384 / 65535, about 0.250004; the
        // tolerance allows for that rounding.
        EXPECT_NEAR(component, expected, 1e-4);
    }

    UserDefaultsColor::removeColorForKey(defaults, Key);
    EXPECT_FALSE(UserDefaultsColor::colorForKey(defaults, Key).has_value());
    // The stored entry itself must be gone, not merely unreadable as a colour.
    EXPECT_FALSE(defaults.object(Key).isValid());
}

TEST_F(UserDefaultsColorTest, AnythingButColourDataReadsAsNoColour)
{
    struct Case
    {
        const char* what;
        QVariant value;
    };
    // Each case from "another tag" on has the right 36 bytes, so length alone cannot reject it.
    // NaN is neither below zero nor above one, and simple range comparisons would let it pass.
    const QList<Case> cases{
        {"absent", QVariant()},
        {"text", u"red"_s},
        {"number", 42},
        {"too short", colourData("sRGB", {1, 0, 0})},
        {"too long", colourData("sRGB", {1, 0, 0, 1, 1})},
        {"another tag", colourData("RGBA", {1, 0, 0, 1})},
        {"above one", colourData("sRGB", {1.5, 0, 0, 1})},
        {"below zero", colourData("sRGB", {0, -0.1, 0, 1})},
        {"not a number", colourData("sRGB", {0, 0, std::numeric_limits<double>::quiet_NaN(), 1})},
    };
    UserDefaults& defaults = UserDefaults::standard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An invalid variant stands for an absent key, and removing it also clears what the case
        // before stored.
        if (c.value.isValid())
            defaults.setObject(Key, c.value);
        else
            defaults.removeObject(Key);
        EXPECT_FALSE(UserDefaultsColor::colorForKey(defaults, Key).has_value());
    }
}

TEST_F(UserDefaultsColorTest, WhiteIsOpaqueWhiteByItsComponents)
{
    EXPECT_TRUE(UserDefaultsColor::isWhite(Qt::white));
    // QColor's own equality also compares the colour model, so white given as HSV differs from
    // Qt::white there but must count as white here.
    EXPECT_TRUE(UserDefaultsColor::isWhite(QColor::fromHsvF(0, 0, 1)));
    EXPECT_FALSE(UserDefaultsColor::isWhite(QColor::fromRgbF(1, 1, 1, 0.5f)));
    EXPECT_FALSE(UserDefaultsColor::isWhite(QColor(255, 255, 254)));
}

} // namespace
