// The review step's faces and the pieces they are drawn from: stage texts, percentages,
// summary rows, the icon cases and the composed preview.
#include "ShownTexts.h"
#include "TestPictures.h"
#include "WizardViewsTestSupport.h"

#include "ui/wizard/views/AppIconView.h"
#include "ui/wizard/views/ReviewStepFaces.h"
#include "ui/wizard/views/ReviewStepIcons.h"
#include "ui/wizard/views/ReviewStepView.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/ToolRunner.h"

#include <QDir>
#include <QScrollArea>
#include <QVariantAnimation>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Face = ReviewStepView::Face;

// Gives each test a reset home, the light palette and a new store holding a name and an address.
// Tests change the store first and then build a step or a face on it, or change it under a living
// step to see the step follow.
class ReviewStepViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        // The palette belongs to the whole application, so it would carry over from one test to
        // the next if it were not set here.
        QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
        m_store = std::make_unique<AppCreationWizardStore>();
        m_store->setAppName(u"Mail Box"_s);
        m_store->setAppURL(u"https://mail.example.com"_s);
    }

    /// The step shown in a window of the given height.
    std::unique_ptr<ReviewStepView> shownStep(int height = 600)
    {
        // The step is built on the fixture's own store, so it must go before the store does. A
        // step held in a test's local variable does, because the fixture's members outlive the
        // test body.
        auto step = std::make_unique<ReviewStepView>(*m_store);
        step->resize(700, height);
        step->show();
        // Lets pending show and layout events run, so that geometry and texts are settled before a
        // test reads them.
        QCoreApplication::processEvents();
        return step;
    }

    // Jumps a running change of face to its end instead of waiting for it. Setting the time to the
    // full duration completes the animation; when none is running the call does nothing, so it can
    // follow a store change whether or not that started a transition.
    static void finishFace(ReviewStepView& step)
    {
        if (step.faceTransition()->state() == QAbstractAnimation::Running)
            step.faceTransition()->setCurrentTime(step.faceTransition()->duration());
    }

    // Owned by the fixture. The success test replaces it for each case, which is only possible
    // once the step built on the former store is gone.
    std::unique_ptr<AppCreationWizardStore> m_store;
};

TEST(ReviewStepTexts, StageMessageFollowsTheProgress)
{
    // Each range includes its lower bound: 0.19999 still has the first text and 0.2 the second.
    // Adding up rounded fractions can end slightly past 1, hence 1.0000000000000004; a value below
    // 0 fits no range and gets the closing text.
    const std::pair<double, QString> cases[] = {
        {0.0, u"Preparing app structure..."_s},
        {0.19999, u"Preparing app structure..."_s},
        {0.2, u"Configuring browser engine..."_s},
        {0.4, u"Setting up icon and resources..."_s},
        {0.6, u"Applying settings and preferences..."_s},
        {0.8, u"Finalizing app bundle..."_s},
        {0.99, u"Finalizing app bundle..."_s},
        {1.0, u"App creation complete!"_s},
        {1.0000000000000004, u"App creation complete!"_s},
        {-0.1, u"App creation complete!"_s},
    };
    for (const auto& [progress, text] : cases)
        EXPECT_EQ(ReviewStepView::creationStageMessage(progress), text) << progress;
}

TEST(ReviewStepTexts, PercentageIsCutTowardZero)
{
    // The fraction is multiplied by 100 and its decimals are dropped: 0.21999999999999997 gives
    // 21.99… and so 21, not 22. Cutting toward zero also turns -1.9 into -1, where rounding down
    // would give -2.
    const std::pair<double, int> cases[] = {
        {0.0, 0}, {0.21999999999999997, 21}, {0.42, 42}, {0.999, 99}, {1.0000000000000004, 100}, {-0.019, -1},
    };
    for (const auto& [progress, percent] : cases)
        EXPECT_EQ(ReviewStepView::percentComplete(progress), percent) << progress;
}

TEST(ReviewStepLayout, FaceHeightsWidthsAndSpacers)
{
    struct Case
    {
        bool success;
        bool creating;
        Face face;
        int estimate;
        int width;
    };
    // Success outranks creating: with both flags set the success face is chosen, so a creating
    // flag that is still on cannot hide the result.
    for (const Case& c :
         {Case{false, false, Face::Review, 400, 420}, Case{false, true, Face::Creating, 280, 400},
          Case{true, false, Face::Success, 320, 320}, Case{true, true, Face::Success, 320, 320}}) {
        const Face face = ReviewStepView::faceFor(c.success, c.creating);
        EXPECT_EQ(face, c.face);
        EXPECT_EQ(ReviewStepView::estimatedFaceHeight(face), c.estimate);
        EXPECT_EQ(ReviewStepView::faceMaximumWidth(face), c.width);
    }
    // Each spacer takes half of what the window leaves over the face's estimated height, but at
    // least 20. For 600 and the review face that is (600 - 400) / 2 = 100; for 420 it would be 10
    // and for 300 it would be -50, so both become 20. The creating face at 480 gives (480 - 280) /
    // 2 = 100.
    EXPECT_EQ(ReviewStepView::spacerHeight(600, Face::Review), 100);
    EXPECT_EQ(ReviewStepView::spacerHeight(420, Face::Review), 20) << "never below 20";
    EXPECT_EQ(ReviewStepView::spacerHeight(300, Face::Review), 20) << "a short window scrolls instead";
    EXPECT_EQ(ReviewStepView::spacerHeight(480, Face::Creating), 100);
}

TEST_F(ReviewStepViewTest, SummaryRowsFollowTheChoices)
{
    struct Case
    {
        const char* what;
        bool tabbed;
        // Matters only while the app is tabbed: three addresses without the switch give no Tabs
        // row, and the switch without addresses still gives one that says 0.
        int tabCount;
        bool browser;
        bool incognito;
        // The styling switch alone adds no Custom Icon row; an icon must be there too, as the last
        // case shows.
        bool enhanced;
        bool icon;
        QList<ReviewStepView::SummaryItem> rows;
    };
    // The trailing slash is deliberate in the comparison: the row repeats the stored text and
    // neither resolves nor tidies the path.
    const QString location = u"/Applications/"_s;
    const Case cases[] = {
        {"all off",
         false,
         3,
         false,
         false,
         false,
         true,
         {{u"Browser Engine"_s, u"Google Chrome"_s}, {u"Save Location"_s, location}}},
        {"tabbed without tabs",
         true,
         0,
         false,
         false,
         false,
         true,
         {{u"Browser Engine"_s, u"Google Chrome"_s},
          {u"Tabs"_s, u"0 configured"_s},
          {u"Save Location"_s, location}}},
        {"all on",
         true,
         2,
         true,
         true,
         true,
         true,
         {{u"Browser Engine"_s, u"Google Chrome"_s},
          {u"Tabs"_s, u"2 configured"_s},
          {u"Register as Browser"_s, u"Enabled"_s},
          {u"Incognito Mode"_s, u"Enabled"_s},
          {u"Custom Icon"_s, u"Enhanced with rounded (modern)"_s},
          {u"Save Location"_s, location}}},
        // A shape picked while there is no icon: the app is made without one.
        {"styled without an icon",
         false,
         1,
         false,
         false,
         true,
         false,
         {{u"Browser Engine"_s, u"Google Chrome"_s}, {u"Save Location"_s, location}}},
    };
    for (const Case& c : cases) {
        // One store serves the whole table, so every choice is set again in each pass and nothing
        // is carried over from the case before.
        m_store->setIsTabbedApp(c.tabbed);
        QStringList urls;
        for (int i = 0; i < c.tabCount; ++i)
            urls << u"https://site%1.example.com"_s.arg(i);
        setTabURLs(*m_store, urls);
        m_store->setRegisterAsBrowser(c.browser);
        m_store->setEnableIncognito(c.incognito);
        m_store->setHasCustomIconEnhancements(c.enhanced);
        m_store->setAppIcon(c.icon ? Image(TestPictures::solid(16, 16, Qt::blue)) : Image());
        m_store->setAppSaveLocation(location);
        EXPECT_EQ(ReviewStepView::summaryItems(*m_store), c.rows) << c.what;
    }
    // The face below is shown for the last case but one.
    m_store->setIsTabbedApp(true);
    // The styling switch is not set again here because the last case left it on; giving the icon
    // back is enough to bring the Custom Icon row back.
    setTabURLs(*m_store, {u"https://site0.example.com"_s, u"https://site1.example.com"_s});
    m_store->setRegisterAsBrowser(true);
    m_store->setEnableIncognito(true);
    m_store->setAppIcon(Image(TestPictures::solid(16, 16, Qt::blue)));

    // The face shows them in that order; the location exactly as stored.
    auto step = shownStep();
    auto* face = qobject_cast<ReviewFace*>(step->faceView());
    ASSERT_NE(face, nullptr);
    QStringList titles;
    for (SummaryRow* row : face->rows())
        titles << row->title();
    // Six rows: the engine, the tabs, the browser registration, incognito, the custom icon and the
    // location. The engine and the location are present in every case, which is why first and last
    // can be relied on.
    EXPECT_EQ(titles.size(), 6);
    EXPECT_EQ(titles.first(), u"Browser Engine"_s);
    EXPECT_EQ(face->rows().last()->value(), location);

    m_store->setSelectedIconShape(IconShape::circle);
    // Index 4 is the Custom Icon row only while the tabs, browser and incognito rows all precede
    // it; switching one of those off would move it. The rows are computed from the store at the
    // call, so the new shape shows without a new step.
    EXPECT_EQ(ReviewStepView::summaryItems(*m_store)[4].value, u"Enhanced with circle (classic)"_s);
}

TEST(ReviewStepIcons, HeaderAndBadgeCases)
{
    using H = ReviewStepIcons::HeaderIcon;
    using B = ReviewStepIcons::Badge;
    struct Case
    {
        bool enhanced;
        bool asset;
        bool icon;
        H header;
        B badge;
    };
    // A missing icon decides first, whatever the two flags say. With an icon, enhanced outranks
    // the custom asset, and the plain icon comes last. The header uses one case for both a plain
    // and a missing icon, while the badge tells them apart as Plain and Placeholder.
    for (const Case& c :
         {Case{true, true, true, H::Enhanced, B::Enhanced}, Case{true, false, true, H::Enhanced, B::Enhanced},
          Case{false, true, true, H::CustomAsset, B::CustomAsset},
          Case{false, false, true, H::IconView, B::Plain},
          Case{true, false, false, H::IconView, B::Placeholder},
          Case{false, true, false, H::IconView, B::Placeholder},
          Case{false, false, false, H::IconView, B::Placeholder}}) {
        EXPECT_EQ(ReviewStepIcons::headerIconCase(c.enhanced, c.asset, c.icon), c.header)
            << c.enhanced << c.asset << c.icon;
        EXPECT_EQ(ReviewStepIcons::badgeCase(c.enhanced, c.asset, c.icon), c.badge)
            << c.enhanced << c.asset << c.icon;
    }
}

// The summary's row, the header and the badge say one thing: the icon is enhanced when the
// styling is on and there is an icon, as the app is made.
TEST_F(ReviewStepViewTest, RowHeaderAndBadgeAgreeOnWhetherTheIconIsEnhanced)
{
    // A colour found neither in the solid blue icon nor in the grey handed to the badge, so
    // meeting it in the badge means that the shape was drawn.
    const QColor shapeColor(230, 40, 40);
    struct Case
    {
        const char* what;
        bool styled;
        bool icon;
        bool enhanced;
    };
    for (const Case& c : {Case{"styled icon", true, true, true}, Case{"styled, no icon", true, false, false},
                          Case{"plain icon", false, true, false}, Case{"nothing", false, false, false}}) {
        SCOPED_TRACE(c.what);
        m_store->setSelectedIconShape(IconShape::circle);
        m_store->setSelectedIconColor(shapeColor);
        m_store->setHasCustomIconEnhancements(c.styled);
        m_store->setAppIcon(c.icon ? Image(TestPictures::solid(16, 16, Qt::blue)) : Image());

        const QList<ReviewStepView::SummaryItem> rows = ReviewStepView::summaryItems(*m_store);
        // Both title and value must match, so a row with the wrong shape's wording does not count
        // as saying enhanced.
        const bool rowSaysEnhanced = std::any_of(rows.cbegin(), rows.cend(), [](const auto& row) {
            return row.title == u"Custom Icon"_s && row.value == u"Enhanced with circle (classic)"_s;
        });
        EXPECT_EQ(rowSaysEnhanced, c.enhanced);

        ReviewFace face(*m_store);
        // The search covers all descendants of the face. No icon card must be found exactly when
        // the icon is enhanced; the plain and the missing icon both use the card.
        EXPECT_EQ(face.findChild<AppIconView*>() == nullptr, c.enhanced)
            << "the header shows the composed icon, else the icon card with its placeholder";

        // Beside the icon, the badge shows the shape's colour only when it composes the icon.
        const QImage badge = ReviewStepIcons::badgeImage(*m_store, Qt::gray, 1.0);
        const int side = ReviewStepIcons::BadgeSide;
        // The point lies a fifth in from the left at mid height, where a circle is widest. In the
        // composition tested below the icon starts at 128 of 512, a quarter in, so a fifth still
        // falls on the shape beside it.
        EXPECT_EQ(badge.pixelColor(side / 5, side / 2) == shapeColor, c.enhanced);
    }
}

TEST(ReviewStepIcons, ComposedIconPlacesShapeAndIconFromTheLowerLeft)
{
    // An icon whose top half is red and bottom half blue shows whether it was turned over.
    QImage icon(32, 32, QImage::Format_ARGB32);
    // Row 0 is the top row of a QImage, so rows 0 to 15 become the red upper half and the rest
    // stays blue.
    icon.fill(Qt::blue);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            icon.setPixelColor(x, y, Qt::red);
    const QColor green(0, 200, 0);
    struct Case
    {
        IconShape shape;
        QPoint point;
        QColor expected;
    };
    // The points on either side of each edge fix a shape 430 pixels square: 512 - 40 - 42 across
    // and the same down. The two margins differ by 2, so a shape placed from the top instead of
    // the bottom would be caught by the points at 41 and 473. The points at 126 and 386 show the
    // shape again left and right of the icon.
    const Case cases[] = {
        {IconShape::square, {41, 43}, green},             // just inside the shape's top-left
        {IconShape::square, {469, 471}, green},           // just inside its bottom-right
        {IconShape::square, {39, 256}, Qt::transparent},  // 40 from the left edge
        {IconShape::square, {256, 41}, Qt::transparent},  // 42 from the top edge
        {IconShape::square, {256, 473}, Qt::transparent}, // 40 from the bottom edge
        {IconShape::square, {471, 256}, Qt::transparent}, // 42 from the right edge
        {IconShape::circle, {45, 47}, Qt::transparent},   // a circle leaves the corners clear
        {IconShape::circle, {255, 45}, green},
        {IconShape::roundedSquare, {42, 44}, Qt::transparent},
        {IconShape::roundedSquare, {60, 256}, green},
        {IconShape::square, {256, 140}, Qt::red},  // upper half of the icon stays on top
        {IconShape::square, {256, 370}, Qt::blue}, // lower half at the bottom
        {IconShape::square, {130, 200}, Qt::red},  // the icon starts at 128
        {IconShape::square, {126, 200}, green},
        {IconShape::square, {386, 200}, green},
    };
    for (const Case& c : cases) {
        const QImage composed = ReviewStepIcons::composeEnhancedIcon(icon, c.shape, green);
        // The pixel lookups assume a 512-pixel canvas; on any other size the coordinates would
        // mean something else, so the test stops here.
        ASSERT_EQ(composed.size(), QSize(512, 512));
        const QColor pixel = composed.pixelColor(c.point);
        // Where nothing is drawn only alpha is checked, since the colour channels of a fully
        // transparent pixel carry no meaning. Elsewhere a small tolerance is allowed, as the
        // 32-pixel icon is enlarged for the composition.
        if (c.expected.alpha() == 0)
            EXPECT_EQ(pixel.alpha(), 0) << c.point.x() << "," << c.point.y();
        else
            EXPECT_TRUE(colorsNear(pixel, c.expected, 8))
                << c.point.x() << "," << c.point.y() << " " << pixel.name().toStdString();
    }
}

TEST_F(ReviewStepViewTest, TheHeaderShowsTheIconCaseAndTheNameAndAddress)
{
    {
        // The inner scope ends this step before the store changes, so the second half looks at a
        // step built from the enhanced icon alone.
        auto step = shownStep();
        EXPECT_NE(step->findChild<AppIconView*>(), nullptr)
            << "no icon: the preview card with its placeholder";
        EXPECT_TRUE(step->findChild<AppIconView*>()->showsPlaceholder());
        EXPECT_EQ(step->findChild<QLabel*>(u"reviewAppName"_s)->text(), u"Mail Box"_s);
        EXPECT_EQ(step->findChild<QLabel*>(u"reviewAppAddress"_s)->text(), u"https://mail.example.com"_s);
    }
    m_store->setAppIcon(Image(filled(64, 64, Qt::red)));
    m_store->setHasCustomIconEnhancements(true);
    auto step = shownStep();
    // With an enhanced icon the composed picture takes the place of the card, so the card must be
    // gone altogether rather than just without its placeholder.
    EXPECT_EQ(step->findChild<AppIconView*>(), nullptr);
    EXPECT_NE(step->findChild<QWidget*>(u"reviewHeaderIcon"_s), nullptr);
}

TEST_F(ReviewStepViewTest, LongNamesAndAddressesAreCutToTwoLines)
{
    // Twelve repeats give 323 characters after trimming, and the address comes to 503, so neither
    // fits on two lines at a step width of 700.
    const QString name = QString(u"Very long application name "_s).repeated(12).trimmed();
    const QString address = u"https://example.com/"_s + QString(u"segment/"_s).repeated(60) + u"end"_s;
    m_store->setAppName(name);
    m_store->setAppURL(address);
    auto step = shownStep();
    const QString shownName = step->findChild<QLabel*>(u"reviewAppName"_s)->text();
    const QString shownAddress = step->findChild<QLabel*>(u"reviewAppAddress"_s)->text();
    // One line break means two lines. The name loses its end, while the address keeps its start
    // and its last segment, so the site and the target both stay readable.
    EXPECT_EQ(shownName.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(shownName.endsWith(QChar(0x2026))) << "cut at the tail";
    EXPECT_EQ(shownAddress.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(shownAddress.startsWith(u"https://example.com/"_s));
    EXPECT_TRUE(shownAddress.endsWith(u"end"_s)) << "cut in the middle";

    // A save folder too long for its row keeps both ends around the ellipsis.
    const QString folder = u"/home/someone/"_s + u"deeply-nested-folder/"_s.repeated(12) + u"Apps"_s;
    m_store->setAppSaveLocation(folder);
    // A second step is built so that its rows start out with the long folder; the location is the
    // last row of the summary.
    auto again = shownStep();
    const QList<SummaryRow*> rows = again->findChildren<SummaryRow*>();
    ASSERT_FALSE(rows.isEmpty());
    const QString shownFolder = rows.last()->displayedValue();
    // value() keeps the full path while displayedValue() is the shortened text, so code that needs
    // the real folder must not read the displayed one.
    EXPECT_EQ(rows.last()->value(), folder);
    EXPECT_TRUE(shownFolder.startsWith(u"/home/"_s)) << shownFolder.toStdString();
    EXPECT_TRUE(shownFolder.endsWith(u"Apps"_s)) << shownFolder.toStdString();
    EXPECT_TRUE(shownFolder.contains(QChar(0x2026))) << shownFolder.toStdString();
}

TEST_F(ReviewStepViewTest, CreatingFaceFollowsTheProgress)
{
    auto step = shownStep();
    // The step starts on the review face, and this change in the store makes it move to the
    // creating face. The transition has to be finished before faceView() is cast, or the cast
    // could still meet another face and give null.
    m_store->setIsCreatingApp(true);
    m_store->setCreationProgress(0);
    finishFace(*step);
    auto* face = qobject_cast<CreatingFace*>(step->faceView());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->titleLabel()->text(), u"Creating Mail Box..."_s);

    struct Case
    {
        double progress;
        QString stage;
        QString percent;
        // The dots' target scale switches from 0 to 1 just past a progress of 0.1: exactly 0.1
        // still keeps them at 0, and 0.10000001 brings them out.
        qreal dots;
    };
    for (const Case& c : {Case{0, u"Preparing app structure..."_s, u"0% complete"_s, 0},
                          Case{0.1, u"Preparing app structure..."_s, u"10% complete"_s, 0},
                          Case{0.10000001, u"Preparing app structure..."_s, u"10% complete"_s, 1},
                          Case{0.21999999999999997, u"Configuring browser engine..."_s, u"21% complete"_s, 1},
                          // The animation is over and the engine writes: nothing is complete
                          // until it answers, which a failure must never have contradicted.
                          Case{1.0000000000000004, u"Finalizing app bundle..."_s, u"99% complete"_s, 1}}) {
        // The same face object is kept through the loop, so each pass checks that it follows the
        // store without being rebuilt.
        m_store->setCreationProgress(c.progress);
        // The cap for everything shown while the app is being made. A progress of
        // 1.0000000000000004 becomes 0.99, which gives 99%, a ring angle of 0.99 × 1800 = 1782
        // degrees and a bar of 0.99 × 280 = 277.2. Uncapped, the ring would make five full turns
        // and the stage text would already announce completion.
        const double shown = std::min(c.progress, 0.99);
        EXPECT_EQ(face->stageLabel()->text(), c.stage) << c.progress;
        EXPECT_EQ(face->percentLabel()->text(), c.percent) << c.progress;
        EXPECT_EQ(face->graphic()->dotScaleTarget(), c.dots) << c.progress;
        EXPECT_DOUBLE_EQ(face->graphic()->ringAngleTarget(), shown * 1800);
        EXPECT_DOUBLE_EQ(face->progressBar()->fillWidthTarget(), shown * 280);
    }
    // At this progress the sine is at its peak of 1, so 1.1 is the badge at its largest.
    m_store->setCreationProgress(0.125);
    EXPECT_NEAR(face->graphic()->badgeScaleTarget(), 1.1, 1e-9) << "the badge swells at sin(pi/2)";
}

// The badge and its glow are kept between the frames of the graphic's animations; whatever
// the picture is drawn from draws it anew, so a kept graphic looks as a new one.
TEST_F(ReviewStepViewTest, TheKeptBadgeFollowsTheIconTheChoicesAndTheAppearance)
{
    // Still, so that two graphics are drawn at the same moment of their animations.
    const auto stilled = [this](bool success) {
        auto graphic = std::make_unique<CreationGraphic>(*m_store, success);
        for (QVariantAnimation* animation : graphic->findChildren<QVariantAnimation*>()) {
            // Stopped first and then set back: a running animation would move on again while
            // events are processed, and two graphics made at different moments would differ for
            // that reason alone. The search by QVariantAnimation also finds property animations,
            // which derive from it.
            animation->stop();
            animation->setCurrentTime(0);
        }
        return graphic;
    };
    QImage red(40, 40, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QImage green(40, 40, QImage::Format_ARGB32);
    green.fill(Qt::green);

    for (const bool success : {false, true}) {
        // The changes in the table build on one another and end with the asset flag on, so each
        // round starts again without an icon and with both flags off.
        m_store->setAppIcon(Image());
        m_store->setHasCustomIconEnhancements(false);
        m_store->setIsCustomAssetIcon(false);
        const auto kept = stilled(success);
        const QImage first = renderedImage(kept.get());
        EXPECT_EQ(renderedImage(kept.get()), first) << "drawn again the same";

        // The order matters. Colour and shape come after the enhanced flag because they only show
        // once the badge composes the icon, and each change is applied on top of those before it.
        const std::pair<const char*, std::function<void()>> changes[] = {
            {"an icon",
             [&] {
                 m_store->setAppIcon(Image(red));
             }},
            {"another icon",
             [&] {
                 m_store->setAppIcon(Image(green));
             }},
            {"enhanced",
             [&] {
                 m_store->setHasCustomIconEnhancements(true);
             }},
            {"another colour",
             [&] {
                 m_store->setSelectedIconColor(Qt::blue);
             }},
            {"another shape",
             [&] {
                 m_store->setSelectedIconShape(IconShape::circle);
             }},
            {"a custom asset",
             [&] {
                 // Enhanced outranks the custom asset, so it has to be switched off for the
                 // asset's badge to appear.
                 m_store->setHasCustomIconEnhancements(false);
                 m_store->setIsCustomAssetIcon(true);
             }},
            {"the placeholder, dark",
             [&] {
                 m_store->setAppIcon(Image());
                 QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Dark));
             }},
        };
        for (const auto& [label, change] : changes) {
            change();
            QCoreApplication::processEvents(); // a new palette reaches the widgets
            // A graphic made at this moment serves as the expected picture: it has nothing kept
            // from earlier, so any pixel that differs means that the old one still shows an
            // outdated badge or glow.
            EXPECT_EQ(renderedImage(kept.get()), renderedImage(stilled(success).get())) << label << success;
        }
        // Puts the light palette back for the second round, whose first pictures are drawn before
        // any change.
        QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
    }
}

TEST_F(ReviewStepViewTest, SuccessFaceWordingAndButtons)
{
    struct Case
    {
        const char* what;
        // Three states: no value means that the store is made without an app, a path means an
        // existing app is being edited, and an empty path marks a duplicate, which is worded as
        // newly created because nothing on disk was replaced.
        std::optional<QString> editedPath;
        QString createdPath;
        QString title;
        QString message;
        // The launch button depends on the created path alone; with an empty one there is nothing
        // to start, and launchButton() is null.
        bool launch;
    };
    const QString made = TestEnvironment::home() + u"/Applications/Mail Box.app"_s;
    const Case cases[] = {
        {"new app", std::nullopt, made, u"App Created!"_s,
         u"Mail Box has been successfully created and is ready to use."_s, true},
        {"edited in place", made, made, u"App Updated!"_s, u"Mail Box has been successfully updated."_s,
         true},
        {"duplicate", QString(), made, u"App Created!"_s,
         u"Mail Box has been successfully created and is ready to use."_s, true},
        {"no created path", std::nullopt, QString(), u"App Created!"_s,
         u"Mail Box has been successfully created and is ready to use."_s, false},
    };
    for (const Case& c : cases) {
        std::optional<TessavineApp> app;
        if (c.editedPath) {
            app.emplace();
            app->name = u"Mail Box"_s;
            app->appPath = *c.editedPath;
            app->urls = {u"https://mail.example.com"_s};
        }
        // The former step was destroyed at the end of the last pass, so no step is left on the
        // store replaced here.
        m_store = std::make_unique<AppCreationWizardStore>(app);
        m_store->setAppName(u"Mail Box"_s);
        m_store->setCreatedAppPath(c.createdPath);
        // Set before the step is built, so the step opens directly on the success face and no
        // transition has to be finished.
        m_store->setShowingSuccess(true);
        auto step = shownStep();
        auto* face = qobject_cast<SuccessFace*>(step->faceView());
        ASSERT_NE(face, nullptr) << c.what;
        EXPECT_EQ(face->titleLabel()->text(), c.title) << c.what;
        EXPECT_EQ(face->messageLabel()->text(), c.message) << c.what;
        EXPECT_EQ(face->launchButton() != nullptr, c.launch) << c.what;
        EXPECT_EQ(face->revealButton()->text(), u"Show in Folder"_s);
        EXPECT_EQ(ShownTexts::namingAnotherSystem(step.get()), QStringList()) << c.what;
        if (face->launchButton()) {
            // QFontInfo reports the size really used in pixels, which also works for a font set in
            // points, where QFont::pixelSize() returns -1.
            EXPECT_EQ(QFontInfo(face->launchButton()->titleFont()).pixelSize(),
                      QFontInfo(face->revealButton()->titleFont()).pixelSize())
                << "both titles at one size";
        }
    }
}

TEST_F(ReviewStepViewTest, RevealLooksForTheAppAndLogsWhatItFound)
{
    const QString folder = TestEnvironment::home() + u"/Apps"_s;
    // Only this bundle exists on disk. Renaming the app in the store later makes the expected path
    // point at a bundle that was never made.
    QDir().mkpath(folder + u"/Mail Box.app/Contents"_s);
    m_store->setAppSaveLocation(folder);
    LogCapture log;
    ToolRecorder tools;
    // Both tools get a prepared answer, because the first reveal may go through either of them, as
    // the expectation on shown[0] allows.
    tools.fake(Workspace::busTool(), ToolResult{true, 0, {}, {}});
    tools.fake(Workspace::openTool(), ToolResult{true, 0, {}, {}});
    auto step = shownStep();

    // Without a created path the app is looked for under the save location.
    step->revealCreatedApp();
    EXPECT_EQ(ReviewStepView::expectedAppPath(*m_store), folder + u"/Mail Box.app"_s);
    // The step is not rebuilt: the path is worked out from the store at each reveal, so the new
    // name takes effect at once.
    m_store->setAppName(u"Gone"_s);
    step->revealCreatedApp();
    EXPECT_EQ(log.printLines(), (QStringList{u"✅ App exists at: "_s + folder + u"/Mail Box.app"_s,
                                             u"❌ App does not exist at: "_s + folder + u"/Gone.app"_s}));
    const QStringList shown = fileManagerCalls(tools);
    ASSERT_EQ(shown.size(), 2);
    // The folder's link is the beginning of the app's link, so this check accepts either one. The
    // second reveal is compared in full, since only the folder may be shown there.
    EXPECT_TRUE(shown[0].contains(fileLink(folder))) << "the app, or its folder without a bus";
    EXPECT_EQ(shown[1], fileLink(folder)) << "the save location's folder, nothing selected";

    // The platform's applications folder means the user's own.
    m_store->setAppSaveLocation(u"/Applications"_s);
    EXPECT_EQ(ReviewStepView::expectedAppPath(*m_store),
              Paths::resolveApplicationsFolder(u"/Applications"_s) + u"/Gone.app"_s);
    // A recorded created path wins over the path put together from save location and name, so
    // neither of those matters any more.
    m_store->setCreatedAppPath(u"/somewhere/Made.app"_s);
    EXPECT_EQ(ReviewStepView::expectedAppPath(*m_store), u"/somewhere/Made.app"_s);
}

TEST_F(ReviewStepViewTest, FacesSitBetweenSpacersAndAShortWindowScrolls)
{
    auto step = shownStep(300);
    QScrollArea* scroll = step->scrollArea();
    // The 40 are the two spacers at their minimum of 20 each. Because they are not squeezed below
    // that, the content grows taller than the window and has to scroll.
    EXPECT_GE(scroll->widget()->height(), step->faceView()->height() + 40);
    EXPECT_GE(step->faceView()->mapTo(scroll->widget(), QPoint()).y(), 20);

    auto tall = shownStep(900);
    // Positions are taken within the scrolled content rather than the window, so that the space
    // above and below the face can be compared in one coordinate system.
    const QRect face(tall->faceView()->mapTo(tall->scrollArea()->widget(), QPoint()),
                     tall->faceView()->size());
    // QRect::bottom() is the last row inside the rectangle, top + height - 1, hence the extra 1.
    // In content 900 high, a face of 400 starting at 250 has its bottom at 649, which leaves 900 -
    // 649 - 1 = 250 below it.
    const int below = tall->scrollArea()->widget()->height() - face.bottom() - 1;
    // The tolerance of 2 allows for an uneven remainder when the space is divided between the two
    // spacers.
    EXPECT_NEAR(face.top(), below, 2) << "centred";
}

} // namespace
