// The browser card's states and clicks, our browser pictures, and the icon preview.
#include "TestEnvironment.h"
#include "tests/ui/kit/KitTestSupport.h"

#include "ui/wizard/views/AppIconView.h"
#include "ui/wizard/views/BrowserCard.h"

#include "platform/gui/Appearance.h"
#include "platform/gui/ResourceImages.h"
#include "platform/gui/SystemColors.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Role = SystemColors::Role;

// Expected colours are worked out from the palette passed in, so a case does not depend on the
// palette the application has at the moment.
QColor role(Role r, const QPalette& palette, qreal opacity = 1.0)
{
    return SystemColors::withOpacity(SystemColors::resolve(r, palette), opacity);
}

TEST(BrowserCardLook, SelectionWinsOverHoverAndHoverOverInstallation)
{
    // Six of the eight combinations are listed. The opacity follows the installed flag alone: the
    // selected and hovered but missing card expects the accent fill, width 2 and "Selected", yet
    // still 0.6, where an installed card has 1.0.
    const QPalette palette = Appearance::standardPalette(Appearance::Scheme::Light);
    struct Case
    {
        bool selected;
        bool hovered;
        bool installed;
        QColor fill;
        QColor border;
        qreal width;
        QString status;
        qreal opacity;
    };
    const QColor accent = role(Role::Accent, palette);
    const Case cases[] = {
        {true, true, false, accent, accent, 2, u"Selected"_s, 0.6},
        {true, false, true, accent, accent, 2, u"Selected"_s, 1.0},
        {false, true, true, role(Role::ControlAccent, palette, 0.1), role(Role::ControlAccent, palette, 0.5),
         1, u"Installed"_s, 1.0},
        {false, true, false, role(Role::ControlAccent, palette, 0.1), role(Role::ControlAccent, palette, 0.5),
         1, u"Configure"_s, 0.6},
        {false, false, true, role(Role::ControlBackground, palette), role(Role::Separator, palette), 1,
         u"Installed"_s, 1.0},
        {false, false, false, role(Role::ControlBackground, palette, 0.8), role(Role::Orange, palette, 0.3),
         1, u"Configure"_s, 0.6},
    };
    for (const Case& c : cases) {
        const BrowserCard::Look look = BrowserCard::lookFor(c.selected, c.hovered, c.installed, palette);
        // The three flags become a label of digits, so a failure in the selected, hovered, not
        // installed row reads "110".
        const std::string what =
            std::to_string(c.selected) + std::to_string(c.hovered) + std::to_string(c.installed);
        EXPECT_EQ(look.fill, c.fill) << what;
        EXPECT_EQ(look.border, c.border) << what;
        EXPECT_EQ(look.borderWidth, c.width) << what;
        EXPECT_EQ(look.statusText, c.status) << what;
        EXPECT_EQ(look.contentOpacity, c.opacity) << what;
    }
    // The content colour and the status text colour are not in the table, so one state is checked
    // for each: a selected card and a plain missing one.
    EXPECT_EQ(BrowserCard::lookFor(true, false, true, palette).content, SystemColors::white());
    EXPECT_EQ(BrowserCard::lookFor(false, false, false, palette).statusTextColor,
              role(Role::Orange, palette));
}

TEST(BrowserCardBehaviour, AClickOnlyCallsTheActionAndHoverGrowsTheCard)
{
    TestEnvironment::resetHome();
    // One card starts unselected and the other selected, so a click that toggled the selection
    // would fail in both rounds.
    for (const auto& [selected, installed] : {std::pair{false, false}, std::pair{true, true}}) {
        int calls = 0;
        // The action holds a reference to the counter, so the counter is declared before the card
        // and outlives it.
        BrowserCard card(BrowserType::brave, selected, installed, [&] { ++calls; });
        card.resize(200, BrowserCard::Height);
        card.show();
        QTest::mouseClick(&card, Qt::LeftButton, Qt::NoModifier, card.rect().center());
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(card.isSelected(), selected) << "the card selects nothing itself";
    }

    // This card gets an empty action because it is hovered and not clicked.
    BrowserCard card(BrowserType::edge, false, true, {});
    card.show();
    EXPECT_EQ(card.currentScale(), 1.0);
    sendEnter(&card);
    EXPECT_TRUE(card.isHovered());
    EXPECT_EQ(card.hoverAnimation()->duration(), BrowserCard::HoverDuration);
    // Jumping to the end of the animation gives its end value at once, so the check does not wait
    // for real time to pass.
    card.hoverAnimation()->setCurrentTime(BrowserCard::HoverDuration);
    EXPECT_DOUBLE_EQ(card.currentScale(), BrowserCard::HoverScale);
    sendLeave(&card);
    // At full duration a QVariantAnimation sits at its end value whatever its direction. Leaving
    // must therefore aim a run at 1.0; playing the growing run backwards would show HoverScale
    // here.
    card.hoverAnimation()->setCurrentTime(BrowserCard::HoverDuration);
    EXPECT_DOUBLE_EQ(card.currentScale(), 1.0);
}

// The tinted picture is kept between repaints; whatever changes its colour draws it anew,
// so a kept card looks as a new card in the same state.
TEST(BrowserCardBehaviour, TheKeptPictureFollowsStateAndAppearance)
{
    TestEnvironment::resetHome();
    // The application palette is shared by the whole process, so it is set before the card is made
    // and put back to light at the end.
    QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
    BrowserCard kept(BrowserType::brave, false, true, {});
    kept.resize(200, BrowserCard::Height);
    // The first rendering gives the card a picture to keep. Without it the later steps would have
    // no older picture that could wrongly survive a change.
    const QImage first = renderedImage(&kept);
    EXPECT_EQ(renderedImage(&kept), first) << "drawn again the same";

    // The steps build on one another and must stay in this order. The fourth calls just
    // setInstalled(false), but its row also says not selected and dark, which it inherits from the
    // two steps before it.
    struct Case
    {
        const char* label;
        std::function<void()> change;
        bool selected;
        bool installed;
        Appearance::Scheme scheme;
    } cases[] = {
        {"selected", [&] { kept.setSelected(true); }, true, true, Appearance::Scheme::Light},
        {"selected, dark",
         [] { QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Dark)); }, true, true,
         Appearance::Scheme::Dark},
        {"not selected, dark", [&] { kept.setSelected(false); }, false, true, Appearance::Scheme::Dark},
        {"not installed, dark", [&] { kept.setInstalled(false); }, false, false, Appearance::Scheme::Dark},
        {"not installed, light",
         [] { QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light)); }, false,
         false, Appearance::Scheme::Light},
    };
    for (const Case& c : cases) {
        c.change();
        QCoreApplication::processEvents(); // a new palette reaches the widgets
        // The comparison card is made after the change, so it cannot hold a picture from an
        // earlier state. It takes the kept card's size because images of different sizes are
        // unequal.
        BrowserCard fresh(BrowserType::brave, c.selected, c.installed, {});
        fresh.resize(kept.size());
        EXPECT_EQ(renderedImage(&kept), renderedImage(&fresh)) << c.label;
    }
    QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
}

TEST(BrowserPictures, EveryKindHasItsOwnPicture)
{
    for (BrowserType kind : BrowserType::allCases()) {
        // A name without a picture shows up as a null image, and the message then gives the icon
        // name that failed.
        const QImage picture = ResourceImages::named(kind.iconName()).largestRepresentation();
        EXPECT_FALSE(picture.isNull()) << kind.iconName().toStdString();
    }
}

TEST(AppIconViewLook, SpinnerImageOrPlaceholder)
{
    TestEnvironment::resetHome();
    QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
    // The picture is twice as wide as high. Fitted into a square it fills the width but just the
    // middle half of the height, which the two pixel checks below rely on.
    QImage red(40, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);

    // The view gets both a picture and the loading flag, to show that loading wins over the
    // picture and over the placeholder.
    AppIconView loading(Image(red), true);
    loading.show();
    EXPECT_FALSE(loading.showsPlaceholder());
    EXPECT_FALSE(colorsNear(renderedImage(&loading).pixelColor(loading.rect().center()), Qt::red))
        << "the spinner, not the image";

    AppIconView image(Image(red), false);
    const QImage drawn = renderedImage(&image);
    const QPoint centre = image.rect().center();
    EXPECT_TRUE(colorsNear(drawn.pixelColor(centre), Qt::red));
    // Four pixels below the top of the square lies above the red band. Red here would mean the
    // picture was stretched or cropped to fill the square.
    EXPECT_FALSE(colorsNear(drawn.pixelColor(centre.x(), AppIconView::Outset + 4), Qt::red))
        << "fitted with its proportions kept";

    AppIconView empty(Image(), false);
    EXPECT_TRUE(empty.showsPlaceholder());
    // The outset is counted on both sides, hence twice in each direction.
    EXPECT_EQ(empty.size(), QSize(AppIconView::Side + 2 * AppIconView::Outset,
                                  AppIconView::Side + 2 * AppIconView::Outset));
}

// A gallery of every card state and the icon preview, light and dark, for people to look at.
TEST(QuickformGallery, CardsAndIconViews)
{
    TestEnvironment::resetHome();
    // Saving an image does not create missing folders, so the folder has to exist first.
    QDir().mkpath(TestEnvironment::screenshotFolder());
    QImage icon(64, 64, QImage::Format_ARGB32);
    icon.fill(QColor(40, 120, 220));
    for (Appearance::Scheme scheme : {Appearance::Scheme::Light, Appearance::Scheme::Dark}) {
        QApplication::setPalette(Appearance::standardPalette(scheme));
        QWidget gallery;
        gallery.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&gallery);
        // The index below runs from 0 to 5, so there must be at least six kinds.
        const QList<BrowserType> kinds = BrowserType::allCases();
        for (int row = 0; row < 2; ++row) {
            // The row has no parent yet. Adding it to the column hands it and its cards to the
            // gallery, which frees them at the end of the round.
            auto* line = new QHBoxLayout;
            for (int i = 0; i < 3; ++i) {
                const int index = row * 3 + i;
                // Selected, installed, missing, hovered installed, hovered missing, installed.
                auto* card = new BrowserCard(kinds[index], index == 0, index != 2 && index != 4, {});
                card->setMinimumWidth(170);
                line->addWidget(card);
                // The two hovered cards are moved to the end of their growth, so the picture shows
                // the full hover state and not a moment in between.
                if (index == 3 || index == 4) {
                    sendEnter(card);
                    card->hoverAnimation()->setCurrentTime(BrowserCard::HoverDuration);
                }
            }
            column->addLayout(line);
        }
        auto* icons = new QHBoxLayout;
        icons->addWidget(new AppIconView(Image(), true));
        icons->addWidget(new AppIconView(Image(icon), false));
        icons->addWidget(new AppIconView(Image(), false));
        icons->addStretch(1);
        column->addLayout(icons);
        gallery.resize(620, 380);
        gallery.show();
        // Pending layout and paint events are handled before the picture is taken.
        QCoreApplication::processEvents();
        const QString name = scheme == Appearance::Scheme::Dark ? u"dark"_s : u"light"_s;
        ASSERT_TRUE(gallery.grab().save(TestEnvironment::screenshotFolder() + u"/quickform-cards-"_s + name +
                                        u".png"_s));
    }
    QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
}

} // namespace
