/*
 * Runs favicon searches against a loopback HTTP server and checks which picture comes back, which
 * addresses were asked for and how often the handler ran. A test scripts the server's answers,
 * starts a search, processes events until the search has let go of its handler, and then reads the
 * outcome and the server's request log. The handler runs off the main thread, so it writes the
 * shared outcome under a mutex, and the outcome's reference count tells when the search is over. A
 * table of cases covers the choice among candidates, while separate tests cover redirects,
 * encodings, cancelling, time limits and lifetimes.
 */
#include "LoopbackHttpServer.h"
#include "TestEnvironment.h"
#include "TestPictures.h"

#include "engine/VKFaviconHelper.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Response = LoopbackHttpServer::Response;

// Square and of one colour: the width is what the search compares, and the colour tells the test
// which candidate was taken.
QByteArray png(int width, QColor color)
{
    return TestPictures::qtPng(TestPictures::solid(width, width, color));
}

Response icon(int width, QColor color)
{
    return Response::ok(png(width, color), "image/png");
}

QByteArray page(const QByteArray& head)
{
    return "<!DOCTYPE html>\n<html><head><title>Site</title>\n" + head + "\n</head><body>Hello</body></html>";
}

/// What one search handed its handler, and how often.
struct Outcome
{
    // Held by the handlers while they fill in the fields below, as they run on a thread of the
    // search.
    mutable QMutex mutex;
    int calls = 0;
    Image image;
    // Handlers that do not record their thread leave this false, and waitForEnd() then has nothing
    // to object to.
    bool onMainThread = false;
};

class FaviconTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        // Made-up hosts reach the loopback server as its proxy, so a search can visit several
        // hosts and ports; 127.0.0.1 itself is always reached directly.
        m_server.standInForNetwork();
        // The default for all tests here, so that touch icons take part. A test for a standard
        // screen calls setHighResolution(false) itself.
        setHighResolution(true);
    }

    // Gives the helper a scale factor of 2.0 or 1.0, whatever screen the test runs on. At 2.0 it
    // accepts touch icon links and tries four root names, at 1.0 it tries favicon.ico alone.
    void setHighResolution(bool high)
    {
        m_helper.setScaleFactorSource([high] { return high ? 2.0 : 1.0; });
    }

    // The handler captures the shared pointer by value and so is an owner beside the caller. That
    // is what lets waitForEnd() read the end of the search from the count, so no test may keep a
    // further copy while it waits.
    std::shared_ptr<Outcome> start(const QString& address)
    {
        auto outcome = std::make_shared<Outcome>();
        m_helper.getFaviconWithAppURL(QUrl(address), [outcome](const Image& image) {
            QMutexLocker lock(&outcome->mutex);
            ++outcome->calls;
            outcome->image = image;
            outcome->onMainThread = QThread::currentThread() == qApp->thread();
        });
        return outcome;
    }

    /// Waits until the search has ended: its handler (and with it the search's hold on the
    /// outcome) is gone.
    static void waitForEnd(const std::shared_ptr<Outcome>& outcome)
    {
        // The limit turns a search that never ends into a failed test instead of a hanging one.
        ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return outcome.use_count() == 1; }, 20000));
        // Checked only once the handler is destroyed, when no second call can follow. A search
        // without a result must also have called it exactly once, with a null image.
        ASSERT_EQ(outcome->calls, 1);
        EXPECT_FALSE(outcome->onMainThread);
    }

    // Does a whole search and returns its picture, which is null when no candidate was usable.
    Image search(const QString& address)
    {
        const std::shared_ptr<Outcome> outcome = start(address);
        waitForEnd(outcome);
        return outcome->image;
    }

    // Declared before the helper, so it is destroyed after it and is still there while the helper
    // goes away.
    LoopbackHttpServer m_server;
    VKFaviconHelper m_helper;
};

struct ChoiceCase
{
    const char* name;
    bool highResolution;
    // Request target and its answer. A target missing from the list has no scripted answer, which
    // the cases for missing icons and for an error status rely on.
    QList<std::pair<QByteArray, Response>> responses;
    int expectedWidth; // 0: no image
    // Tells candidates of equal width apart. It is not looked at when expectedWidth is 0.
    QColor expectedColor;
    QList<QByteArray> requested;    // among the requests
    QList<QByteArray> notRequested; // never asked for
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ChoiceCase. Without it, failure messages would show the raw bytes of the parameter.
void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

const QByteArray Site = "http://site.test:8080/";

// The widest picture wins, and on equal width the one tried first, with the page's links before
// the root names. With three links, red at 48 loses to green and blue at 64, and green is taken
// because its link stands before the blue one.
std::vector<ChoiceCase> choiceCases()
{
    // Where a candidate must be ignored, it is wider than the expected one and would win if it
    // were used: 96 against 24 for the unquoted link, 180 against 16 for the touch icon. The
    // oversized picture is a valid PNG plus MaxImageBytes zeros, so it always exceeds the cap. In
    // the oversized page, MaxPageBytes spaces stand before the second link, which puts that link
    // beyond the part that is read.
    return {
        {"WiderRootIconWins",
         true,
         {{Site, Response::ok(page(R"(<link rel="icon" href="/small.png">)"))},
          {"http://site.test:8080/small.png", icon(16, Qt::red)},
          {"http://site.test:8080/favicon.ico", icon(32, Qt::blue)}},
         32,
         Qt::blue,
         {},
         {}},
        {"PageIconWinsOnEqualWidth",
         true,
         {{Site, Response::ok(page(R"(<link rel="icon" href="/same.png">)"))},
          {"http://site.test:8080/same.png", icon(32, Qt::red)},
          {"http://site.test:8080/favicon.ico", icon(32, Qt::blue)}},
         32,
         Qt::red,
         {},
         {}},
        {"WidestOfSeveralLinksInDocumentOrder",
         true,
         {{Site,
           Response::ok(page("<link rel=\"shortcut icon\" href=\"a.png\">\n"
                             "<link rel='apple-touch-icon' href='/touch/b.png'/>\n"
                             "<link rel=\"icon\" href=\"http://site.test:8080/c.png\" sizes=\"64x64\">"))},
          {"http://site.test:8080/a.png", icon(48, Qt::red)},
          {"http://site.test:8080/touch/b.png", icon(64, Qt::green)},
          {"http://site.test:8080/c.png", icon(64, Qt::blue)}},
         64,
         Qt::green,
         {"http://site.test:8080/a.png", "http://site.test:8080/touch/b.png", "http://site.test:8080/c.png",
          "http://site.test:8080/favicon.ico", "http://site.test:8080/apple-touch-icon-precomposed.png",
          "http://site.test:8080/apple-touch-icon.png", "http://site.test:8080/touch-icon-iphone.png"},
         {}},
        {"StandardScreenIgnoresTouchIcons",
         false,
         {{Site, Response::ok(page(R"(<link rel="apple-touch-icon" href="/touch.png">)"))},
          {"http://site.test:8080/touch.png", icon(180, Qt::red)},
          {"http://site.test:8080/favicon.ico", icon(16, Qt::blue)}},
         16,
         Qt::blue,
         {"http://site.test:8080/favicon.ico"},
         {"http://site.test:8080/touch.png", "http://site.test:8080/apple-touch-icon.png",
          "http://site.test:8080/apple-touch-icon-precomposed.png",
          "http://site.test:8080/touch-icon-iphone.png"}},
        {"RelationCaseIgnoredButQuotesRequired",
         true,
         {{Site, Response::ok(page("<LINK REL=\"Shortcut Icon\" HREF=\"/caps.png\">\n"
                                   "<link rel=icon href=\"/unquoted.png\">"))},
          {"http://site.test:8080/caps.png", icon(24, Qt::red)},
          {"http://site.test:8080/unquoted.png", icon(96, Qt::blue)}},
         24,
         Qt::red,
         {"http://site.test:8080/caps.png"},
         {"http://site.test:8080/unquoted.png"}},
        {"IconOnAnotherHost",
         true,
         {{Site, Response::ok(page(R"(<link rel="icon" href="http://cdn.test/img/icon.png">)"))},
          {"http://cdn.test/img/icon.png", icon(40, Qt::red)}},
         40,
         Qt::red,
         {"http://cdn.test/img/icon.png"},
         {}},
        {"MissingIconsGiveNothing",
         true,
         {{Site, Response::ok(page(R"(<link rel="icon" href="/gone.png">)"))}},
         0,
         {},
         {"http://site.test:8080/gone.png", "http://site.test:8080/favicon.ico"},
         {}},
        {"NonImageResponsesAreSkipped",
         true,
         {{Site, Response::ok(page(R"(<link rel="icon" href="/page.png">)"))},
          {"http://site.test:8080/page.png", Response::ok(page(""))},
          {"http://site.test:8080/favicon.ico", Response::ok("not an image", "image/x-icon")}},
         0,
         {},
         {},
         {}},
        {"OversizedIconIsSkipped",
         true,
         {{Site, Response::ok(page(R"(<link rel="icon" href="/huge.png">)"))},
          // A valid picture followed by padding: only the size cap keeps it out.
          {"http://site.test:8080/huge.png",
           Response::ok(png(256, Qt::red) + QByteArray(VKFaviconHelper::MaxImageBytes, '\0'), "image/png")},
          {"http://site.test:8080/favicon.ico", icon(16, Qt::blue)}},
         16,
         Qt::blue,
         {},
         {}},
        {"OversizedPageIsReadUpToItsCap",
         true,
         {{Site, Response::ok(page(R"(<link rel="icon" href="/early.png">)") +
                              QByteArray(VKFaviconHelper::MaxPageBytes, ' ') +
                              R"(<link rel="icon" href="/late.png">)")},
          {"http://site.test:8080/early.png", icon(20, Qt::red)},
          {"http://site.test:8080/late.png", icon(200, Qt::blue)}},
         20,
         Qt::red,
         {"http://site.test:8080/early.png"},
         {"http://site.test:8080/late.png"}},
        {"PageAnswerWithErrorStatusStillSearchesRoot",
         true,
         {{"http://site.test:8080/favicon.ico", icon(16, Qt::blue)}},
         16,
         Qt::blue,
         {"http://site.test:8080/favicon.ico"},
         {}},
        {"LinkWithoutAddressIsNoCandidate",
         true,
         {{Site, Response::ok(page(R"(<link rel="icon" sizes="16x16"><link rel="icon" href="/y.png">)"))},
          {"http://site.test:8080/y.png", icon(33, Qt::red)}},
         33,
         Qt::red,
         {},
         {}},
    };
}

// WithParamInterface only adds the parameter, so the same fixture can serve both the table and the
// plain tests.
class FaviconChoiceTest : public FaviconTest, public ::testing::WithParamInterface<ChoiceCase>
{
};

TEST_P(FaviconChoiceTest, ChoosesTheWidestCandidate)
{
    const ChoiceCase& c = GetParam();
    setHighResolution(c.highResolution);
    for (const auto& [target, response] : c.responses)
        m_server.setResponse(target, response);

    const Image image = search(QString::fromLatin1(Site));

    if (c.expectedWidth == 0) {
        EXPECT_TRUE(image.isNull());
    } else {
        ASSERT_FALSE(image.isNull());
        const QImage chosen = image.largestRepresentation();
        EXPECT_EQ(chosen.width(), c.expectedWidth);
        // One pixel is enough, as every scripted picture is a single colour.
        EXPECT_EQ(QColor(chosen.pixel(0, 0)), c.expectedColor);
    }
    // The server stands in as a proxy for these hosts, so the log holds full addresses and not
    // just paths.
    const QList<QByteArray> requested = m_server.requestedPaths();
    // value() gives an empty entry if nothing was requested, so the check fails instead of reading
    // past the list.
    EXPECT_EQ(requested.value(0), Site);
    EXPECT_EQ(m_server.requests().value(0).headers.value("user-agent"), VKFaviconHelper::UserAgent);
    for (const QByteArray& target : c.requested)
        EXPECT_TRUE(requested.contains(target)) << target.constData();
    for (const QByteArray& target : c.notRequested)
        EXPECT_FALSE(requested.contains(target)) << target.constData();
    // Everything derived from the page's address stays at the site's own port: nothing is asked
    // of the scheme's default port, where another server (or none) would answer.
    for (const QByteArray& target : requested)
        EXPECT_FALSE(target.startsWith("http://site.test/")) << target.constData();
}

// The case name becomes the end of the test's name, as in
// Pages/FaviconChoiceTest.ChoosesTheWidestCandidate/WiderRootIconWins. Names in the table must
// therefore be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Pages, FaviconChoiceTest, ::testing::ValuesIn(choiceCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaviconTest, CandidatesAreTriedInDocumentOrderThenRootNames)
{
    // Neither link has a scripted answer, and the picture is not looked at: only the order of the
    // requests matters here.
    m_server.setResponse(Site, Response::ok(page("<link rel=\"icon\" href=\"/1.png\">"
                                                 "<link rel=\"icon\" href=\"/2.png\">")));
    search(QString::fromLatin1(Site));
    // Comparing the whole list also shows that each address is asked for once, and that a
    // candidate without a picture does not stop the search.
    EXPECT_EQ(m_server.requestedPaths(),
              (QList<QByteArray>{Site, "http://site.test:8080/1.png", "http://site.test:8080/2.png",
                                 "http://site.test:8080/favicon.ico",
                                 "http://site.test:8080/apple-touch-icon-precomposed.png",
                                 "http://site.test:8080/apple-touch-icon.png",
                                 "http://site.test:8080/touch-icon-iphone.png"}));
}

TEST_F(FaviconTest, RedirectedPageResolvesAgainstItsFinalAddress)
{
    m_server.setResponse(Site, Response::redirect("http://www.site.test/home/index.html", 301));
    m_server.setResponse("http://www.site.test/home/index.html",
                         Response::ok(page(R"(<link rel="icon" href="img/icon.png">)")));
    // The link "img/icon.png" on /home/index.html resolves to /home/img/icon.png, and that address
    // redirects once more. The picture is thus reached only if both pages and icons follow
    // redirects.
    m_server.setResponse("http://www.site.test/home/img/icon.png", Response::redirect("/static/icon.png"));
    m_server.setResponse("http://www.site.test/static/icon.png", icon(48, Qt::red));

    const Image image = search(QString::fromLatin1(Site));

    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.largestRepresentation().width(), 48);
    const QList<QByteArray> requested = m_server.requestedPaths();
    // The root names follow the page to its final host and port, so the address first given is not
    // asked for them.
    EXPECT_TRUE(requested.contains("http://www.site.test/favicon.ico"));
    EXPECT_FALSE(requested.contains("http://site.test:8080/favicon.ico"));
}

TEST_F(FaviconTest, RedirectsOutsideTheWebAreNotFollowed)
{
    // The local picture is real and 64 wide, so it would beat the 16 wide favicon.ico if it were
    // read. A width of 16 therefore shows that neither the direct file link nor the redirect to it
    // was followed.
    TestEnvironment::writeFile(TestEnvironment::home() + u"/icon.png"_s, png(64, Qt::red));
    const QByteArray localFile = "file://" + TestEnvironment::home().toUtf8() + "/icon.png";
    m_server.setResponse(Site, Response::ok(page(R"(<link rel="icon" href="/local.png">)"
                                                 R"(<link rel="icon" href=")" +
                                                 localFile + "\">")));
    m_server.setResponse("http://site.test:8080/local.png", Response::redirect(localFile));
    m_server.setResponse("http://site.test:8080/favicon.ico", icon(16, Qt::blue));

    const Image image = search(QString::fromLatin1(Site));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.largestRepresentation().width(), 16);

    // A page that sends the search elsewhere than the web ends it without candidates.
    m_server.setResponse("http://other.test/", Response::redirect(localFile));
    EXPECT_TRUE(search(u"http://other.test/"_s).isNull());
    EXPECT_FALSE(m_server.requestedPaths().contains("http://other.test/favicon.ico"));
}

TEST_F(FaviconTest, OnlyWebAddressesAreSearched)
{
    // The file holds a proper icon link: if it were read, a request for that icon would reach the
    // server and the last check would fail.
    TestEnvironment::writeFile(TestEnvironment::home() + u"/page.html"_s,
                               page(R"(<link rel="icon" href="http://site.test/i.png">)"));
    const QStringList addresses{QString(u"file://"_s + TestEnvironment::home() + u"/page.html"_s),
                                u"ftp://site.test/"_s, u"not a url"_s, QString()};
    // Refused addresses still go through waitForEnd(), so the handler has to be called once for
    // each of them too, off the main thread.
    for (const QString& address : addresses)
        EXPECT_TRUE(search(address).isNull()) << address.toStdString();
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(FaviconTest, SiteOnLoopbackIsReachedDirectly)
{
    // Scripted as a bare path, because a request that does not go through a proxy carries only the
    // path.
    m_server.setResponse("/", Response::ok(page(R"(<link rel="icon" href="/icon.png">)")));
    m_server.setResponse("/icon.png", icon(32, Qt::red));
    const Image image = search(m_server.url(u"/"_s).toString());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.largestRepresentation().width(), 32);
}

// A site on a port of its own, as a local server is, keeps it for its root icons; after a
// redirect, the port of the page where the search ended.
TEST_F(FaviconTest, ALocalSiteIsAskedForItsRootIconsAtItsOwnPort)
{
    LoopbackHttpServer site; // a second port on the loopback, reached directly as the first
    ASSERT_NE(site.port(), m_server.port());
    m_server.setResponse("/", Response::redirect(site.url(u"/app/"_s).toEncoded()));
    site.setResponse("/app/", Response::ok(page(R"(<link rel="icon" href="small.png">)")));
    site.setResponse("/app/small.png", icon(16, Qt::red));
    site.setResponse("/favicon.ico", icon(48, Qt::blue));
    // Wider than favicon.ico but later in the order, so a search that stopped at the first root
    // icon would return the blue one at 48. The precomposed name before it has no scripted answer
    // and must be passed over.
    site.setResponse("/apple-touch-icon.png", icon(64, Qt::green));

    const Image image = search(m_server.url(u"/"_s).toString());

    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.largestRepresentation().width(), 64);
    EXPECT_EQ(QColor(image.largestRepresentation().pixel(0, 0)), QColor(Qt::green));
    EXPECT_EQ(site.requestedPaths(), (QList<QByteArray>{"/app/", "/app/small.png", "/favicon.ico",
                                                        "/apple-touch-icon-precomposed.png",
                                                        "/apple-touch-icon.png", "/touch-icon-iphone.png"}));
    EXPECT_EQ(m_server.requestedPaths(), QList<QByteArray>{"/"});
}

TEST_F(FaviconTest, PageWithoutCharsetIsReadAsUtf8OrAsDeclared)
{
    // The icon's address holds "í": decoded as the right encoding it is requested as %C3%AD.
    const QByteArray utf8Page = page("<link rel=\"icon\" href=\"/\xC3\xAD.png\">");
    // The single byte ED is "í" in Latin-1, but followed by a dot it is not valid UTF-8.
    const QByteArray latin1Page = page("<link rel=\"icon\" href=\"/\xED.png\">");
    m_server.setResponse("http://utf8.test/", Response::ok(utf8Page, "text/html"));
    m_server.setResponse("http://latin.test/", Response::ok(latin1Page, "text/html; charset=ISO-8859-1"));
    // Nothing declares the encoding here and the bytes are not valid UTF-8, yet "í" is still
    // expected, so the decoding has to fall back instead of losing the letter.
    m_server.setResponse("http://guess.test/", Response::ok(latin1Page, "text/html"));
    for (const char* host : {"utf8.test", "latin.test", "guess.test"})
        m_server.setResponse("http://" + QByteArray(host) + "/%C3%AD.png", icon(20, Qt::red));

    for (const char* host : {"utf8.test", "latin.test", "guess.test"}) {
        const Image image = search(u"http://%1/"_s.arg(QLatin1String(host)));
        EXPECT_FALSE(image.isNull()) << host;
    }
}

TEST_F(FaviconTest, CancelledHelperStartsNothing)
{
    m_helper.setIsCancelled(true);
    m_server.setResponse(Site, Response::ok(page("")));
    // Looked at right away instead of through waitForEnd(), which would insist on one call.
    const std::shared_ptr<Outcome> outcome = start(QString::fromLatin1(Site));
    // The handler was not kept, so it can never be called.
    EXPECT_EQ(outcome.use_count(), 1);
    EXPECT_EQ(outcome->calls, 0);
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(FaviconTest, CancelWhileThePageLoadsGivesNothingOnce)
{
    m_server.setResponse(Site, Response::ok(page(R"(<link rel="icon" href="/icon.png">)")));
    m_server.setResponse("http://site.test:8080/favicon.ico", icon(16, Qt::blue));
    // Has to be set before the search starts, or the page could be answered before the cancel
    // below.
    m_server.setHoldAnswers(true);

    const std::shared_ptr<Outcome> outcome = start(QString::fromLatin1(Site));
    // Makes sure the search is already inside its page request. Cancelled any earlier, it would be
    // the case of the test above.
    ASSERT_TRUE(m_server.waitForRequests(1));
    m_helper.setIsCancelled(true);
    m_server.releaseHeld();

    waitForEnd(outcome);
    EXPECT_TRUE(outcome->image.isNull());
    // The favicon.ico has an answer ready, so its absence from the log shows that the cancelled
    // search went no further than the page.
    EXPECT_EQ(m_server.requestedPaths(), QList<QByteArray>{Site});
}

TEST_F(FaviconTest, ASearchCancelledWhileWaitingForAThreadFetchesNothing)
{
    // Every thread of the searches waits on a page that is held back.
    m_server.setResponse("http://busy.test/", Response::ok(page("")));
    m_server.setHoldAnswers(true);
    VKFaviconHelper busy;
    std::vector<std::shared_ptr<Outcome>> running;
    for (int i = 0; i < VKFaviconHelper::MaxConcurrentSearches; ++i) {
        auto outcome = std::make_shared<Outcome>();
        // All of these ask for the same page; each has its own outcome, so the end of each can be
        // awaited separately.
        busy.getFaviconWithAppURL(QUrl(u"http://busy.test/"_s), [outcome](const Image&) {
            QMutexLocker lock(&outcome->mutex);
            ++outcome->calls;
        });
        running.push_back(outcome);
    }
    // From here on each thread that may search is held on a request, so the next search can only
    // wait for its turn. This rests on the limit being shared by all helpers, as the next search
    // belongs to another one.
    ASSERT_TRUE(m_server.waitForRequests(VKFaviconHelper::MaxConcurrentSearches));

    const std::shared_ptr<Outcome> waiting = start(QString::fromLatin1(Site));
    // Cancelled while still waiting, before any thread has become free for it.
    m_helper.setIsCancelled(true);
    busy.setIsCancelled(true);
    // Holding ends before the release, so that a request arriving afterwards is answered and not
    // held in its turn.
    m_server.setHoldAnswers(false);
    m_server.releaseHeld();

    // A search that never got to fetch anything still has to call its handler once, with a null
    // image.
    waitForEnd(waiting);
    EXPECT_TRUE(waiting->image.isNull());
    for (const std::shared_ptr<Outcome>& outcome : running)
        waitForEnd(outcome);
    EXPECT_FALSE(m_server.requestedPaths().contains(QByteArray(Site)));
}

TEST_F(FaviconTest, SilentServerTimesOut)
{
    // Shortened before the search starts. The answers are never released, so only this limit can
    // end it.
    m_helper.setTimeout(std::chrono::milliseconds(200));
    m_server.setHoldAnswers(true);
    const std::shared_ptr<Outcome> outcome = start(QString::fromLatin1(Site));
    waitForEnd(outcome);
    EXPECT_TRUE(outcome->image.isNull());
    // A page that never came gives no address to look for root icons at. (On a busy machine the
    // time limit may pass before the request even reaches the server.)
    for (const QByteArray& path : m_server.requestedPaths())
        EXPECT_EQ(path, Site);
}

TEST_F(FaviconTest, SecondEntryPointCompletesOnce)
{
    // No port is given here, so the root icon's address carries none either.
    m_server.setResponse("http://site.test/favicon.ico", icon(16, Qt::blue));
    auto outcome = std::make_shared<Outcome>();
    m_helper.getFaviconWithAppURLCompletion(QUrl(u"http://site.test/"_s), [outcome](const Image& image) {
        QMutexLocker lock(&outcome->mutex);
        ++outcome->calls;
        outcome->image = image;
    });
    // Waits on the count directly instead of through waitForEnd(), as this handler does not record
    // its thread.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return outcome.use_count() == 1; }, 20000));
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->image.largestRepresentation().width(), 16);
}

TEST_F(FaviconTest, HelperMayGoAwayWhileItsSearchRuns)
{
    m_server.setResponse(Site, Response::ok(page("")));
    m_server.setHoldAnswers(true);
    auto outcome = std::make_shared<Outcome>();
    {
        // Lives only to the end of this block, while its search is still waiting for the held
        // page.
        VKFaviconHelper helper;
        helper.getFaviconWithAppURL(QUrl(QString::fromLatin1(Site)), [outcome](const Image&) {
            QMutexLocker lock(&outcome->mutex);
            ++outcome->calls;
        });
        // Without this wait the helper could be gone before the search had begun, and the test
        // would no longer cover a running one.
        ASSERT_TRUE(m_server.waitForRequests(1));
    }
    // Released only after the helper is destroyed: the search must then finish by itself and call
    // its handler exactly once.
    m_server.releaseHeld();
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return outcome.use_count() == 1; }, 20000));
    EXPECT_EQ(outcome->calls, 1);
}

TEST_F(FaviconTest, NamesAndRelationsFollowTheScreen)
{
    setHighResolution(false);
    EXPECT_EQ(m_helper.defaultNames(), QStringList{u"favicon.ico"_s});
    EXPECT_EQ(m_helper.acceptedRelationshipAttributesRegex(), u"icon|shortcut icon"_s);
    setHighResolution(true);
    EXPECT_EQ(m_helper.defaultNames(), (QStringList{u"favicon.ico"_s, u"apple-touch-icon-precomposed.png"_s,
                                                    u"apple-touch-icon.png"_s, u"touch-icon-iphone.png"_s}));
    EXPECT_EQ(m_helper.acceptedRelationshipAttributesRegex(), u"icon|shortcut icon|apple-touch-icon"_s);
    // The key is the host alone; scheme, port 8443, path and query are dropped, so all pages of a
    // host share one key.
    EXPECT_EQ(VKFaviconHelper::keyForURL(QUrl(u"https://mail.example.com:8443/inbox?x=1"_s)),
              u"mail.example.com"_s);
}

} // namespace

namespace {

// Quitting while a search waits on a server that never answers ends the process promptly.
TEST_F(FaviconTest, ProcessMayEndWhileASearchRuns)
{
    m_server.setResponse(Site, Response::ok(page("")));
    m_server.setHoldAnswers(true);
    // Lives to the end of the process, as an application's long-lived helper would.
    static VKFaviconHelper helper;
    // The handler captures nothing, as it may still be held when the locals of this test are gone.
    helper.getFaviconWithAppURL(QUrl(QString::fromLatin1(Site)), [](const Image&) {});
    // Ends the test with the search under way. What is tested comes after it: the process has to
    // exit without waiting for that search.
    ASSERT_TRUE(m_server.waitForRequests(1));
}

} // namespace
