/*
 * Checks the browser kinds and the order in which a picker offers them. The order tests put a list
 * of raw texts into the user defaults under one key, then ask for the display order or the
 * preferred kind with a given set of installed kinds. The recording tests go the other way: they
 * record a selection and read the stored list back. Remembered texts are matched as raw values, so
 * the exact matching checked on the kinds also decides which remembered entries count.
 */
#include "ModelTestSupport.h"
#include "TestEnvironment.h"

#include "ui/model/BrowserPickerOrder.h"
#include "ui/model/BrowserType.h"

#include "platform/core/Paths.h"
#include "platform/core/UserDefaults.h"

#include <QDir>

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;

namespace {

using enum BrowserType::Case;

const QString MRUKey = u"Tessavine.browserSelectionMRU"_s;

class BrowserPickerOrderTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }

    static void remember(const QStringList& texts)
    {
        // The list is stored as a QVariantList of texts, the same shape that textList() builds for
        // the comparisons.
        UserDefaults::standard().setObject(MRUKey, QVariant(QVariantList(texts.cbegin(), texts.cend())));
    }

    static QVariant stored() { return UserDefaults::standard().object(MRUKey); }
};

// Gives the expected value for stored(). A QVariant holding a QStringList has another type than
// one holding a QVariantList, and the two would not compare equal even with the same texts.
QVariant textList(const QStringList& texts)
{
    return QVariant(QVariantList(texts.cbegin(), texts.cend()));
}

TEST(BrowserTypeTest, TableOfKinds)
{
    struct Row
    {
        BrowserType type;
        int ordinal;
        const char* rawValue;
        const char* displayName;
        const char* iconName;
        const char* bundleName;
    };
    // The ordinal is the position in allCases() and the tie-breaker in the picker order, so
    // reordering the kinds changes both. Chromium has no icon name of its own and shares "Chrome".
    const Row rows[] = {
        {chrome, 0, "chrome", "Google Chrome", "Chrome", "Google Chrome.app"},
        {canary, 1, "canary", "Chrome Canary", "canary", "Google Chrome Canary.app"},
        {brave, 2, "brave", "Brave Browser", "brave", "Brave Browser.app"},
        {edge, 3, "edge", "Microsoft Edge", "edge", "Microsoft Edge.app"},
        {opera, 4, "opera", "Opera", "opera", "Opera.app"},
        {chromium, 5, "chromium", "Chromium", "Chrome", "Chromium.app"},
    };
    // Stops the test on a wrong count, as at(row.ordinal) below needs indexes 0 to 5 to exist.
    ASSERT_EQ(BrowserType::allCases().size(), 6);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rawValue);
        EXPECT_EQ(BrowserType::allCases().at(row.ordinal), row.type);
        EXPECT_EQ(row.type.ordinal(), row.ordinal);
        EXPECT_EQ(row.type.rawValue(), QLatin1String(row.rawValue));
        EXPECT_EQ(row.type.id(), QLatin1String(row.rawValue));
        EXPECT_EQ(row.type.displayName(), QLatin1String(row.displayName));
        EXPECT_EQ(row.type.iconName(), QLatin1String(row.iconName));
        EXPECT_EQ(row.type.standardBundlePath(),
                  Paths::applicationSupport() + u"/Tessavine/Browsers/"_s + QLatin1String(row.bundleName));
        EXPECT_EQ(BrowserType::fromRawValue(QLatin1String(row.rawValue)), row.type);
        EXPECT_EQ(BrowserType::fromOrdinal(row.ordinal), row.type);
        // A kind hashes as its raw text does with the same seed.
        EXPECT_EQ(qHash(row.type, 7), qHash(QString::fromLatin1(row.rawValue), 7));
    }
}

TEST(BrowserTypeTest, OnlyExactRawValuesAndOrdinalsGiveAKind)
{
    // Case, surrounding spaces and display names all count as differences: "chrome" is a kind, but
    // "Chrome" and "chrome " are not.
    for (const char* text : {"Chrome", "CHROME", " chrome", "chrome ", "", "safari", "Google Chrome"})
        EXPECT_FALSE(BrowserType::fromRawValue(QString::fromUtf8(text)).has_value()) << text;
    EXPECT_FALSE(BrowserType::fromOrdinal(-1).has_value());
    // The last ordinal is 5, for chromium, so 6 is the first one past the end.
    EXPECT_FALSE(BrowserType::fromOrdinal(6).has_value());
}

TEST_F(BrowserPickerOrderTest, InstalledMeansTheBundleFolderOrTheLinuxBinaryExists)
{
    // Only the kinds whose locations the probe answers for are installed.
    const QString braveBundle = BrowserType(brave).standardBundlePath();
    const QString chromiumBinary = BrowserType(chromium).linuxBinary();
    EXPECT_EQ(chromiumBinary, u"/usr/lib/chromium/chromium"_s);
    QStringList asked;
    // The probe replaces the look at the disk and notes each path it is asked about. Brave is
    // found by its bundle alone and chromium by its binary alone, which shows that either location
    // is enough.
    const auto probe = [&](const QString& path) {
        asked.append(path);
        return path == braveBundle || path == chromiumBinary;
    };
    EXPECT_EQ(BrowserType::installedTypes(probe), (QSet<BrowserType>{brave, chromium}));
    // Edge is not installed, so both its bundle and its binary must have been tried before it was
    // ruled out.
    EXPECT_TRUE(asked.contains(BrowserType(edge).standardBundlePath()));
    EXPECT_TRUE(asked.contains(u"/opt/microsoft/msedge/msedge"_s));

    // On disk, a bundle-shaped folder in the private home is enough.
    ASSERT_TRUE(QDir().mkpath(braveBundle));
    EXPECT_TRUE(BrowserType(brave).isInstalled());
    EXPECT_TRUE(BrowserType::installedTypes().contains(brave));
}

// One row of input and the expected order. Remembered kinds come first in their own order, then
// installed ones by ordinal, then the rest by ordinal, with no kind repeated.
struct OrderCase
{
    const char* name;
    QStringList remembered;
    QSet<BrowserType> installed;
    QString search;
    QList<BrowserType> order;
};

TEST_F(BrowserPickerOrderTest, PickerOrder)
{
    // In "remembered before installed", opera leads although it is not installed, brave follows
    // once, edge is the only installed kind left, and chrome, canary and chromium fill up by
    // ordinal. The search filters by display name without changing the order: "chrome" is part of
    // "Google Chrome" and "Chrome Canary" but not of "Chromium". One space is not trimmed, so it
    // keeps the four names made of two words and drops Opera and Chromium.
    const OrderCase cases[] = {
        {"nothing remembered or installed", {}, {}, {}, {chrome, canary, brave, edge, opera, chromium}},
        {"remembered before installed",
         {"opera", "brave"},
         {brave, edge},
         {},
         {opera, brave, edge, chrome, canary, chromium}},
        {"duplicates and non-kinds",
         {"edge", "Chrome", "firefox", "edge"},
         {},
         {},
         {edge, chrome, canary, brave, opera, chromium}},
        {"installed in ordinal order",
         {},
         {chromium, brave},
         {},
         {brave, chromium, chrome, canary, edge, opera}},
        {"search", {"chromium"}, {}, u"chrome"_s, {chrome, canary}},
        {"search in capitals", {}, {}, u"CHROME"_s, {chrome, canary}},
        {"search of mixed case", {}, {}, u"cHrOmIuM"_s, {chromium}},
        {"search of one space", {"opera", "edge"}, {}, u" "_s, {edge, chrome, canary, brave}},
        {"search that matches nothing", {"edge"}, {edge}, u"safari"_s, {}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        remember(c.remembered);
        EXPECT_EQ(browserDisplayOrder(c.installed, c.search), c.order);
    }
}

TEST_F(BrowserPickerOrderTest, AMalformedRememberedOrderCountsAsEmpty)
{
    // The last value holds a valid "opera", yet one entry that is not a text voids the whole list,
    // so opera stays at its ordinal place.
    for (const QVariant& value : {QVariant(u"opera"_s), QVariant(4), QVariant(QVariantList{u"opera"_s, 4})}) {
        UserDefaults::standard().setObject(MRUKey, value);
        EXPECT_EQ(browserDisplayOrder({}, {}),
                  (QList<BrowserType>{chrome, canary, brave, edge, opera, chromium}));
    }
}

TEST_F(BrowserPickerOrderTest, PreferredInitialBrowser)
{
    struct Case
    {
        QStringList remembered;
        QSet<BrowserType> installed;
        BrowserType expected;
    };
    // The first remembered kind that is also installed wins: with opera and brave remembered but
    // only brave and edge installed, it is brave. With nothing remembered, the lowest installed
    // ordinal wins, so brave (2) beats chromium (5). With nothing installed the answer is chrome,
    // even when opera is remembered.
    const Case cases[] = {
        {{}, {}, chrome},        {{"opera", "brave"}, {brave, edge}, brave}, {{}, {chromium, brave}, brave},
        {{"opera"}, {}, chrome}, {{"edge", "opera"}, {opera, edge}, edge},
    };
    for (const Case& c : cases) {
        remember(c.remembered);
        EXPECT_EQ(preferredInitialBrowser(c.installed), c.expected)
            << c.remembered.join(QLatin1Char(',')).toStdString();
    }
}

TEST_F(BrowserPickerOrderTest, RecordingMovesTheKindToTheFrontAndKeepsOtherTexts)
{
    // "no-kind" matches no browser, but recording must carry it along rather than drop it.
    remember({"edge", "brave", "no-kind"});
    recordBrowserSelection(brave);
    EXPECT_EQ(stored(), textList({"brave", "edge", "no-kind"}));

    // Recording the kind already in front must change nothing.
    recordBrowserSelection(brave);
    EXPECT_EQ(stored(), textList({"brave", "edge", "no-kind"}));

    UserDefaults::standard().removeObject(MRUKey);
    recordBrowserSelection(opera);
    EXPECT_EQ(stored(), textList({"opera"}));

    // Every copy goes, so the order never repeats a kind it records.
    remember({"edge", "chrome", "edge"});
    recordBrowserSelection(edge);
    EXPECT_EQ(stored(), textList({"edge", "chrome"}));
}

TEST_F(BrowserPickerOrderTest, RecordingKeepsAtMost32Entries)
{
    QStringList forty;
    for (int i = 0; i < 40; ++i)
        forty.append(u"text%1"_s.arg(i));
    remember(forty);
    // The new entry counts towards the limit: chrome plus the first 31 old texts, text0 to text30,
    // make 32, and text31 to text39 fall off the end.
    recordBrowserSelection(chrome);
    const QVariantList after = stored().toList();
    // Stops here on a wrong size, since first() and last() need a list that is not empty.
    ASSERT_EQ(after.size(), 32);
    EXPECT_EQ(after.first().toString(), u"chrome"_s);
    EXPECT_EQ(after.last().toString(), u"text30"_s);

    // The order survives a restart as texts.
    UserDefaults::standard().reload();
    EXPECT_EQ(stored().toList(), after);
}

} // namespace
