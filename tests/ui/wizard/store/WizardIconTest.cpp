/*
 * Checks the app icon from two sides: the geometry and drawing of shaped icons, and the search
 * that fetches a site's icon for the wizard store. The drawing tests compare rectangles and single
 * pixels of rendered images, then take icons apart and draw them again from the parts. The search
 * tests add a loopback server that answers in place of the network, so each test decides what a
 * site serves and when. A search is asynchronous: fetchFavicon begins it, and the event loop has
 * to run until the loading flag drops before the icon can be read; the colour detection that
 * follows needs a wait of its own.
 */
#include "LoopbackHttpServer.h"
#include "TestEnvironment.h"
#include "TestPictures.h"
#include "WizardStoreTestSupport.h"

#include "ui/model/ShapedIconDrawing.h"
#include "ui/wizard/store/AppCreationWizardStore.h"

#include "platform/core/MainBundle.h"
#include "platform/core/OneShotTimer.h"

#include <QDir>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Response = LoopbackHttpServer::Response;

// A point given from the lower left of the 512-point canvas, as the icon's geometry is.
QColor pixelFromLowerLeft(const QImage& image, int x, int y)
{
    // QImage counts rows from the top, so y = 0 becomes row 511 and y = 511 becomes row 0. This
    // holds just for images 512 pixels high.
    return image.pixelColor(x, 511 - y);
}

class WizardIconTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

TEST_F(WizardIconTest, TheImageIsCentredAndScaledByWidthForEachShape)
{
    struct Case
    {
        QSizeF image;
        IconShape shape;
        QRectF expected;
    };
    // The width alone sets the scale, and the height follows the proportions. A 200 by 100 image
    // in a square becomes 260 by 130, centred on 256: x = 256 - 130 = 126 and y = 256 - 65 = 191.
    // A 100 by 200 image becomes 260 by 520, so y = 256 - 260 = -4 and it overruns the canvas.
    const QList<Case> cases{
        {{100, 100}, IconShape::roundedSquare, {96, 96, 320, 320}},
        {{100, 100}, IconShape::circle, {126, 126, 260, 260}},
        {{200, 100}, IconShape::square, {126, 191, 260, 130}},
        {{100, 200}, IconShape::square, {126, -4, 260, 520}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppCreationWizardStore::shapedIconImageRect(c.image, c.shape), c.expected)
            << c.shape.rawValue().toStdString();
    // The shape spans 40 to 470, so its centre is 255, one point off the 256 on which the images
    // are centred.
    EXPECT_EQ(AppCreationWizardStore::shapedIconShapeRect(), QRectF(40, 40, 430, 430));
}

TEST_F(WizardIconTest, ShapedIconsFillTheShapeAndDrawTheImageOnTop)
{
    const QColor fill(200, 30, 40);
    const QColor picture(10, 120, 250);
    // Twice as wide as high, so even at the rounded square's width of 320 it covers x from 96 to
    // 416. The probe at x = 60 therefore meets the fill, and the one at 256 meets the picture.
    const Image wide(filled(200, 100, picture));

    struct Case
    {
        IconShape shape;
        bool cornerFilled; // just inside the shape rectangle's lower left corner
    };
    for (const Case& c : {Case{IconShape::square, true}, Case{IconShape::roundedSquare, false},
                          Case{IconShape::circle, false}}) {
        SCOPED_TRACE(c.shape.rawValue().toStdString());
        const Image result = AppCreationWizardStore::renderShapedIcon(wide, c.shape, fill);
        ASSERT_EQ(result.representations().size(), 1);
        const QImage icon = result.largestRepresentation();
        EXPECT_EQ(icon.size(), QSize(512, 512));
        EXPECT_EQ(pixelFromLowerLeft(icon, 5, 5).alpha(), 0) << "outside the shape stays clear";
        EXPECT_EQ(pixelFromLowerLeft(icon, 60, 255), fill);
        EXPECT_EQ(pixelFromLowerLeft(icon, 256, 256), picture);
        // The point lies 3 points inside the shape rectangle's corner at 40, where a square is
        // filled but a circle or a rounded corner is already cut away.
        EXPECT_EQ(pixelFromLowerLeft(icon, 43, 43) == fill, c.cornerFilled);
    }

    // A tall image reaches beyond the shape and the canvas; no image leaves the shape alone.
    const QImage tall =
        AppCreationWizardStore::renderShapedIcon(Image(filled(100, 200, picture)), IconShape::square, fill)
            .largestRepresentation();
    // Row 511 is far above the shape's upper edge at 470, so finding the picture there shows that
    // the shape does not clip it.
    EXPECT_EQ(pixelFromLowerLeft(tall, 256, 511), picture);
    const QImage plain =
        AppCreationWizardStore::renderShapedIcon(Image(), IconShape::circle, fill).largestRepresentation();
    EXPECT_EQ(pixelFromLowerLeft(plain, 256, 256), fill);
}

// The largest difference of one channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    // Both images go through one format first. Alpha is compared like the colours, so a clear
    // pixel against an opaque one counts as a difference of 255.
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

// Drawing and taking apart have to be inverses: the parts read from a finished icon must be good
// enough to draw it again, in the old colour or a new one.
TEST_F(WizardIconTest, AShapedIconIsTakenApartIntoItsPictureShapeAndColour)
{
    // A site's picture with clear corners: the shape's colour shows there.
    QImage site(64, 64, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so the clear border exists only after this fill.
    site.fill(Qt::transparent);
    QPainter(&site).fillRect(QRect(8, 8, 48, 48), QColor(30, 90, 200));
    const QColor green(40, 152, 88);
    const QColor yellow(250, 210, 20);
    using Outline = ShapedIconDrawing::Outline;
    for (const Outline outline : {Outline::Circle, Outline::RoundedSquare, Outline::Square}) {
        const Image icon = ShapedIconDrawing::render(Image(site), outline, green);
        // As saved by the app, and as an exported and imported app keeps it.
        for (const int side : {512, 128}) {
            SCOPED_TRACE(testing::Message() << int(outline) << " at " << side);
            const QImage saved = icon.largestRepresentation().scaled(side, side, Qt::IgnoreAspectRatio,
                                                                     Qt::SmoothTransformation);
            const std::optional<ShapedIconDrawing::Parts> parts = ShapedIconDrawing::partsOf(Image(saved));
            // Stops the test here when nothing was recognised, since the lines below dereference
            // the optional.
            ASSERT_TRUE(parts);
            EXPECT_EQ(parts->outline, outline);
            // rgb() narrows the comparison to 8 bits per channel, whereas QColor's own equality
            // also looks at the colour spec and the finer stored values.
            EXPECT_EQ(parts->color.rgb(), green.rgb());

            // Drawn again, the icon comes back; on another colour, none of the old one is left.
            const QImage again =
                ShapedIconDrawing::render(parts->picture, outline, green).largestRepresentation();
            // The 128-pixel copy lost detail when it was scaled down, so a near-exact match is
            // asked of the full-size icon alone. The tolerance of 2 leaves room for rounding.
            if (side == 512) {
                EXPECT_LE(largestDifference(again, icon.largestRepresentation()), 2);
            }
            const QImage recoloured =
                ShapedIconDrawing::render(parts->picture, outline, yellow).largestRepresentation();
            const QRectF picture = ShapedIconDrawing::imageRect(site.size(), outline);
            // The clear border is 8 of the picture's 64 pixels, an eighth of its side, so a point
            // 6 pixels in from the corner falls inside it once the picture is drawn more than 48
            // pixels wide.
            EXPECT_EQ(recoloured.pixelColor(picture.topLeft().toPoint() + QPoint(6, 6)), yellow)
                << "the picture's clear corner shows the new colour";
            EXPECT_EQ(recoloured.pixelColor(256, 256), QColor(30, 90, 200));
        }
    }

    // Not drawn by the shaped drawing: each is a picture of its own, kept as it is.
    QImage ring(512, 512, QImage::Format_ARGB32);
    ring.fill(Qt::transparent);
    {
        // The block ends the painter before the image is copied into the table below.
        QPainter painter(&ring);
        painter.setRenderHint(QPainter::Antialiasing);
        QRadialGradient shade(QPointF(255, 257), 215);
        shade.setColorAt(0, Qt::white);
        shade.setColorAt(1, Qt::darkRed);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        // The shape's upper edge is 470 from below, which is 512 - 470 = 42 from the top. The disc
        // thus has the outline of a circle icon, and its shading is what sets it apart.
        painter.drawEllipse(QRectF(40, 42, 430, 430));
    }
    const QImage shaped =
        ShapedIconDrawing::render(Image(site), Outline::Circle, green).largestRepresentation();
    // The last two rows start from a circle icon of the kind recognised above, so size or
    // proportion alone makes them fail.
    const struct
    {
        const char* what;
        QImage icon;
    } others[] = {
        {"the site's picture", site},
        {"an opaque square picture", filled(512, 512, green)},
        {"a disc of many colours", ring},
        {"a shaped icon too small to read", shaped.scaled(32, 32)},
        {"a picture that is not square", shaped.copy(0, 0, 512, 500)},
    };
    for (const auto& other : others)
        EXPECT_FALSE(ShapedIconDrawing::partsOf(Image(other.icon))) << other.what;
    EXPECT_FALSE(ShapedIconDrawing::partsOf(Image()));
}

// The server is a fixture member, so it outlives the stores, which are locals of the test bodies.
class FaviconSearchTest : public WizardIconTest
{
protected:
    void SetUp() override
    {
        WizardIconTest::SetUp();
        m_server.standInForNetwork();
    }

    // Pass the site with its scheme and without a trailing slash, because the page and icon
    // addresses are built by appending to it. The icon is one flat colour, so any pixel tells
    // which site it came from.
    void serveIcon(const QByteArray& site, QColor color)
    {
        m_server.setResponse(site + "/",
                             Response::ok("<html><head><link rel=\"icon\" href=\"/i.png\"></head></html>"));
        m_server.setResponse(site + "/i.png",
                             Response::ok(TestPictures::qtPng(filled(64, 64, color)), "image/png"));
    }

    // Runs the event loop, without which the search cannot finish. Callers assert the result,
    // since false means the search was still going at the limit.
    static bool waitForSearchEnd(const AppCreationWizardStore& store)
    {
        return TestEnvironment::processEventsUntil([&] { return !store.isLoadingFavicon(); }, 20000);
    }

    LoopbackHttpServer m_server;
};

TEST_F(FaviconSearchTest, TheSitesIconBecomesTheAppIconAndTheAddressIsCompleted)
{
    serveIcon("http://icons.test", Qt::green);
    AppCreationWizardStore store;
    QSignalSpy applied(&store, &AppCreationWizardStore::fetchedFaviconApplied);
    store.setAppURL(u"  http://icons.test  "_s);
    store.fetchFavicon();
    // Read before the event loop runs: fetchFavicon itself raises the flag and trims the address,
    // without waiting for an answer.
    EXPECT_TRUE(store.isLoadingFavicon());
    EXPECT_EQ(store.appURL(), u"http://icons.test"_s);
    ASSERT_TRUE(waitForSearchEnd(store));
    ASSERT_FALSE(store.appIcon().isNull());
    EXPECT_EQ(store.appIcon().largestRepresentation().pixelColor(5, 5), QColor(Qt::green));
    EXPECT_EQ(applied.count(), 1);
    // Coloured and shaped by the store itself, with no view to ask for it.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return !store.isDetectingIconColor(); }));
    // Qt::green has 255 in its channel, and 255 rounded down to a multiple of 4 is 252.
    EXPECT_EQ(store.selectedIconColor(), QColor(0, 252, 0)) << "channels counted in steps of 4";
    EXPECT_TRUE(store.hasCustomIconEnhancements());

    // A site without an icon leaves the icon as it was.
    AppCreationWizardStore other;
    const Image kept(filled(8, 8, Qt::red));
    other.setAppIcon(kept);
    QSignalSpy otherApplied(&other, &AppCreationWizardStore::fetchedFaviconApplied);
    other.setAppURL(u"http://nothing.test"_s);
    other.fetchFavicon();
    EXPECT_EQ(other.appURL(), u"http://nothing.test"_s);
    ASSERT_TRUE(waitForSearchEnd(other));
    EXPECT_EQ(other.appIcon(), kept);
    EXPECT_EQ(otherApplied.count(), 0);
}

TEST_F(FaviconSearchTest, AnIconArrivingAfterTheTimeLimitIsDropped)
{
    // Created before the search, so that the time limit is armed on a clock the test moves by
    // hand.
    ManualTimers clock;
    serveIcon("http://slow.test", Qt::green);
    m_server.setHoldAnswers(true);
    AppCreationWizardStore store;
    QSignalSpy applied(&store, &AppCreationWizardStore::fetchedFaviconApplied);
    store.setAppURL(u"http://slow.test"_s);
    store.fetchFavicon();
    // The request has to be waiting at the server before the clock moves; otherwise the test would
    // not show an answer that comes too late.
    ASSERT_TRUE(m_server.waitForRequests(1));

    clock.advance(AppCreationWizardStore::FaviconTimeLimit);
    // Holding is switched off as well as the held answer released, so a follow-up request for the
    // icon would be answered too. The time limit is then the one thing that keeps the icon away.
    m_server.setHoldAnswers(false);
    m_server.releaseHeld();
    ASSERT_TRUE(waitForSearchEnd(store));
    EXPECT_TRUE(store.appIcon().isNull());
    EXPECT_EQ(applied.count(), 0);
}

TEST_F(FaviconSearchTest, AnAddressChangedDuringTheSearchIsSearchedAndTheOldIconIsDropped)
{
    serveIcon("http://old.test", Qt::red);
    serveIcon("http://new.test", Qt::green);
    m_server.setHoldAnswers(true);
    AppCreationWizardStore store;
    QSignalSpy applied(&store, &AppCreationWizardStore::fetchedFaviconApplied);
    store.setAppURL(u"http://old.test"_s);
    store.fetchFavicon();
    ASSERT_TRUE(m_server.waitForRequests(1));

    // The user goes on typing; the search the change schedules finds one running and stops.
    store.setAppURL(u"http://new.test"_s);
    store.fetchFavicon();
    // The count stays at 1 because a call made while a search runs does not start a second one
    // beside it.
    EXPECT_EQ(m_server.requests().size(), 1);

    m_server.setHoldAnswers(false);
    m_server.releaseHeld();
    // The loading flag alone would not prove that the new address was searched, so the wait also
    // asks for the request of the new site's icon.
    ASSERT_TRUE(TestEnvironment::processEventsUntil(
        [&] {
            return m_server.requestedPaths().contains("http://new.test/i.png") && !store.isLoadingFavicon();
        },
        20000));
    ASSERT_FALSE(store.appIcon().isNull());
    EXPECT_EQ(store.appIcon().largestRepresentation().pixelColor(5, 5), QColor(Qt::green));
    EXPECT_EQ(applied.count(), 1) << "the old site's icon never went on the app";
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return !store.isDetectingIconColor(); }));
    // The colour must come from the green icon as well; a red tone here would mean the dropped
    // icon still reached the colour detection.
    EXPECT_EQ(store.selectedIconColor(), QColor(0, 252, 0));
    EXPECT_EQ(store.appURL(), u"http://new.test"_s);
}

TEST_F(FaviconSearchTest, NothingIsSearchedWithoutAUsableAddressOrWhileAnIconIsSet)
{
    struct Case
    {
        const char* name;
        QString url;
        bool loading;
        bool customAsset;
        QString urlAfter;
    };
    // The last two rows fail at different points. " a.b " is left untouched, spaces included,
    // while "exa mple.test" already has its scheme added when it is turned down.
    const QList<Case> cases{
        {"no address", u""_s, false, false, u""_s},
        {"already loading", u"a.test"_s, true, false, u"a.test"_s},
        {"a shipped icon", u"a.test"_s, false, true, u"a.test"_s},
        {"too short", u" a.b "_s, false, false, u" a.b "_s},
        {"not an address", u"exa mple.test"_s, false, false, u"https://exa mple.test"_s},
    };
    // Every search arms its time limit before it asks the network, and that timer outlives
    // the store; so no pending timer after the stores are gone means no search began.
    ManualTimers timers;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppCreationWizardStore store;
        store.setAppURL(c.url);
        store.setIsLoadingFavicon(c.loading);
        store.setIsCustomAssetIcon(c.customAsset);
        store.fetchFavicon();
        // Compared with the value set above, so a refused call may neither raise the flag nor
        // clear one that belongs to a running search.
        EXPECT_EQ(store.isLoadingFavicon(), c.loading);
        EXPECT_EQ(store.appURL(), c.urlAfter);
        EXPECT_TRUE(store.appIcon().isNull());
    }
    EXPECT_EQ(timers.pendingCount(), 0);
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(FaviconSearchTest, TheChatSiteTakesItsShippedIcon)
{
    const QString bundle = TestEnvironment::home() + u"/Main.app"_s;
    ASSERT_TRUE(QDir().mkpath(bundle + u"/Contents/Resources"_s));
    ASSERT_TRUE(filled(32, 32, Qt::darkGreen).save(bundle + u"/Contents/Resources/chatgpt.png"_s));
    // Makes the lookup of shipped icons read the picture just written, so the test does not depend
    // on an installed bundle.
    MainBundle::setBundlePathOverride(bundle);

    AppCreationWizardStore store;
    store.setAppURL(u"chat.openai.com"_s);
    store.fetchFavicon();
    // Undone before the checks, as the override is static and would carry over into later tests.
    MainBundle::setBundlePathOverride(QString());

    EXPECT_TRUE(store.isCustomAssetIcon());
    // No event loop has run since fetchFavicon, so the shipped icon was taken within the call
    // itself.
    EXPECT_FALSE(store.isLoadingFavicon());
    EXPECT_EQ(store.appIcon().largestRepresentation().pixelColor(1, 1), QColor(Qt::darkGreen));
    // Unlike a searched address, this one gets no scheme added.
    EXPECT_EQ(store.appURL(), u"chat.openai.com"_s);
}

} // namespace
