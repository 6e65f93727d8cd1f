#include "engine/AppNameRules.h"

#include <gtest/gtest.h>

namespace {

TEST(AppNameRulesTest, RefusesNamesThatCannotBeABundleFolder)
{
    const std::vector<std::pair<QString, bool>> cases{
        {QStringLiteral("Mail"), true},         {QStringLiteral("Mail Box 2"), true},
        {QStringLiteral("linear.app"), true},   {QStringLiteral("Ünïcødé ✓"), true},
        {QStringLiteral("..hidden"), true},     {QString(), false},
        {QStringLiteral("."), false},           {QStringLiteral(".."), false},
        {QStringLiteral("../evil"), false},     {QStringLiteral("a/b"), false},
        {QStringLiteral("tab\there"), false},   {QStringLiteral("line\nbreak"), false},
        {QString(251, QLatin1Char('x')), true}, {QString(252, QLatin1Char('x')), false},
        {QString(126, QChar(0x00e9)), false}, // 252 bytes in UTF-8
    };
    for (const auto& [name, valid] : cases) {
        QString message;
        EXPECT_EQ(AppNameRules::isValidAppName(name, &message), valid) << name.toStdString();
        EXPECT_EQ(message.isEmpty(), valid) << name.toStdString();
    }
}

} // namespace
