// A gallery of every control of the kit, saved in the light and the dark appearance to
// build/screenshots/ for people to look at.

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

namespace {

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

QHBoxLayout* row(std::initializer_list<QWidget*> widgets)
{
    auto* layout = new QHBoxLayout;
    layout->setSpacing(12);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    layout->addStretch(1);
    return layout;
}

QImage symbolImage(const QString& name)
{
    return Symbols::pixmap(name, 16, Qt::black).toImage();
}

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
    for (PaintLayer* layer : {button->viewLayer(), button->containerLayer(), button->iconLayer()})
        layer->removeAllAnimations();
    return button;
}

QWidget* buildGallery()
{
    auto* gallery = new QWidget;
    gallery->setAutoFillBackground(true);
    gallery->setFixedWidth(760);
    auto* column = new QVBoxLayout(gallery);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);

    column->addWidget(
        caption(QStringLiteral("TessavineButton: primary, secondary, bordered, destructive, hovered")));
    auto* hovered = new TessavineButton(QStringLiteral("Hovered"), TessavineButton::Style::primary);
    sendEnter(hovered);
    hovered->hoverAnimation()->setCurrentTime(hovered->hoverAnimation()->duration());
    column->addLayout(
        row({new TessavineButton(QStringLiteral("Create"), TessavineButton::Style::primary),
             new TessavineButton(QStringLiteral("Back"), TessavineButton::Style::secondary),
             new TessavineButton(QStringLiteral("Add Tab"), TessavineButton::Style::bordered),
             new TessavineButton(QStringLiteral("Delete"), TessavineButton::Style::destructive), hovered}));

    column->addWidget(caption(QStringLiteral("TessavineTextField: plain, error with help")));
    auto* plainField = new TessavineTextField(QStringLiteral("App Name"), QStringLiteral("My App"));
    auto* errorField = new TessavineTextField(QStringLiteral("Website URL"), QStringLiteral("https://"));
    errorField->setText(QStringLiteral("not a url"));
    errorField->setError(true);
    errorField->setHelpText(QStringLiteral("Please enter a valid web address"));
    for (QWidget* field : {static_cast<QWidget*>(plainField), static_cast<QWidget*>(errorField)})
        field->setFixedWidth(300);
    auto* fields = row({plainField, errorField});
    fields->setAlignment(Qt::AlignTop);
    column->addLayout(fields);

    column->addWidget(caption(QStringLiteral("TessavineSectionHeader and TessavineToggle")));
    auto* header = new TessavineSectionHeader(QStringLiteral("Browser Settings"), QStringLiteral("globe"));
    auto* toggleOff = new TessavineToggle(QStringLiteral("Incognito mode"));
    auto* toggleOn = new TessavineToggle(QStringLiteral("Register as browser"),
                                         QStringLiteral("Open outside links in this app"));
    toggleOn->setOn(true);
    auto* toggles = new QWidget;
    auto* toggleColumn = new QVBoxLayout(toggles);
    toggleColumn->setContentsMargins(0, 0, 0, 0);
    toggleColumn->addWidget(header);
    toggleColumn->addWidget(toggleOff);
    toggleColumn->addWidget(toggleOn);
    toggles->setFixedWidth(420);
    column->addWidget(toggles);

    column->addWidget(caption(QStringLiteral("PrimaryButton and SecondaryButton (with and without symbol)")));
    auto* wide = new QGridLayout;
    wide->setHorizontalSpacing(12);
    wide->addWidget(new PrimaryButton(QStringLiteral("Create New App"), QStringLiteral("plus")), 0, 0);
    wide->addWidget(new SecondaryButton(QStringLiteral("App Suggestions"), QStringLiteral("star")), 0, 1);
    wide->addWidget(
        new SecondaryButton(QStringLiteral("Import Apps"), QStringLiteral("square.and.arrow.down")), 1, 0);
    wide->addWidget(new SecondaryButton(QStringLiteral("Title only")), 1, 1);
    column->addLayout(wide);

    column->addWidget(caption(QStringLiteral("cardStyle and glowingLogo (still, over the logo)")));
    auto* cardContent = new QLabel(QStringLiteral("A card: 16 points of padding, radius 12, small shadow."));
    cardContent->setWordWrap(true);
    CardView* card = cardStyle(cardContent);
    card->setFixedSize(300, 90);
    auto* glow = new GlowingLogo(96);
    auto* logoStack = new QWidget;
    logoStack->setFixedSize(glow->sizeHint());
    auto* stack = new QStackedLayout(logoStack);
    stack->setStackingMode(QStackedLayout::StackAll);
    auto* logo = new QLabel;
    logo->setPixmap(QPixmap::fromImage(GlowingLogo::logoImage(96)));
    logo->setAlignment(Qt::AlignCenter);
    stack->addWidget(logo);
    stack->addWidget(glow);
    glow->raise();
    logo->raise();
    column->addLayout(row({card, logoStack}));

    column->addWidget(caption(QStringLiteral("FlatButton: off, on, icon left, on with glow")));
    column->addLayout(row({flatButton(QStringLiteral("Off"), false), flatButton(QStringLiteral("On"), true),
                           flatButton(QStringLiteral("Settings"), false, QStringLiteral("gear")),
                           flatButton(QStringLiteral("Glowing"), true, QStringLiteral("star"), true)}));

    column->addWidget(
        caption(QStringLiteral("CustomizeListButton and CustomizeSegmentControl (second selected)")));
    auto* segments = new CustomizeSegmentControl;
    segments->setSegmentCount(3);
    segments->setLabel(0, QStringLiteral("All"));
    segments->setLabel(1, QStringLiteral("Standard"));
    segments->setLabel(2, QStringLiteral("Tabbed"));
    segments->setSelectedSegment(1);
    column->addLayout(row({new CustomizeListButton(QStringLiteral("Customize List")), segments}));
    column->addStretch(1);
    return gallery;
}

class KitGalleryTest : public ::testing::TestWithParam<Appearance::Scheme>
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    void TearDown() override
    {
        QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
    }
};

TEST_P(KitGalleryTest, SavesAScreenshotOfEveryControl)
{
    const Appearance::Scheme scheme = GetParam();
    const QString name =
        scheme == Appearance::Scheme::Dark ? QStringLiteral("dark") : QStringLiteral("light");
    QApplication::setPalette(Appearance::standardPalette(scheme));

    std::unique_ptr<QWidget> gallery(buildGallery());
    gallery->adjustSize();
    gallery->show();
    QCoreApplication::processEvents();
    const QImage image = gallery->grab().toImage();
    const QString path =
        TestEnvironment::screenshotFolder() + QStringLiteral("/kit-gallery-") + name + QStringLiteral(".png");
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    EXPECT_GT(image.height(), 600);
    EXPECT_EQ(image.pixelColor(4, 4), Appearance::standardPalette(scheme).color(QPalette::Window));

    // The help popover, shown for a button of the gallery.
    auto* helpButton = gallery->findChild<FlatButton*>();
    ASSERT_NE(helpButton, nullptr);
    helpButton->setCustomTooltip(QStringLiteral("Turns the setting on or off."));
    VKCustomHelpPopover* popover = VKCustomHelpPopover::sharedManager();
    popover->setPalette(Appearance::standardPalette(scheme));
    popover->showForView(helpButton);
    const QString popoverPath = TestEnvironment::screenshotFolder() + QStringLiteral("/kit-help-popover-") +
                                name + QStringLiteral(".png");
    ASSERT_TRUE(popover->grab().save(popoverPath));
    popover->hide();
}

INSTANTIATE_TEST_SUITE_P(Appearances, KitGalleryTest,
                         ::testing::Values(Appearance::Scheme::Light, Appearance::Scheme::Dark),
                         [](const auto& info) {
                             return std::string(info.param == Appearance::Scheme::Dark ? "Dark" : "Light");
                         });

} // namespace
