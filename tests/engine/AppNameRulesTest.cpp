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
        {QString(251, QLatin1Char('x')), true},
        {QString(252, QLatin1Char('x')), false},
        {QString(126, QChar(0x00e9)), false}, // 252 bytes in UTF-8
    };
    for (const auto& [name, valid] : cases) {
        QString message;
        EXPECT_EQ(AppNameRules::isValidAppName(name, &message), valid) << name.toStdString();
        EXPECT_EQ(message.isEmpty(), valid) << name.toStdString();
    }
}

} // namespace
