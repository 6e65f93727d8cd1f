// The Qt-free property-list tree: its XML layout, what its reader accepts and refuses, and
// the text forms of numbers, dates and data. That it writes and reads exactly as the
// application's PlistXml does is shown by PlistXmlSharedTest in the platform core's tests.

#include "platform/base/PlistValue.h"
#include "platform/base/PlistXmlReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Dictionary = PlistValue::Dictionary;
using Array = PlistValue::Array;

// Adds the same header that toXml writes, so the result serves both as expected output and as
// reader input. Nothing is put between the body and the closing plist tag: a body compared with
// toXml has to end in its own newline.
std::string document(std::string_view body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           std::string(body) + "</plist>\n";
}

TEST(PlistValueTest, WritesTheApplicationsLayout)
{
    // The entries are listed out of order, and the output below is sorted by key. The date counts
    // milliseconds since 1970; its last 123 are dropped, giving 03:04:05Z. Sixty bytes of data
    // make 80 base64 characters, broken after 68, so the second line has 12. 0.1 is written with
    // 17 significant digits, enough to read back the same double.
    const PlistValue tree(Dictionary{
        {"b", PlistValue(
                  Array{PlistValue(true), PlistValue(false), PlistValue(Array{}), PlistValue(Dictionary{})})},
        {"a & <z>", PlistValue("x\xC3\xA9y")},
        {"n", PlistValue(std::int64_t(-42))},
        {"r", PlistValue(0.1)},
        {"d", PlistValue(PlistDate{1704164645123})},
        {"data", PlistValue(PlistData{std::string(60, 'x')})},
    });
    EXPECT_EQ(tree.toXml(),
              document("<dict>\n"
                       "\t<key>a &amp; &lt;z&gt;</key>\n"
                       "\t<string>x\xC3\xA9y</string>\n"
                       "\t<key>b</key>\n"
                       "\t<array>\n"
                       "\t\t<true/>\n"
                       "\t\t<false/>\n"
                       "\t\t<array/>\n"
                       "\t\t<dict/>\n"
                       "\t</array>\n"
                       "\t<key>d</key>\n"
                       "\t<date>2024-01-02T03:04:05Z</date>\n"
                       "\t<key>data</key>\n"
                       "\t<data>\n"
                       "\teHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4\n"
                       "\teHh4eHh4eHh4\n"
                       "\t</data>\n"
                       "\t<key>n</key>\n"
                       "\t<integer>-42</integer>\n"
                       "\t<key>r</key>\n"
                       "\t<real>0.10000000000000001</real>\n"
                       "</dict>\n"));
}

TEST(PlistValueTest, ReadsBackWhatItWrites)
{
    // Values at the edges: the smallest 64-bit integer, which has no positive counterpart, text
    // that already holds an escaped ampersand and needs it escaped again, an empty key, and data
    // with a NUL, whose length is given because the literal would otherwise end there.
    const std::vector<PlistValue> trees{
        PlistValue(Dictionary{}),
        PlistValue(Array{}),
        PlistValue("only text"),
        PlistValue(std::numeric_limits<std::int64_t>::min()),
        PlistValue(-0.0),
        PlistValue(1e300),
        PlistValue(PlistData{std::string("\0\1\2\xFF", 4)}),
        PlistValue(Dictionary{{"", PlistValue("")}, {"\xF0\x9F\x98\x80", PlistValue("&amp; \"'")}}),
        PlistValue(
            Dictionary{{"nested", PlistValue(Array{PlistValue(Dictionary{{"k", PlistValue(Array{})}})})}}),
    };
    for (const PlistValue& tree : trees) {
        const std::string xml = tree.toXml();
        const std::optional<PlistValue> back = PlistValue::fromXml(xml);
        ASSERT_TRUE(back) << xml;
        EXPECT_EQ(*back, tree) << xml;
        // Comparing the text as well catches what equality of values can hide, since -0.0 == 0.0
        // holds for doubles.
        EXPECT_EQ(back->toXml(), xml);
    }
}

TEST(PlistValueTest, KeysFollowTheOrderOfUtf16)
{
    // U+FF5E sorts after U+1F600 in UTF-16 (a surrogate pair), before it in UTF-8 bytes.
    const Dictionary dictionary{{"\xEF\xBD\x9E", PlistValue(1)},
                                {"\xF0\x9F\x98\x80", PlistValue(2)},
                                {"Z", PlistValue(3)},
                                {"a", PlistValue(4)},
                                {"\xC3\xA9", PlistValue(5)}};
    // The order comes from iterating the dictionary. In UTF-16, U+1F600 begins with the unit D83D,
    // which is below FF5E, so it comes first although its UTF-8 bytes start with F0 and those of
    // U+FF5E with EF.
    std::vector<std::string> keys;
    for (const auto& entry : dictionary)
        keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"Z", "a", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xEF\xBD\x9E"}));
}

TEST(PlistValueTest, KeysOutOfOrderAreSortedAndARepeatedKeyKeepsItsLastValue)
{
    struct Case
    {
        const char* body;
        std::vector<std::pair<std::string, std::int64_t>> expected;
    };
    // The fourth body reads c=1, a=2, c=3, b=4, a=5, so the repeats are not next to each other;
    // what remains is a=5, b=4, c=3.
    const std::vector<Case> cases{
        {"<key>b</key><integer>1</integer><key>a</key><integer>2</integer>", {{"a", 2}, {"b", 1}}},
        {"<key>a</key><integer>1</integer><key>a</key><integer>2</integer><key>a</key><integer>3</integer>",
         {{"a", 3}}},
        {"<key>b</key><integer>1</integer><key>a</key><integer>2</integer><key>b</key><integer>3</integer>",
         {{"a", 2}, {"b", 3}}},
        {"<key>c</key><integer>1</integer><key>a</key><integer>2</integer><key>c</key><integer>3</integer>"
         "<key>b</key><integer>4</integer><key>a</key><integer>5</integer>",
         {{"a", 5}, {"b", 4}, {"c", 3}}},
        {"<key>\xEF\xBD\x9E</key><integer>1</integer><key>\xF0\x9F\x98\x80</key><integer>2</integer>",
         {{"\xF0\x9F\x98\x80", 2}, {"\xEF\xBD\x9E", 1}}},
    };
    for (const Case& test : cases) {
        const std::string body = std::string("<dict>") + test.body + "</dict>";
        const std::optional<PlistValue> value = PlistValue::fromXml(document(body));
        ASSERT_TRUE(value && value->dictionary()) << test.body;
        std::vector<std::pair<std::string, std::int64_t>> entries;
        // An item that is no integer turns into -1, a value no case expects, so it shows up as a
        // mismatch.
        for (const auto& [key, item] : *value->dictionary())
            entries.emplace_back(key, item.integer() ? *item.integer() : -1);
        EXPECT_EQ(entries, test.expected) << test.body;
        // What is written back is in order, so it reads back as the same tree.
        EXPECT_EQ(PlistValue::fromXml(value->toXml()), value) << test.body;
    }
}

TEST(PlistValueTest, ChangedDictionariesStayInOrder)
{
    // Built from a list, a repeated key keeps its first value, so m is 1 here, while reading the
    // same entries from XML would keep 3.
    Dictionary dictionary{{"m", PlistValue(1)}, {"c", PlistValue(2)}, {"m", PlistValue(3)}};
    ASSERT_EQ(dictionary.size(), std::size_t(2));
    EXPECT_EQ(dictionary.find("m")->second, PlistValue(1))
        << "a list of entries keeps the first, as std::map";
    // The returned flag tells whether an entry was added. z, a and e go to the end, the front and
    // the middle; c exists, so its value is replaced and the flag is false.
    EXPECT_TRUE(dictionary.insert_or_assign("z", PlistValue(4)).second);
    EXPECT_TRUE(dictionary.insert_or_assign("a", PlistValue(5)).second);
    EXPECT_TRUE(dictionary.insert_or_assign("e", PlistValue(6)).second);
    EXPECT_FALSE(dictionary.insert_or_assign("c", PlistValue(7)).second);
    EXPECT_EQ(dictionary.erase("m"), std::size_t(1));
    EXPECT_EQ(dictionary.erase("m"), std::size_t(0));
    EXPECT_EQ(dictionary.find("m"), dictionary.end());
    EXPECT_FALSE(dictionary.contains("b"));
    std::vector<std::pair<std::string, PlistValue>> entries(dictionary.begin(), dictionary.end());
    EXPECT_EQ(entries,
              (std::vector<std::pair<std::string, PlistValue>>{
                  {"a", PlistValue(5)}, {"c", PlistValue(7)}, {"e", PlistValue(6)}, {"z", PlistValue(4)}}));
}

TEST(PlistValueTest, LongTextIsEscapedWholeWhereverTheWriterCutsIt)
{
    // The writer escapes long text a part at a time; what lies across the cut must come out
    // as if written in one piece.
    const auto escaped = [](std::string_view text) {
        // Escapes one character at a time with no cut anywhere, so it gives the text the writer
        // must match. Bytes of longer characters pass through unchanged.
        std::string out;
        for (const char c : text)
            out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
        return out;
    };
    const std::vector<std::string> tails{"\xF0\x9F\x98\x80", "&", "<", "\xC3\xA9", "\xEF\xBD\x9E"};
    // Growing the padding by one byte at a time moves the tail step by step, so a cut within this
    // range meets it before, inside and after its bytes.
    for (std::size_t padding = 16376; padding <= 16390; ++padding) {
        for (const std::string& tail : tails) {
            // The tail appears a second time at the very end, where no byte follows it.
            const std::string text = std::string(padding, 'a') + tail + "b" + tail;
            EXPECT_EQ(PlistValue(text).toXml(), document("<string>" + escaped(text) + "</string>\n"))
                << padding << " " << tail;
        }
        // A byte that starts no character becomes U+FFFD on its own, also at the cut.
        const std::string broken = std::string(padding, 'a') + "\xF0\x9F" + "b";
        // F0 9F begins a four-byte character that b breaks off, and each of the two bytes becomes
        // its own EF BF BD.
        EXPECT_EQ(PlistValue(broken).toXml(), document("<string>" + std::string(padding, 'a') +
                                                       "\xEF\xBF\xBD\xEF\xBF\xBD" + "b</string>\n"))
            << padding;
    }
}

TEST(PlistValueTest, ReadsWhatOtherWritersPutIn)
{
    struct Case
    {
        const char* body;
        PlistValue expected;
    };
    // The integer 18446744073709551615 is 2^64 - 1 and wraps to -1. In "aGVsbG8=junk" the padding
    // sign does not end the data: the two bits left over from 8 go on with those of junk and give
    // 23 BA 79. The offset +01:00 takes one hour off the date, .9999 rounds up to the next whole
    // second, and 24:00 is the start of the following day. A lone surrogate, D800, becomes "?",
    // and a stray byte 80 becomes U+FFFD.
    const std::vector<Case> cases{
        {"<!-- c --><dict><key>k</key><!-- c --><string>v</string></dict>",
         PlistValue(Dictionary{{"k", "v"}})},
        {"<string>&#65;&#x42;&#x0x43;&lt;&gt;&amp;&quot;&apos;</string>", PlistValue("ABC<>&\"'")},
        {"<string>&#xD800;</string>", PlistValue("?")},
        {"<string>a\x80z</string>", PlistValue("a\xEF\xBF\xBDz")},
        {"<string>\xEF\xBB\xBF"
         "bom</string>",
         PlistValue("bom")},
        {"<string/>", PlistValue("")},
        {"<dict><key/><true></true></dict>", PlistValue(Dictionary{{"", PlistValue(true)}})},
        {"<dict><key>k</key><integer>1</integer><key>k</key><integer>2</integer></dict>",
         PlistValue(Dictionary{{"k", PlistValue(2)}})},
        {"<integer> +7 </integer>", PlistValue(7)},
        {"<integer>18446744073709551615</integer>", PlistValue(std::int64_t(-1))},
        {"<real>1e5</real>", PlistValue(100000.0)},
        {"<real>-INF</real>", PlistValue(-HUGE_VAL)},
        {"<data> aGVs\n bG8= </data>", PlistValue(PlistData{"hello"})},
        {"<data>aGVsbG8=junk</data>", PlistValue(PlistData{"hello\x23\xBA\x79"})},
        {"<date>2024-01-02T03:04:05+01:00</date>", PlistValue(PlistDate{1704161045000})},
        {"<date>2024-01-02T03:04:05.9999Z</date>", PlistValue(PlistDate{1704164646000})},
        {"<date>2024-01-02T24:00:00Z</date>", PlistValue(PlistDate{1704240000000})},
        {"<dict attribute=\"x\"><key >k</key ><array/></dict >",
         PlistValue(Dictionary{{"k", PlistValue(Array{})}})},
    };
    for (const Case& test : cases) {
        const std::optional<PlistValue> value = PlistValue::fromXml(document(test.body));
        ASSERT_TRUE(value) << test.body;
        EXPECT_EQ(*value, test.expected) << test.body;
    }
    // NaN is unequal to itself, so it cannot be checked by the comparison in the table.
    const std::optional<PlistValue> nan = PlistValue::fromXml(document("<real>NaN</real>"));
    ASSERT_TRUE(nan && nan->real());
    EXPECT_TRUE(std::isnan(*nan->real()));
}

TEST(PlistValueTest, RefusesWhatIsNoPropertyList)
{
    // Several of these sit next to something accepted above: 99999999999999999999 is past 64 bits
    // where 2^64 - 1 still fits, 24:00:00 is read but second 60 and 30 February are not, and NaN
    // is read but -nan is not. Others break the structure, such as a key without a value, a value
    // without a key, two values at the top, or text in front of the document.
    const std::vector<std::string> inputs{
        "",
        "<plist/>",
        "<plist></plist>",
        "<dict></dict>",
        document("<dict>"),
        document("<dict><key>k</key></dict>"),
        document("<dict><string>v</string></dict>"),
        document("<dict><key>k</key><string>v</string></array>"),
        document("<array><key>k</key></array>"),
        document("<string>v</string><string>w</string>"),
        document("<string>a<b/></string>"),
        document("<string>&unknown;</string>"),
        document("<string>&#0;</string>"),
        document("<string>&#x110000;</string>"),
        document("<string>&amp</string>"),
        document("text<string>v</string>"),
        document("<integer>1.5</integer>"),
        document("<integer>99999999999999999999</integer>"),
        document("<integer/>"),
        document("<real>infinity</real>"),
        document("<real>-nan</real>"),
        document("<real>1e400</real>"),
        document("<real>0x10</real>"),
        document("<date>2024-02-30T00:00:00Z</date>"),
        document("<date>2024-01-02T03:04:60Z</date>"),
        document("<date>2024-01-02T03:04:05Zjunk</date>"),
        document("<true>x</true>"),
        document("<unknown>1</unknown>"),
        document("<!-- never closed"),
        "junk" + document("<true/>"),
    };
    for (const std::string& input : inputs)
        EXPECT_FALSE(PlistValue::fromXml(input)) << input;

    const auto nested = [](std::size_t depth) {
        std::string body;
        for (std::size_t i = 0; i < depth; ++i)
            body += "<array>";
        body += "<true/>";
        for (std::size_t i = 0; i < depth; ++i)
            body += "</array>";
        return document(body);
    };
    // The limit counts the arrays and not the value inside: exactly MaxDepth of them are accepted,
    // and one more is refused.
    EXPECT_TRUE(PlistValue::fromXml(nested(PlistXmlReader::MaxDepth)));
    EXPECT_FALSE(PlistValue::fromXml(nested(PlistXmlReader::MaxDepth + 1)));
}

} // namespace
