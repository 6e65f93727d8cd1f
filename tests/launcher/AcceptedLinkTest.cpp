// The launcher's link filter against the one it replaced, which parsed with QUrl: the same
// answer for every link in the table, except where a row names the answer we chose (and the
// old filter's differs).

#include "TestEnvironment.h"

#include "Launcher.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

bool isUrlByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != '\0' && std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr);
}

// The filter as it was, on QUrl in tolerant mode.
QByteArray referenceAcceptedLink(const QString& link)
{
    if (link.isEmpty() || link.startsWith(QLatin1Char('-')))
        return {};
    const QUrl url(link, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (!url.isValid() || !(web || scheme == QLatin1String("file")) || (web && url.host().isEmpty()))
        return {};
    const QByteArray encoded = url.toEncoded(QUrl::FullyEncoded);
    QByteArray result;
    for (const char c : encoded) {
        if (isUrlByte(c))
            result += c;
        else
            result += '%' + QByteArray::number(uchar(c), 16).rightJustified(2, '0').toUpper();
    }
    return result;
}

struct Case
{
    QString link;
    /// Set where our answer differs from the old filter's: what we pass on instead.
    std::optional<QByteArray> chosen;
};

// The caller's folder holds nothing, so no word of the table names a file in it.
TEST(AcceptedLinkTest, AgreesWithTheQUrlFilterExceptWhereChosen)
{
    TestEnvironment::resetHome();
    const QString emptyFolder = TestEnvironment::home() + u"/empty"_s;
    ASSERT_TRUE(QDir().mkpath(emptyFolder));
    const QList<Case> cases{
        // Plain links, and every part of one.
        {u"https://example.com/a?b=c&d=e#f"_s},
        {u"http://example.com"_s},
        {u"HtTpS://Example.COM/Path"_s},
        {u"https://user:pass@example.com:8443/x"_s},
        {u"https://u:p:q@example.com/"_s},
        {u"https://u%40v@example.com/"_s},
        {u"https://u v@example.com/"_s},
        {u"https://u@v@example.com/"_s},
        {u"https://@example.com/"_s},
        {u"https://example.com:/x"_s},
        {u"https://example.com:080/"_s},
        {u"https://example.com:0/"_s},
        {u"https://example.com:65535/"_s},
        {u"https://example.com:65536/"_s},
        {u"https://example.com:+80/"_s},
        {u"https://example.com:8x/"_s},
        {u"https://example.com?q"_s},
        {u"https://example.com#f"_s},
        {u"https://example.com/a#b#c"_s},
        {u"https://example.com/a?b?c#d?e"_s},
        {u"https://example.com/a/./b/../c"_s},
        // Blanks, quotes, shell characters, control characters.
        {u"HTTP://Example.com/a b\"c`d\\e"_s},
        {u"https://example.com/\n$(touch x)"_s},
        {u"https://example.com/a\tb\rc\u0001d\u007fe"_s},
        {u"https://example.com/'$HOME'`id`;|&<>(){}^[]"_s},
        {u"https://example.com/ "_s},
        {u" https://example.com/"_s},
        {u"https://exa mple.com/"_s},
        {u"https://exa\nmple.com/"_s},
        {u"https://example.com\\x/"_s},
        {u"https://a$b.com/"_s},
        {u"https://a'b.com/"_s},
        {u"https://a;b.com/"_s},
        {u"https://a`b.com/"_s},
        {u"https://a\"b.com/"_s},
        // Percent escapes, good and bad.
        {u"https://example.com/%7e%2f%41"_s},
        {u"https://example.com/%E9%00%20"_s},
        {u"https://example.com/%"_s},
        {u"https://example.com/%zz"_s},
        {u"https://example.com/%4"_s},
        {u"https://example.com/%41?%zz"_s},
        {u"https://example.com/%25%2525"_s},
        {u"https://example.com/a%2Fb?x=%26#%zz"_s},
        {u"HTTPS://EXAMPLE.COM/%7E%7e"_s},
        {u"https://exa%00mple.com/"_s},
        {u"https://exa%20mple.com/"_s},
        // The old filter took every "%" of a part as text once one started no escape; we
        // keep the good escapes and encode only the stray "%".
        {u"https://example.com/%7e%2f%41%zz%"_s, "https://example.com/~%2FA%25zz%25"},
        {u"https://%41.com/"_s},
        {u"https://a%zz.com/"_s},
        {u"https://a%2e.com/"_s},
        {u"https://a%2F.com/"_s},
        // Unicode in paths and hosts. The old filter wrote names in ASCII compatible form;
        // we pass the name's UTF-8 percent-encoded, which the engine maps by its own address
        // rules (decoding, then the same ASCII form).
        {u"https://example.com/é?é#é"_s},
        {u"https://example.com/\u200B\uFEFF"_s},
        {u"https://example.com/😀"_s},
        {u"https://bücher.example/ü"_s, "https://b%C3%BCcher.example/%C3%BC"},
        {u"https://BÜCHER.example/"_s, "https://b%C3%9Ccher.example/"},
        {u"https://ＥＸＡＭＰＬＥ.com/"_s,
         "https://%EF%BC%A5%EF%BC%B8%EF%BC%A1%EF%BC%AD%EF%BC%B0%EF%BC%AC%EF%BC%A5.com/"},
        {u"https://a%C3%A9.com/"_s, "https://a%C3%A9.com/"},
        {u"https://xn--bcher-kva.example/"_s},
        // Host shapes.
        {u"https://a_b.com/"_s},
        {u"https://-a.com/"_s},
        {u"https://a..com/"_s},
        {u"https://.a.com/"_s},
        {u"https://a.com./"_s},
        {u"https://1.2.3.4:8080/"_s},
        {u"https://a~.com/"_s},
        {u"https://a!.com/"_s},
        {u"https://a(b).com/"_s},
        {u"https://a-.b-.com/"_s},
        {u"https://exam_ple.com:99999999999999999999/"_s},
        {u"https://example.com/?#"_s},
        {u"https://example.com??#?#"_s},
        {u"https://example.com/\u2028\u0085"_s},
        // IPv6: the old filter wrote the address in its shortest form; we keep the digits as
        // given, in lower case.
        {u"http://[::1]/"_s},
        {u"https://[::FFFF:1.2.3.4]/"_s},
        {u"https://[0:0::1]:80/"_s, "https://[0:0::1]:80/"},
        {u"https://[fe80::1%25eth0]/"_s},
        {u"https://[fe80::1%eth0]/"_s},
        {u"https://[v1.x]/"_s},
        {u"https://[::1/"_s},
        {u"https://[::1]x/"_s},
        {u"https://[a b]/"_s},
        {u"https://[::1]]/"_s},
        {u"https://[::1]:/"_s},
        {u"file://[::1]/x"_s},
        // Empty and missing hosts, other schemes, leading dashes.
        {u"https:///nohost"_s},
        {u"https://u@/x"_s},
        {u"https:example.com"_s},
        {u"https:/example.com"_s},
        {u"ftp://example.com/"_s},
        {u"javascript:alert(1)"_s},
        {u"data:text/html,<script>"_s},
        {u"mailto:a@b.c"_s},
        {u"mail box"_s},
        {u"1https://example.com"_s},
        {u"ht tp://example.com"_s},
        {u"-–app=https://evil.example/"_s},
        {u"--renderer-cmd-prefix=/bin/sh"_s},
        {u"-https://example.com/"_s},
        {u"https://example.com/-x"_s},
        {QString()},
        // File links.
        {u"file:///home/u/My Page.html"_s},
        {u"file:/home/u/a.html"_s},
        {u"file:relative"_s},
        {u"file:"_s},
        {u"file://"_s},
        {u"file:///"_s},
        {u"file://host/x"_s},
        {u"file://u@host:1/x"_s},
        {u"FILE:///A%20B/$(x)"_s},
        {u"file:///tmp/\"; rm -rf ~; \""_s},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.link.toStdString());
        const std::string ours = Launcher::acceptedLink(row.link, emptyFolder).toStdString();
        const std::string reference = referenceAcceptedLink(row.link).toStdString();
        if (row.chosen) {
            EXPECT_EQ(ours, row.chosen->toStdString());
            EXPECT_NE(reference, row.chosen->toStdString())
                << "the filters now agree; drop the chosen answer";
        } else {
            EXPECT_EQ(ours, reference);
        }
        // Whatever is passed on is one shell word that cannot be taken for an option.
        EXPECT_FALSE(!ours.empty() && ours.front() == '-');
        for (const char c : ours)
            EXPECT_TRUE(isUrlByte(c)) << "unsafe byte " << int(uchar(c)) << " in " << ours;
    }
}

// The desktop hands the handler of a local file (an app registered for web pages opens HTML
// files) its plain path: it is that file's link, with every character the name holds kept as
// part of the name.
TEST(AcceptedLinkTest, AnAbsolutePathIsTheLinkOfThatFile)
{
    const QList<std::pair<std::string, std::string>> cases{
        {"/home/u/page.html", "file:///home/u/page.html"},
        {"/home/u/My Page.html", "file:///home/u/My%20Page.html"},
        {"/tmp/50% off?#1.html", "file:///tmp/50%25%20off%3F%231.html"},
        {"/tmp/\"; rm -rf ~; \"", "file:///tmp/%22%3B%20rm%20-rf%20~%3B%20%22"},
        {"/tmp/$(id)`x`\\y\n\tz", "file:///tmp/%24%28id%29%60x%60%5Cy%0A%09z"},
        {"/tmp/caf\xC3\xA9/\xFF.html", "file:///tmp/caf%C3%A9/%FF.html"},
        {"/", "file:///"},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        const std::string link = Launcher::acceptedLink(path, "/nowhere");
        EXPECT_EQ(link, expected);
        for (const char c : link)
            EXPECT_TRUE(isUrlByte(c)) << "unsafe byte " << int(uchar(c)) << " in " << link;
        // The link names the same file again (as Qt reads names, in UTF-8).
        if (!link.empty() && QString::fromStdString(path).toStdString() == path)
            EXPECT_EQ(QFile::encodeName(QUrl::fromEncoded(QByteArray::fromStdString(link)).toLocalFile())
                          .toStdString(),
                      path);
    }
}

// The desktop's generic opener hands the file a command names as it was typed: a relative
// path means the file of that name in the folder the command ran in, if there is one there.
TEST(AcceptedLinkTest, ARelativePathIsWhatItNamesInTheCallersFolder)
{
    TestEnvironment::resetHome();
    const std::string folder = QFile::encodeName(TestEnvironment::home() + u"/Site Pages"_s).toStdString();
    const QString pages = QFile::decodeName(QByteArray::fromStdString(folder));
    for (const QString& name : {u"page.html"_s, u"read me #1.html"_s, u"sub/inner.html"_s, u"a:b.html"_s,
                                u"-page.html"_s, u"50% off?.html"_s})
        TestEnvironment::writeFile(pages + u'/' + name, "<!DOCTYPE html>");
    const std::string prefix = "file://" + QUrl::toPercentEncoding(pages, "/").toStdString();
    struct Case
    {
        std::string link;
        std::string expected;
        std::string refusal;
    };
    const QList<Case> cases{
        {"page.html", prefix + "/page.html", ""},
        {"./page.html", prefix + "/page.html", ""},
        {"sub/../page.html", prefix + "/page.html", ""},
        {"../Site Pages/sub/inner.html", prefix + "/sub/inner.html", ""},
        {"read me #1.html", prefix + "/read%20me%20%231.html", ""},
        {"50% off?.html", prefix + "/50%25%20off%3F.html", ""},
        {"sub", prefix + "/sub", ""},
        // A name that looks like a link of another kind is still the file it names here.
        {"a:b.html", prefix + "/a%3Ab.html", ""},
        {"missing.html", "",
         "Launcher: ignoring a relative path that names nothing in " + folder + ": missing.html"},
        {"~/page.html", "",
         "Launcher: ignoring a relative path that names nothing in " + folder + ": ~/page.html"},
        {"sub/page.html\n", "",
         "Launcher: ignoring a relative path that names nothing in " + folder + ": sub/page.html?"},
        // Never an option, whatever the folder holds.
        {"-page.html", "",
         "Launcher: ignoring a link that is not an http, https or file address: -page.html"},
        {"mailto:a@b.c", "",
         "Launcher: ignoring a link that is not an http, https or file address: mailto:a@b.c"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.link);
        const std::string link = Launcher::acceptedLink(row.link, folder);
        EXPECT_EQ(link, row.expected);
        for (const char c : link)
            EXPECT_TRUE(isUrlByte(c)) << "unsafe byte " << int(uchar(c)) << " in " << link;
        if (row.expected.empty())
            EXPECT_EQ(Launcher::refusedLinkLine(row.link, folder), row.refusal);
    }
    // Without the caller's folder a relative path names nothing.
    EXPECT_EQ(Launcher::acceptedLink("page.html", std::string()), "");
    EXPECT_EQ(Launcher::acceptedLink("page.html", std::string(".")), "");
}

} // namespace
