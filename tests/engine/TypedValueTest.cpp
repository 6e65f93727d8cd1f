/*
 * Runs one table of values through the strict and the lenient reader of string lists, then through
 * the strict form that looks up a key in a dictionary.
 */
#include "engine/TypedValue.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// std::nullopt means that the value is no acceptable list, which differs from a list that is
// empty.
struct ListCase
{
    const char* label;
    QVariant value;
    std::optional<QStringList> strict;
    std::optional<QStringList> lenient;
};

TEST(TypedValueTest, StringListsAreStrictUnlessTheReadSaysOtherwise)
{
    const QStringList ab{u"a"_s, u"b"_s};
    // For "a", 7, "b" the strict reader refuses the whole list and the lenient one drops the 7. A
    // nested list is dropped too and not flattened.
    const ListCase cases[] = {
        {"texts as read from a file", QVariantList{u"a"_s, u"b"_s}, ab, ab},
        {"texts set in memory", QVariant(ab), ab, ab},
        {"empty list", QVariantList{}, QStringList(), QStringList()},
        {"a number among texts", QVariantList{u"a"_s, 7, u"b"_s}, std::nullopt, ab},
        {"a nested list", QVariantList{QVariantList{u"a"_s}}, std::nullopt, QStringList()},
        {"a lone text", QVariant(u"a"_s), std::nullopt, std::nullopt},
        {"a dictionary", QVariantMap{{u"a"_s, u"b"_s}}, std::nullopt, std::nullopt},
        {"absent", QVariant(), std::nullopt, std::nullopt},
    };
    for (const ListCase& c : cases) {
        EXPECT_EQ(TypedValue::stringList(c.value), c.strict) << c.label;
        EXPECT_EQ(TypedValue::stringListSkippingOthers(c.value), c.lenient) << c.label;
        // The keyed form returns a plain list, so a refused or absent value looks the same as an
        // empty one.
        EXPECT_EQ(TypedValue::stringList(QVariantMap{{u"key"_s, c.value}}, u"key"_s),
                  c.strict.value_or(QStringList()))
            << c.label;
    }
}

} // namespace
