/*
 * Checks that app types are found only by their exact raw value, and that app records are compared
 * by identifier alone.
 */
#include "ui/model/TessavineApp.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TessavineAppTest, AppTypesByExactRawValue)
{
    using AppType = TessavineApp::AppType;
    EXPECT_EQ(TessavineApp::allAppTypes(), (QList<AppType>{AppType::standard, AppType::tabbed}));
    EXPECT_EQ(TessavineApp::appTypeRawValue(AppType::standard), u"Standard app"_s);
    EXPECT_EQ(TessavineApp::appTypeRawValue(AppType::tabbed), u"Tabbed app"_s);
    EXPECT_EQ(TessavineApp::appTypeFromRawValue(u"Tabbed app"_s), AppType::tabbed);
    EXPECT_EQ(TessavineApp::appTypeFromRawValue(u"Standard app"_s), AppType::standard);
    for (const char* text : {"tabbed app", "Tabbed", "Tabbed app ", ""})
        EXPECT_FALSE(TessavineApp::appTypeFromRawValue(QString::fromUtf8(text)).has_value()) << text;
}

TEST(TessavineAppTest, RecordsAreTheSameAppWhenTheirIdentifiersAreEqual)
{
    TessavineApp before;
    before.id = u"A1"_s;
    before.name = u"Mail"_s;
    TessavineApp after = before;
    // The name and type differ from here on while the id stays A1, so a comparison that looked at
    // more than the id would fail below.
    after.name = u"Post"_s;
    after.appType = TessavineApp::AppType::tabbed;
    TessavineApp other = before;
    other.id = u"B2"_s;

    EXPECT_TRUE(before == after);
    EXPECT_FALSE(before == other);
    EXPECT_EQ(qHash(before, 3), qHash(after, 3));
    // Equal records need equal hashes for QSet to merge them: "before" and "after" become one
    // entry and "other" is the second.
    EXPECT_EQ((QSet<TessavineApp>{before, after, other}).size(), 2);
}

} // namespace
