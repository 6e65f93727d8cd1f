#include "engine/AppNameRules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(AppNameRulesTest, RefusesNamesThatCannotBeABundleFolder)
{
    const std::vector<std::pair<QString, bool>> cases{
        {u"Mail"_s, true},
        {u"Mail Box 2"_s, true},
        {u"linear.app"_s, true},
        {u"Ünïcødé ✓"_s, true},
        {u"..hidden"_s, true},
        {QString(), false},
        {u"."_s, false},
        {u".."_s, false},
        {u"../evil"_s, false},
        {u"a/b"_s, false},
        {u"tab\there"_s, false},
        {u"line\nbreak"_s, false},
        // The bundle is built and removed under a hidden name beside it that adds up to 36
        // bytes to the name: 219 bytes is the most that leaves room for it.
        {QString(219, QLatin1Char('x')), true},
        {QString(220, QLatin1Char('x')), false},
        {QString(251, QLatin1Char('x')), false},
        {QString(109, QChar(0x00e9)) + u"x"_s, true}, // 219 bytes in UTF-8
        {QString(110, QChar(0x00e9)), false},         // 220 bytes in UTF-8
        // Bundles inside the app's own Resources folder, whose slot the engine copy would take.
        {u"TessavineHelper"_s, false},
        {u"nestlet"_s, false},
        {u"LAUNCHER"_s, false},
        {u"Tessavine checkIn"_s, false},
        {u"tessavine CHECKIN"_s, false},
        {u"Launcher 2"_s, true},
        {u"My Nestlet"_s, true},
    };
    for (const auto& [name, valid] : cases) {
        QString message;
        EXPECT_EQ(AppNameRules::isValidAppName(name, &message), valid) << name.toStdString();
        EXPECT_EQ(message.isEmpty(), valid) << name.toStdString();
    }
}

TEST(AppNameRulesTest, ReservedNameMessageListsEveryReservedName)
{
    QString message;
    ASSERT_FALSE(AppNameRules::isValidAppName(u"nestlet"_s, &message));
    for (const QString& reserved :
         {u"TessavineHelper"_s, u"Nestlet"_s, u"Launcher"_s, u"Tessavine checkIn"_s})
        EXPECT_TRUE(message.contains(reserved)) << message.toStdString();
}

} // namespace

namespace {

TEST(AppNameRulesTest, ANumberedNameFitsByDroppingWholeCharactersAtTheEnd)
{
    const QString x(u'x');
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // four bytes, two UTF-16 units
    const struct
    {
        QString name;
        qint64 number;
        QString numbered;
    } cases[] = {
        {u"Mail"_s, 2, u"Mail 2"_s},
        {x.repeated(217), 1, x.repeated(217) + u" 1"_s},
        {x.repeated(219), 1, x.repeated(217) + u" 1"_s},
        {x.repeated(219), 10, x.repeated(216) + u" 10"_s},
        {x.repeated(216) + u" y"_s, 3, x.repeated(216) + u" 3"_s}, // no blank before the blank
        {x.repeated(215) + emoji, 1, x.repeated(215) + u" 1"_s},   // never half of the emoji
        {x.repeated(213) + emoji, 1, x.repeated(213) + emoji + u" 1"_s},
    };
    for (const auto& c : cases) {
        const QString numbered = AppNameRules::numberedName(c.name, c.number);
        EXPECT_EQ(numbered, c.numbered) << c.name.size();
        EXPECT_TRUE(AppNameRules::isValidAppName(numbered)) << numbered.toUtf8().size();
    }
}

} // namespace
