/*
 * Checks how the wizard's store turns an address into a suggested app name and how it shortens an
 * address for display. The plain text functions are static and run over tables of input and
 * expected result. The detection itself waits for a pause, so its tests advance a clock by hand,
 * which lets them look just before and just after the moment a suggestion arrives.
 */
#include "TestEnvironment.h"
#include "WizardStoreTestSupport.h"

#include "ui/wizard/store/AppCreationWizardStore.h"

#include "platform/core/OneShotTimer.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {

class NameDetectionTest : public ::testing::Test
{
protected:
    // The store reads its settings when it is made, so each test begins without stored ones.
    void SetUp() override { TestEnvironment::resetHome(); }
};

TEST_F(NameDetectionTest, HostLabelsBecomeNames)
{
    // Some labels have a fixed name as a whole, such as nytimes or monday. Others are split at
    // hyphens and underscores, and empty pieces are dropped, so "the__daily--news" gives three
    // words.
    const QList<std::pair<const char*, const char*>> cases{
        {"youtube", "YouTube"},
        {"my-cool_site", "My Cool Site"},
        {"bank-of-america", "Bank of America"},
        {"theverge", "The Verge"},
        {"theguardian", "The Guardian"},
        // Only a leading "the" is an article, and only as a word of its own.
        {"weather", "Weather"},
        {"breathe", "Breathe"},
        {"the", "the"},
        {"the-", "the"},
        {"thesaurus", "Thesaurus"},
        {"theatre", "Theatre"},
        {"thenextweb", "Thenextweb"},
        {"the-verge", "The Verge"},
        {"the__daily--news", "The Daily News"},
        {"the-art-of-war", "The Art Of War"},
        {"ai", "AI"},
        {"SaaS", "SaaS"},
        {"stackoverflow", "Stack Overflow"},
        {"monday", "monday.com"},
        {"nytimes", "The New York Times"},
        {"of-mice-and-men", "of Mice and Men"},
        {"--spaced__out-", "Spaced Out"},
        {"netflix", "Netflix"},
        {"éCOLE", "École"},
    };
    for (const auto& [label, name] : cases)
        EXPECT_EQ(AppCreationWizardStore::appNameFromHost(QString::fromUtf8(label)), QString::fromUtf8(name))
            << label;
}

TEST_F(NameDetectionTest, AddressesBecomeNamesFromTheirFirstMeaningfulLabel)
{
    const QList<std::pair<const char*, std::optional<QString>>> cases{
        {"https://www.mobile.example.com", u"Example"_s},
        {"https://example.com", u"Example"_s},
        {"https://www.app.com", u"Com"_s},
        {"https://www.app", std::nullopt},
        {"https://github.com/owner/repo-name", u"Repo-name"_s},
        {"https://github.com/owner/my%20repo/tree/main", u"My Repo"_s},
        {"https://github.com/owner", u"GitHub"_s},
        {"https://github.com/owner/", u"GitHub"_s},
        {"https://mail.google.com/", u"Mail"_s},
        // A machine's number or the local machine's name is no site's name.
        {"http://127.0.0.1:8080/", std::nullopt},
        {"http://192.168.1.20/admin", std::nullopt},
        {"http://[::1]:3000/", std::nullopt},
        {"http://[fe80::1]/", std::nullopt},
        {"http://localhost:3000/", std::nullopt},
        {"http://LOCALHOST/", std::nullopt},
        {"https://1password.com", u"1password"_s},
        {"https://localhost.example.com", u"Localhost"_s},
        {"https://10.example.com", u"10"_s},
    };
    for (const auto& [address, name] : cases) {
        const QUrl url(QString::fromUtf8(address));
        EXPECT_EQ(AppCreationWizardStore::appNameFromURL(url, url.host()), name) << address;
    }
}

TEST_F(NameDetectionTest, TheSuggestionComesAfterThePauseAndOnlyWithoutAName)
{
    // Made before the store so that the store's pauses run on this clock and not in real time.
    ManualTimers clock;
    AppCreationWizardStore store;
    QSignalSpy suggestions(&store, &AppCreationWizardStore::autoDetectedNameChanged);

    store.setAppURL(u"www.youtube.com/watch"_s);
    store.autoDetectAppName();
    EXPECT_TRUE(store.isAutoDetecting());
    clock.advance(AppCreationWizardStore::NameDetectionDelay - 1ms);
    EXPECT_EQ(store.autoDetectedName(), std::nullopt);
    EXPECT_TRUE(store.isAutoDetecting());

    // A second detection while the first waits: both end, the later one last.
    store.setAppURL(u"https://theverge.com"_s);
    store.autoDetectAppName();
    // The first detection ends here with the address it was started with, although the field
    // already holds another.
    clock.advance(1ms);
    EXPECT_EQ(store.autoDetectedName(), u"YouTube"_s);
    EXPECT_FALSE(store.isAutoDetecting()) << "the first detection to end clears the flag";
    // The second began 1 ms before the first ended, so it is due after the delay less 1 ms; a full
    // delay goes just past that.
    clock.advance(AppCreationWizardStore::NameDetectionDelay);
    EXPECT_EQ(store.autoDetectedName(), u"The Verge"_s);
    EXPECT_EQ(suggestions.count(), 2);

    // No host: no name, at once.
    store.setAppURL(u"httpbin.org"_s);
    // This also takes back the earlier suggestion, "The Verge", without waiting.
    store.autoDetectAppName();
    EXPECT_EQ(store.autoDetectedName(), std::nullopt);
    EXPECT_FALSE(store.isAutoDetecting());

    // A typed machine number: no name once the pause is over.
    store.setAppURL(u"127.0.0.1:8080"_s);
    store.autoDetectAppName();
    clock.advance(AppCreationWizardStore::NameDetectionDelay);
    EXPECT_EQ(store.autoDetectedName(), std::nullopt);
    EXPECT_FALSE(store.isAutoDetecting());

    // A name entered, even blanks only, or no address: nothing starts.
    for (const auto& [name, url] : {std::pair{u" "_s, u"https://slack.com"_s}, std::pair{u""_s, u""_s}}) {
        // A single blank already counts as a name here; the text is not trimmed first.
        store.setAppName(name);
        store.setAppURL(url);
        store.autoDetectAppName();
        EXPECT_FALSE(store.isAutoDetecting());
        clock.advance(AppCreationWizardStore::NameDetectionDelay);
        EXPECT_EQ(store.autoDetectedName(), std::nullopt);
    }
}

TEST_F(NameDetectionTest, ADetectionEndsQuietlyWithItsStore)
{
    ManualTimers clock;
    bool called = false;
    {
        // The inner block destroys the store while its detection still waits. The callback must
        // then never run, since it may refer to things that are gone along with the store.
        AppCreationWizardStore store;
        store.detectAppName(u"https://slack.com"_s, [&](const std::optional<QString>&) { called = true; });
    }
    clock.advance(AppCreationWizardStore::NameDetectionDelay);
    EXPECT_FALSE(called);
}

TEST_F(NameDetectionTest, SchemesAreStrippedForDisplay)
{
    // Blanks around the text go, and then only a lower-case http or https scheme; ftp and "HTTPS"
    // stay, and so does the path.
    const QList<std::pair<const char*, const char*>> cases{
        {"  https://example.com/path \n", "example.com/path"},
        {"http://example.com", "example.com"},
        {" ftp://example.com ", "ftp://example.com"},
        {"HTTPS://example.com", "HTTPS://example.com"},
        {"example.com", "example.com"},
    };
    for (const auto& [text, stripped] : cases)
        EXPECT_EQ(AppCreationWizardStore::stripURLScheme(QString::fromUtf8(text)),
                  QString::fromUtf8(stripped))
            << text;
}

} // namespace
