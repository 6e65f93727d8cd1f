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
