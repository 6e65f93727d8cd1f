#include "platform/core/WebAddress.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct WebCase
{
    const char* label;
    QUrl url;
    bool web;
};

// The cases gather what each reader of outside addresses refused before the rule had one
// home: the catalogue download, the favicon search and the suggestion cards.
TEST(WebAddressTest, OnlyHttpAndHttpsWithAHostNameAPage)
{
    const WebCase cases[] = {
        {"https", QUrl(u"https://example.com/app?x=1#top"_s), true},
        {"http with a port", QUrl(u"http://site.test:8080/"_s), true},
        {"scheme in capitals", QUrl(u"HTTPS://Example.COM"_s), true},
        {"loopback", QUrl(u"http://127.0.0.1:4711/icon.png"_s), true},
        {"IPv6 literal", QUrl(u"http://[::1]/"_s), true},
        {"international name", QUrl(u"https://bücher.example/"_s), true},
        {"file", QUrl(u"file:///etc/passwd"_s), false},
        {"ftp", QUrl(u"ftp://site.test/"_s), false},
        {"script", QUrl(u"javascript:alert(1)"_s), false},
        {"mail", QUrl(u"mailto:someone@example.com"_s), false},
        {"no host", QUrl(u"http:///path"_s), false},
        {"no scheme", QUrl(u"slack"_s), false},
        {"text that is no address", QUrl(u"not a url"_s), false},
        {"empty", QUrl(), false},
        {"invalid", QUrl(u"http://exa mple.com/"_s, QUrl::StrictMode), false},
    };
    for (const WebCase& c : cases)
        EXPECT_EQ(WebAddress::isWebURL(c.url), c.web) << c.label << ": " << c.url.toString().toStdString();
}

} // namespace
