/*
 * Checks that app types convert to and from their exact raw strings, and that records with the
 * same identifier count as one app in ==, qHash and QSet, whatever their other fields hold.
 */
#include "ui/home/TessavineApp.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(TessavineAppTest, AppTypesByExactRawValue)
{
    using AppType = TessavineApp::AppType;
    EXPECT_EQ(TessavineApp::allAppTypes(), (QList<AppType>{AppType::standard, AppType::tabbed}));
    EXPECT_EQ(TessavineApp::appTypeRawValue(AppType::standard), QStringLiteral("Standard app"));
    EXPECT_EQ(TessavineApp::appTypeRawValue(AppType::tabbed), QStringLiteral("Tabbed app"));
    EXPECT_EQ(TessavineApp::appTypeFromRawValue(QStringLiteral("Tabbed app")), AppType::tabbed);
    EXPECT_EQ(TessavineApp::appTypeFromRawValue(QStringLiteral("Standard app")), AppType::standard);
    // Wrong case, a shortened form, a trailing space and empty text must give no value, not a
    // default type.
    for (const char* text : {"tabbed app", "Tabbed", "Tabbed app ", ""})
        EXPECT_FALSE(TessavineApp::appTypeFromRawValue(QString::fromUtf8(text)).has_value()) << text;
}

TEST(TessavineAppTest, RecordsAreTheSameAppWhenTheirIdentifiersAreEqual)
{
    TessavineApp before;
    before.id = QStringLiteral("A1");
    before.name = QStringLiteral("Mail");
    TessavineApp after = before;
    after.name = QStringLiteral("Post");
    after.appType = TessavineApp::AppType::tabbed;
    TessavineApp other = before;
    other.id = QStringLiteral("B2");

    EXPECT_TRUE(before == after);
    EXPECT_FALSE(before == other);
    EXPECT_EQ(qHash(before, 3), qHash(after, 3));
    // Three records carry two identifiers, A1 twice and B2 once, so the set keeps two.
    EXPECT_EQ((QSet<TessavineApp>{before, after, other}).size(), 2);
}

} // namespace
