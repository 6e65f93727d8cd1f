// A gallery of every control of the kit, saved in the light and the dark appearance to
// build/screenshots/ for people to look at.

#include "GalleryRow.h"
#include "KitTestSupport.h"
#include "TestEnvironment.h"

#include "ui/kit/CardView.h"
#include "ui/kit/CustomizeListButton.h"
#include "ui/kit/CustomizeSegmentControl.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/FlatButton.h"
#include "ui/kit/GlowingLogo.h"
#include "ui/kit/PrimaryButton.h"
#include "ui/kit/SecondaryButton.h"
#include "ui/kit/TessavineButton.h"
#include "ui/kit/TessavineSectionHeader.h"
#include "ui/kit/TessavineTextField.h"
#include "ui/kit/TessavineToggle.h"
#include "ui/kit/VKCustomHelpPopover.h"

#include "platform/gui/Appearance.h"
#include "platform/gui/Symbols.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds a label without a parent; the layout it is added to gives it one, and with that an owner.
// The text colour is resolved once, against the application's palette, so the fixture must have
// set that palette before the gallery is built. A later change of appearance would not recolour
// the caption.
QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Tokens::Fonts::captionFont().font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Tokens::Colors::secondaryText().resolve(QApplication::palette()));
    label->setPalette(palette);
    return label;
}

QImage symbolImage(const QString& name)
{
    return Symbols::pixmap(name, 16, Qt::black).toImage();
}

// The button gets its colours, image and glow first and its state last, so turning it on happens
// with all of them in place. A call that leaves out the symbol gets a button with no image set.
FlatButton* flatButton(const QString& title, bool on, const QString& symbol = {}, bool glow = false)
{
    auto* button = new FlatButton;
    button->setFixedSize(120, 32);
    button->setTitle(title);
    button->setBorderColor(QColor(180, 180, 180));
    button->setActiveButtonColor(QColor(15, 135, 240));
    button->setActiveBorderColor(QColor(15, 135, 240));
    button->setActiveTextColor(Qt::white);
    button->setActiveIconColor(Qt::white);
    button->setTextColor(QColor(70, 70, 70));
    if (!symbol.isEmpty()) {
        button->setImagePosition(FlatButton::ImagePosition::ImageLeft);
        button->setImage(symbolImage(symbol));
    }
    if (glow) {
        button->setGlowRadius(6);
        button->setGlowOpacity(0.9f);
    }
    button->setOn(on);
    // Whatever transition the set-up has started on these three layers is dropped here, so the
    // screenshot does not catch a button halfway between two states.
    for (PaintLayer* layer : {button->viewLayer(), button->containerLayer(), button->iconLayer()})
        layer->removeAllAnimations();
    return button;
}

// Stacks one caption and one row for each group of controls in a single column. The result has no
// parent, so the caller owns it; the widgets placed in its layouts become its descendants and are
// deleted with it.
QWidget* buildGallery()
{
    auto* gallery = new QWidget;
    gallery->setAutoFillBackground(true);
    // Only the width is fixed: 760 less the two margins of 24 leaves 712 for a row. The height
    // follows from the rows when the test calls adjustSize().
    gallery->setFixedWidth(760);
    auto* column = new QVBoxLayout(gallery);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);

    column->addWidget(caption(u"TessavineButton: primary, secondary, bordered, destructive, hovered"_s));
    auto* hovered = new TessavineButton(u"Hovered"_s, TessavineButton::Style::primary);
    // No real pointer is over the button, so the crossing is sent by hand. The button has no
    // parent yet and counts as its own window, which is enough for the coordinate mapping in
    // sendEnter.
    sendEnter(hovered);
    // Jumps to the last moment of the animation instead of waiting for it, so the picture shows
    // the finished hover look.
    hovered->hoverAnimation()->setCurrentTime(hovered->hoverAnimation()->duration());
    column->addLayout(
        galleryRow({new TessavineButton(u"Create"_s, TessavineButton::Style::primary),
                    new TessavineButton(u"Back"_s, TessavineButton::Style::secondary),
                    new TessavineButton(u"Add Tab"_s, TessavineButton::Style::bordered),
                    new TessavineButton(u"Delete"_s, TessavineButton::Style::destructive), hovered}));

    column->addWidget(caption(u"TessavineTextField: plain, error with help"_s));
    auto* plainField = new TessavineTextField(u"App Name"_s, u"My App"_s);
    auto* errorField = new TessavineTextField(u"Website URL"_s, u"https://"_s);
    errorField->setText(u"not a url"_s);
    errorField->setError(true);
    errorField->setHelpText(u"Please enter a valid web address"_s);
    // Two fields of 300 take 600 of the 712 available, which leaves room for the gap between them.
    for (QWidget* field : {static_cast<QWidget*>(plainField), static_cast<QWidget*>(errorField)})
        field->setFixedWidth(300);
    auto* fields = galleryRow({plainField, errorField});
    fields->setAlignment(Qt::AlignTop);
    column->addLayout(fields);

    column->addWidget(caption(u"TessavineSectionHeader and TessavineToggle"_s));
    auto* header = new TessavineSectionHeader(u"Browser Settings"_s, u"globe"_s);
    auto* toggleOff = new TessavineToggle(u"Incognito mode"_s);
    auto* toggleOn = new TessavineToggle(u"Register as browser"_s, u"Open outside links in this app"_s);
    toggleOn->setOn(true);
    // The header and both toggles sit in a widget of their own so that one fixed width applies to
    // all three. Its layout has no margins, which keeps the edges of the controls on the edges of
    // that widget.
    auto* toggles = new QWidget;
    auto* toggleColumn = new QVBoxLayout(toggles);
    toggleColumn->setContentsMargins(0, 0, 0, 0);
    toggleColumn->addWidget(header);
    toggleColumn->addWidget(toggleOff);
    toggleColumn->addWidget(toggleOn);
    toggles->setFixedWidth(420);
    column->addWidget(toggles);

    column->addWidget(caption(u"PrimaryButton and SecondaryButton (with and without symbol)"_s));
    auto* wide = new QGridLayout;
    wide->setHorizontalSpacing(12);
    wide->addWidget(new PrimaryButton(u"Create New App"_s, u"plus"_s), 0, 0);
    wide->addWidget(new SecondaryButton(u"App Suggestions"_s, u"star"_s), 0, 1);
    wide->addWidget(new SecondaryButton(u"Import Apps"_s, u"square.and.arrow.down"_s), 1, 0);
    wide->addWidget(new SecondaryButton(u"Title only"_s), 1, 1);
    column->addLayout(wide);

    column->addWidget(caption(u"cardStyle and glowingLogo (still, over the logo)"_s));
    auto* cardContent = new QLabel(u"A card: 16 points of padding, radius 12, small shadow."_s);
    cardContent->setWordWrap(true);
    CardView* card = cardStyle(cardContent);
    card->setFixedSize(300, 90);
    auto* glow = new GlowingLogo(96);
    auto* logoStack = new QWidget;
    // The stack takes its size from the glow, not from the 96 point logo, and the label centres
    // the logo within it.
    logoStack->setFixedSize(glow->sizeHint());
    auto* stack = new QStackedLayout(logoStack);
    // A stacked layout normally shows just its current widget; StackAll keeps the logo and the
    // glow visible together.
    stack->setStackingMode(QStackedLayout::StackAll);
    auto* logo = new QLabel;
    logo->setPixmap(QPixmap::fromImage(GlowingLogo::logoImage(96)));
    logo->setAlignment(Qt::AlignCenter);
    stack->addWidget(logo);
    stack->addWidget(glow);
    // The widget raised last lies on top, so the order of these two calls puts the logo above its
    // glow.
    glow->raise();
    logo->raise();
    column->addLayout(galleryRow({card, logoStack}));

    column->addWidget(caption(u"FlatButton: off, on, icon left, on with glow"_s));
    column->addLayout(galleryRow({flatButton(u"Off"_s, false), flatButton(u"On"_s, true),
                                  flatButton(u"Settings"_s, false, u"gear"_s),
                                  flatButton(u"Glowing"_s, true, u"star"_s, true)}));

    column->addWidget(caption(u"CustomizeListButton and CustomizeSegmentControl (second selected)"_s));
    auto* segments = new CustomizeSegmentControl;
    // The count comes first because the labels and the selection address segments by index, here 0
    // to 2. Selecting index 1 marks "Standard", the second segment.
    segments->setSegmentCount(3);
    segments->setLabel(0, u"All"_s);
    segments->setLabel(1, u"Standard"_s);
    segments->setLabel(2, u"Tabbed"_s);
    segments->setSelectedSegment(1);
    column->addLayout(galleryRow({new CustomizeListButton(u"Customize List"_s), segments}));
    // Takes up any spare height at the bottom, so the rows are not spread apart.
    column->addStretch(1);
    return gallery;
}

// Adds nothing to its base; it gives the suite its name. The inherited set-up resets the home and
// sets the application's palette before the test body builds any widget.
class KitGalleryTest : public AppearanceTest
{
};

TEST_P(KitGalleryTest, SavesAScreenshotOfEveryControl)
{
    const Appearance::Scheme scheme = GetParam();
    const QString name = schemeName();

    std::unique_ptr<QWidget> gallery(buildGallery());
    // The layout's size hint decides the height here, and the events processed after show() let
    // pending layout and show work finish before the widget is grabbed.
    gallery->adjustSize();
    gallery->show();
    QCoreApplication::processEvents();
    const QImage image = gallery->grab().toImage();
    const QString path = TestEnvironment::screenshotFolder() + u"/kit-gallery-"_s + name + u".png"_s;
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    EXPECT_GT(image.height(), 600);
    // The point (4, 4) lies inside the margin of 24, where no control is drawn, so it must have
    // the plain window colour of the scheme.
    EXPECT_EQ(image.pixelColor(4, 4), Appearance::standardPalette(scheme).color(QPalette::Window));

    // The help popover, shown for a button of the gallery.
    auto* helpButton = gallery->findChild<FlatButton*>();
    ASSERT_NE(helpButton, nullptr);
    helpButton->setCustomTooltip(u"Turns the setting on or off."_s);
    VKCustomHelpPopover* popover = VKCustomHelpPopover::sharedManager();
    // The popover is a shared object that outlives this run, so it is given the palette of the
    // current scheme each time and is hidden again before the gallery and its button are
    // destroyed.
    popover->setPalette(Appearance::standardPalette(scheme));
    popover->showForView(helpButton);
    const QString popoverPath =
        TestEnvironment::screenshotFolder() + u"/kit-help-popover-"_s + name + u".png"_s;
    ASSERT_TRUE(popover->grab().save(popoverPath));
    popover->hide();
}

// Runs the test twice, with the suffixes Light and Dark, which gives two files per picture, such
// as kit-gallery-light.png and kit-gallery-dark.png.
INSTANTIATE_APPEARANCE_TEST_SUITE_P(KitGalleryTest);

} // namespace
