// The basics step's icon card and preview driven by real events: drops, the context menu,
// the clipboard, double-clicks, the file chooser, the shape buttons, the colour panel and
// the buttons of the customisation row; and an app created with a chosen icon.
#include "AppsFolderTest.h"
#include "TestPictures.h"
#include "WizardViewsTestSupport.h"

#include "ui/analytics/TessavineAnalytics.h"
#include "ui/kit/SpringAnimation.h"
#include "ui/wizard/views/EnhancedIconPreview.h"
#include "ui/wizard/views/IconCardView.h"
#include "ui/wizard/views/IconImageRoutines.h"
#include "ui/wizard/views/IconShapeButton.h"

#include "platform/core/OneShotTimer.h"
#include "platform/gui/Alert.h"
#include "platform/gui/ColorPanel.h"
#include "platform/gui/OpenPanel.h"

#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace {

/// A site icon: a saturated square with a white mark, on a transparent border.
QImage markedIcon(int side, QColor color)
{
    // A new QImage holds undefined pixels, so it is filled with transparency before anything is
    // painted.
    QImage image = filled(side, side, Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // For a side of 100 the square runs from 4 to 96 and the white mark has a radius of 18 around
    // the middle. Antialiasing is off by default in QPainter, so edge pixels keep the exact colour
    // and the tests can compare a detected colour exactly.
    painter.drawRect(QRectF(side * 0.04, side * 0.04, side * 0.92, side * 0.92));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(side / 2.0, side / 2.0), side * 0.18, side * 0.18);
    return image;
}

// Separators appear as "---", so one list comparison checks the items, their order and their
// grouping.
QStringList actionTexts(const QMenu& menu)
{
    QStringList texts;
    for (QAction* action : menu.actions())
        texts << (action->isSeparator() ? u"---"_s : action->text());
    return texts;
}

// Compares the whole text and returns the first match, or null when the menu does not offer the
// item, as with "Copy Icon" while there is no icon.
QAction* actionNamed(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

class IconCardViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The home, the palette and the clipboard are put into a known state before the wizard
        // exists, so nothing from an earlier test can show in its first state.
        TestEnvironment::resetHome();
        QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
        QGuiApplication::clipboard()->clear();
        m_view = shownWizard();
    }
    void TearDown() override
    {
        // The responder is kept outside the fixture and the tests give it lambdas that refer to
        // their local variables. It has to go before a later test can open a panel. The colour
        // panel is shared in the same way and is closed while the wizard still exists.
        OpenPanel::setResponder({});
        ColorPanel::shared().close();
        m_view.reset();
    }

    // These accessors go through m_view at the time of the call, so they must not be used once a
    // test has reset it.
    AppCreationWizardStore& store() const { return m_view->store(); }
    IconCardView* card() const { return basicsStep(*m_view)->iconCard(); }
    EnhancedIconPreview* preview() const { return card()->preview(); }

    /// An image file in the test's home.
    QString imageFile(const QString& name, const QImage& image) const
    {
        // The suffix of the name decides the format the image is written in.
        const QString path = TestEnvironment::home() + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path)) << name.toStdString();
        return path;
    }

    /// Drags the data over the preview and drops it; whether the preview took the drag.
    bool dropOnPreview(const QMimeData& data)
    {
        // Both events are sent straight to the preview, so no real drag has to be running.
        const QPoint centre = preview()->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The event starts as refused, so an accepted event afterwards means that a widget took
        // it.
        enter.setAccepted(false);
        QApplication::sendEvent(preview(), &enter);
        // A refused drag ends here without a drop, and the caller then finds the store as it was.
        if (!enter.isAccepted())
            return false;
        EXPECT_TRUE(preview()->isDragOver());
        QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(preview(), &drop);
        EXPECT_FALSE(preview()->isDragOver());
        EXPECT_EQ(m_alerts.alerts().size(), 0) << "nothing happens inside the drop";
        // The preview puts its work off until the drop event is over. Running the queue here lets
        // the caller check the icon and the alerts right after this method returns.
        QCoreApplication::processEvents();
        return true;
    }

    bool waitForDetection() const
    {
        // Returns at once if no detection is running. A test that wants to prove that one ran has
        // to check isDetectingColor() before it waits.
        return TestEnvironment::processEventsUntil([this] { return !card()->isDetectingColor(); });
    }

    QStringList alertTexts() const
    {
        QStringList texts;
        // Title and text are joined as "title / text", so a list of strings can check both parts
        // and the number of alerts.
        for (const Alert& alert : m_alerts.alerts())
            texts << alert.messageText + u" / "_s + alert.informativeText;
        return texts;
    }

    // The timers and the alert recorder are members, so they are in place before SetUp builds the
    // wizard. They are declared before the view and are therefore destroyed after it.
    ManualTimers m_clock;
    AlertRecorder m_alerts;
    std::unique_ptr<AppCreationWizardView> m_view;
};

TEST_F(IconCardViewTest, DropsOfFilesAndImageDataBecomeTheIconAndOthersAreRefusedOrIgnored)
{
    const QString png = imageFile(u"red.png"_s, filled(64, 64, QColor(200, 30, 30)));
    // The name promises a picture but the content is text. The drag is taken on the strength of
    // the name, and the failure shows when the file is loaded.
    const QString text = TestEnvironment::home() + u"/notes.png"_s;
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an image at all");
    }
    struct Case
    {
        const char* name;
        std::function<void(QMimeData&)> fill;
        bool taken;                 // the preview takes the drag
        std::optional<QColor> icon; // the icon's pixel afterwards, when one is set
        QStringList alerts;
    };
    // Whether a drag is taken and whether its picture can be used are separate questions. The text
    // file and the 4097 pixel image are both taken, then end in an alert and no icon; plain text
    // and a web address are refused at the drag itself and raise no alert.
    const Case cases[] = {
        {"a local image file",
         [&](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(png)}); },
         true,
         QColor(200, 30, 30),
         {}},
        {"PNG data",
         [](QMimeData& d) { d.setData(u"image/png"_s, TestPictures::qtPng(filled(32, 32, Qt::blue))); },
         true,
         QColor(Qt::blue),
         {}},
        {"an image object of this program",
         [](QMimeData& d) { d.setImageData(filled(16, 16, Qt::green)); },
         true,
         QColor(Qt::green),
         {}},
        {"a file that is no image",
         [&](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(text)}); },
         true,
         std::nullopt,
         {u"Invalid Image / Could not load image from file"_s}},
        {"image data beyond the side limit",
         [](QMimeData& d) { d.setData(u"image/png"_s, TestPictures::qtPng(filled(4097, 4097, Qt::red))); },
         true,
         std::nullopt,
         {u"Invalid Image / Could not load image from file"_s}},
        {"text only",
         [](QMimeData& d) { d.setText(u"https://example.com/icon.png"_s); },
         false,
         std::nullopt,
         {}},
        {"a remote address is not downloaded",
         [](QMimeData& d) { d.setUrls({QUrl(u"https://example.com/icon.png"_s)}); },
         false,
         std::nullopt,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one store. Without clearing it the icon of the row before would still be
        // there, and a row that expects none would fail.
        store().setAppIcon(Image());
        store().setHasCustomIconEnhancements(false);
        // A recorder for the row alone keeps the alerts of earlier rows out of its list.
        AlertRecorder alerts;
        QMimeData data;
        c.fill(data);
        EXPECT_EQ(dropOnPreview(data), c.taken);
        EXPECT_EQ(store().appIcon().isNull(), !c.icon.has_value());
        if (c.icon) {
            // Pixel 8, 8 lies inside the smallest picture used, 16 by 16, as well as in the larger
            // ones. PNG loses nothing, so the colours can be compared exactly.
            EXPECT_EQ(store().appIcon().largestRepresentation().pixelColor(8, 8).rgb(), c.icon->rgb());
            EXPECT_TRUE(store().hasCustomIconEnhancements());
            // The pictures have a single colour, so their average is that colour without rounding.
            EXPECT_EQ(store().selectedIconColor().rgb(), c.icon->rgb()) << "the average opaque colour";
        }
        QStringList texts;
        for (const Alert& alert : alerts.alerts())
            texts << alert.messageText + u" / "_s + alert.informativeText;
        // The whole list is compared, so a row that expects no alert fails on an unexpected one
        // too.
        EXPECT_EQ(texts, c.alerts);
    }
}

TEST_F(IconCardViewTest, TheContextMenuOffersWhatTheIconAndClipboardAllow)
{
    // Two conditions shape the menu independently: a picture on the clipboard adds "Paste Image",
    // and an icon adds "Copy Icon", the separator and "Remove Icon". The four rows cover both
    // conditions in both states.
    const struct Case
    {
        const char* name;
        bool icon;
        std::function<void()> clipboard;
        QStringList items;
    } cases[] = {
        {"no icon, no image to paste",
         false,
         [] { QGuiApplication::clipboard()->setText(u"text"_s); },
         {u"Browse for Icon..."_s}},
        {"no icon, a PNG on the clipboard",
         false,
         [] {
             // The clipboard takes ownership of the data in setMimeData, so it is made with new
             // and not deleted here.
             auto* data = new QMimeData;
             data->setData(u"image/png"_s, TestPictures::qtPng(filled(8, 8, Qt::red)));
             QGuiApplication::clipboard()->setMimeData(data);
         },
         {u"Browse for Icon..."_s, u"Paste Image"_s}},
        {"an icon and TIFF data",
         true,
         [] {
             auto* data = new QMimeData;
             QByteArray tiff;
             // The buffer writes into the byte array, which is handed over once the picture has
             // been encoded. This needs Qt's TIFF image plugin; without it the array would stay
             // empty.
             QBuffer buffer(&tiff);
             buffer.open(QIODevice::WriteOnly);
             filled(8, 8, Qt::red).save(&buffer, "TIFF");
             data->setData(u"image/tiff"_s, tiff);
             QGuiApplication::clipboard()->setMimeData(data);
         },
         {u"Browse for Icon..."_s, u"Paste Image"_s, u"Copy Icon"_s, u"---"_s, u"Remove Icon"_s}},
        {"an icon, nothing to paste",
         true,
         [] { QGuiApplication::clipboard()->clear(); },
         {u"Browse for Icon..."_s, u"Copy Icon"_s, u"---"_s, u"Remove Icon"_s}},
    };
    for (const Case& c : cases) {
        // The icon is set or removed for the row before the menu opens, because the menu's items
        // depend on it.
        store().setAppIcon(c.icon ? Image(filled(16, 16, Qt::blue)) : Image());
        c.clipboard();
        // Right-click: the menu opens without blocking.
        QContextMenuEvent event(QContextMenuEvent::Mouse, preview()->rect().center(),
                                preview()->mapToGlobal(preview()->rect().center()));
        QApplication::sendEvent(preview(), &event);
        // The event handler has returned while the menu is still open, so the test can read its
        // items and close it itself.
        QMenu* menu = preview()->contextMenu();
        ASSERT_NE(menu, nullptr) << c.name;
        EXPECT_TRUE(menu->isVisible()) << c.name;
        EXPECT_EQ(actionTexts(*menu), c.items) << c.name;
        // The menu is closed so that it is not still open when the next row sends its own
        // right-click.
        menu->close();
    }
}

TEST_F(IconCardViewTest, PasteCopyAndRemoveGoThroughTheClipboardAndTheStore)
{
    auto* data = new QMimeData;
    data->setData(u"image/png"_s, TestPictures::qtPng(filled(48, 48, QColor(20, 160, 90))));
    QGuiApplication::clipboard()->setMimeData(data);
    // The caller owns a menu from makeContextMenu(), and this one is not shown. Its items depend
    // on the clipboard and the icon at the time it is made, so the clipboard is filled first.
    std::unique_ptr<QMenu> menu(preview()->makeContextMenu());
    actionNamed(*menu, u"Paste Image"_s)->trigger();
    ASSERT_FALSE(store().appIcon().isNull());
    EXPECT_EQ(store().appIcon().largestRepresentation().size(), QSize(48, 48));
    EXPECT_EQ(store().selectedIconColor().rgb(), QColor(20, 160, 90).rgb());

    // Copy puts the icon on the clipboard as PNG data, which pastes back.
    store().setSelectedIconShape(IconShape::square);
    // The picture pasted above is still on the clipboard. Clearing it makes sure that what is read
    // back below was put there by the copy.
    QGuiApplication::clipboard()->clear();
    // The first menu was made while there was no icon and so has no "Copy Icon". A new one is
    // needed now that the icon is set.
    menu.reset(preview()->makeContextMenu());
    actionNamed(*menu, u"Copy Icon"_s)->trigger();
    // Reading the clipboard through the routines proves that the copied data is in a form they
    // accept back.
    ASSERT_TRUE(IconImageRoutines::clipboardHasImage());
    EXPECT_EQ(IconImageRoutines::clipboardImage().largestRepresentation().pixelColor(3, 3).rgb(),
              QColor(20, 160, 90).rgb());

    // Remove takes the icon only.
    const QColor color = store().selectedIconColor();
    // The same menu still serves, as it was made while the icon was there. The colour is read
    // beforehand so that it can be compared after the removal.
    actionNamed(*menu, u"Remove Icon"_s)->trigger();
    EXPECT_TRUE(store().appIcon().isNull());
    // Styling outlives the icon: the flag, the square shape and the colour all stay as they were.
    EXPECT_TRUE(store().hasCustomIconEnhancements());
    EXPECT_FALSE(store().isCustomAssetIcon());
    EXPECT_EQ(store().selectedIconShape(), IconShape::square);
    EXPECT_EQ(store().selectedIconColor(), color);
    EXPECT_EQ(card()->statusLabel()->text(), u"No icon"_s);

    // Paste with no image on the clipboard tells so.
    QGuiApplication::clipboard()->setText(u"no picture"_s);
    // The method is called directly because the menu offers no "Paste Image" while the clipboard
    // holds text.
    preview()->pasteImage();
    EXPECT_EQ(alertTexts(), QStringList{u"Invalid Image / No valid image found in clipboard"_s});
    EXPECT_TRUE(store().appIcon().isNull());
}

TEST_F(IconCardViewTest, DoubleClickBrowsesForAnIconAndTheChoiceIsCheckedAndApplied)
{
    QList<OpenPanel> panels;
    std::optional<QString> answer = imageFile(u"chosen.png"_s, filled(120, 120, QColor(250, 200, 40)));
    // The responder answers in place of a file dialog. It keeps a copy of each panel for the
    // checks, and it reads the answer when a panel opens, so later steps change the result by
    // assigning to that variable. An empty answer stands for cancel.
    OpenPanel::setResponder([&](const OpenPanel& panel) {
        panels << panel;
        return answer;
    });
    QTest::mouseDClick(preview(), Qt::LeftButton, Qt::NoModifier, preview()->rect().center());
    // The list is indexed below, so the test stops here unless exactly one panel was opened.
    ASSERT_EQ(panels.size(), 1);
    EXPECT_EQ(panels[0].title, u"Choose App Icon"_s);
    EXPECT_EQ(panels[0].message, u"Select an image file to use as your app icon"_s);
    EXPECT_FALSE(panels[0].canChooseDirectories);
    EXPECT_TRUE(panels[0].allowedFileTypes.contains(u"png"_s));
    EXPECT_EQ(store().appIcon().largestRepresentation().size(), QSize(120, 120));
    EXPECT_EQ(store().selectedIconColor().rgb(), QColor(250, 200, 40).rgb());

    // The preview's own chooser reports a file that does not load; cancel does nothing.
    answer = TestEnvironment::home() + u"/missing.png"_s;
    preview()->browseForIcon();
    // A missing file raises an alert on this path. The card's browse button treats the same case
    // differently and says nothing.
    EXPECT_EQ(alertTexts(), QStringList{u"Invalid Image / Could not load image from file"_s});
    answer.reset();
    preview()->browseForIcon();
    // The count is still 1, from the missing file, so cancelling added no alert.
    EXPECT_EQ(m_alerts.alerts().size(), 1);
    // The icon chosen by the double-click has survived both the failed load and the cancel.
    EXPECT_EQ(store().appIcon().largestRepresentation().size(), QSize(120, 120));
}

TEST_F(IconCardViewTest, TheBrowseButtonTakesSquareFilesAndDetectsTheirBorderColour)
{
    std::optional<QString> answer;
    // The answer is taken by reference, so each row can set its own file before it clicks.
    OpenPanel::setResponder([&](const OpenPanel&) { return answer; });
    // The rows fix two points of the squareness rule: one pixel in a hundred off is accepted,
    // twenty are not. The first picture is stretched by scaled() in its default fast mode, which
    // repeats pixels and does not blend them, so the exact colour survives.
    const struct Case
    {
        const char* name;
        QString file;
        bool accepted;
        QStringList alerts;
    } cases[] = {
        {"100 × 101 is square enough",
         imageFile(u"a.png"_s, markedIcon(100, QColor(0, 92, 200)).scaled(100, 101)),
         true,
         {}},
        {"100 × 120 is not",
         imageFile(u"b.png"_s, filled(100, 120, Qt::red)),
         false,
         {u"Invalid Image / Please select a square image for the best results."_s}},
        {"a file that does not load is passed over", TestEnvironment::home() + u"/none.png"_s, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlertRecorder alerts;
        store().setAppIcon(Image());
        // White is in neither expected result of a detection, so both a detected colour and an
        // untouched one can be told apart below.
        store().setSelectedIconColor(Qt::white);
        store().setHasCustomIconEnhancements(false);
        answer = c.file;
        click(card()->browseButton());
        EXPECT_EQ(!store().appIcon().isNull(), c.accepted);
        // Detection starts within the click and just for an accepted file.
        EXPECT_EQ(card()->isDetectingColor(), c.accepted);
        if (c.accepted) {
            // No events have been handled since the click, so the result has not reached the card
            // yet and the detecting state can be seen.
            EXPECT_EQ(card()->statusLabel()->text(), u"Detecting..."_s);
            EXPECT_TRUE(card()->detectingDot()->isVisible());
            EXPECT_TRUE(card()->dotPulse()->isRunning());
            ASSERT_TRUE(waitForDetection());
            // An exact match means that neither the transparent border nor the white mark in the
            // middle got into the colour.
            EXPECT_EQ(store().selectedIconColor().rgb(), QColor(0, 92, 200).rgb());
            EXPECT_TRUE(store().hasCustomIconEnhancements());
            EXPECT_EQ(card()->statusLabel()->text(), u"Ready"_s);
            EXPECT_FALSE(card()->detectingDot()->isVisible());
        } else {
            // A picture that is refused leaves the colour alone as well as the icon.
            EXPECT_EQ(store().selectedIconColor(), QColor(Qt::white));
        }
        QStringList texts;
        for (const Alert& alert : alerts.alerts())
            texts << alert.messageText + u" / "_s + alert.informativeText;
        EXPECT_EQ(texts, c.alerts);
    }
    answer.reset();
    click(card()->browseButton());
    // The row before ended without an icon, so an icon here could come from nothing but the
    // cancelled panel.
    EXPECT_TRUE(store().appIcon().isNull()) << "cancel changes nothing";
}

TEST_F(IconCardViewTest, AFetchedSiteIconGetsItsBorderColourAndALateResultTouchesNoClosedWizard)
{
    // The icon is put into the store and the signal is emitted by hand, which gives the card what
    // it reacts to without any network access.
    store().setAppIcon(Image(markedIcon(64, QColor(120, 40, 180))));
    Q_EMIT store().fetchedFaviconApplied();
    EXPECT_TRUE(card()->isDetectingColor());
    ASSERT_TRUE(waitForDetection());
    EXPECT_EQ(store().selectedIconColor().rgb(), QColor(120, 40, 180).rgb());
    // The swatch eases to the detected colour.
    EXPECT_EQ(card()->swatchButton()->colorAnimation()->duration(), IconCardView::DetectedColorDuration);

    // A detection still running when the wizard closes finds nothing to touch.
    card()->startBorderColorDetection(Image(markedIcon(512, Qt::red)));
    // Destroying the wizard also destroys the card while its detection may still be running.
    // Nothing is compared afterwards: the test passes if the steps below run without touching the
    // destroyed card.
    m_view.reset();
    // The order matters. The workers finish first, so any result is already queued when the events
    // are handled and its delivery is really tried.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

TEST_F(IconCardViewTest, ShapeButtonsSelectTheShapeAndFollowThePointer)
{
    store().setAppIcon(Image(filled(32, 32, Qt::red)));
    // A nearly white colour is chosen because the look checked below has to switch to a black
    // symbol on it.
    store().setSelectedIconColor(QColor(250, 250, 250));
    const QList<IconShapeButton*> buttons = card()->shapeButtons();
    // The loop and the checks below index the list directly, so the test stops if the number
    // differs.
    ASSERT_EQ(buttons.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->shape(), IconShape::allCases()[i]);
        EXPECT_EQ(buttons[i]->toolTip(), IconShape::allCases()[i].displayName());
        EXPECT_EQ(buttons[i]->sizeHint(), QSize(34, 34));
    }

    click(buttons[0]);
    EXPECT_EQ(store().selectedIconShape(), IconShape::circle);
    EXPECT_TRUE(store().hasCustomIconEnhancements());
    EXPECT_TRUE(buttons[0]->isSelected());
    // The selected button carries the icon colour; the others hold no colour at all, which is not
    // the same as holding white.
    EXPECT_EQ(buttons[0]->color(), QColor(250, 250, 250));
    EXPECT_FALSE(buttons[1]->isSelected());
    EXPECT_EQ(buttons[1]->color(), std::nullopt);
    EXPECT_EQ(preview()->shapeAnimation()->state(), QAbstractAnimation::Running);
    // The click starts the change of shape as an animation. Jumping to its end makes the displayed
    // radius and box take their final values for the circle.
    preview()->shapeAnimation()->setCurrentTime(preview()->shapeAnimation()->duration());
    EXPECT_DOUBLE_EQ(preview()->displayedCornerRadius(), 60);
    EXPECT_DOUBLE_EQ(preview()->displayedImageBox(), 65);

    const QPalette& pal = buttons[0]->palette();
    // The look is a function of the state passed in, so it is checked without putting a real
    // button into that state. The arguments are selected, hovered, colour and palette.
    const IconShapeButton::Look selected = IconShapeButton::lookFor(true, false, QColor(250, 250, 250), pal);
    EXPECT_EQ(selected.symbol, QColor(Qt::black)) << "the contrasting colour of a light fill";
    EXPECT_EQ(selected.fill, QColor(250, 250, 250));
    EXPECT_EQ(selected.borderWidth, 1.5);
    const QColor accent = SystemColors::resolve(SystemColors::Role::Accent, pal);
    // A hovered button without a colour falls back to the accent for its symbol, with a tenth of
    // its opacity as the fill and a thinner border than a selected one.
    const IconShapeButton::Look hovered = IconShapeButton::lookFor(false, true, std::nullopt, pal);
    EXPECT_EQ(hovered.symbol, accent);
    EXPECT_EQ(hovered.fill, SystemColors::withOpacity(accent, 0.1));
    EXPECT_EQ(hovered.borderWidth, 0.5);

    sendEnter(buttons[2]);
    EXPECT_TRUE(buttons[2]->isHovered());
    EXPECT_EQ(buttons[2]->hoverAnimation()->duration(), 150);
    buttons[2]->hoverAnimation()->setCurrentTime(150);
    EXPECT_DOUBLE_EQ(buttons[2]->currentScale(), 1.05);
    sendLeave(buttons[2]);
    // As this is the end of the run, leaving has to start one that finishes at 1.0; the entering
    // run played backwards would stand at 1.05 here.
    buttons[2]->hoverAnimation()->setCurrentTime(150);
    EXPECT_DOUBLE_EQ(buttons[2]->currentScale(), 1.0);
    EXPECT_EQ(store().selectedIconShape(), IconShape::circle) << "hovering changes nothing";

    // The keyboard reaches the buttons by Tab and presses them with Space.
    EXPECT_EQ(buttons[2]->focusPolicy(), Qt::TabFocus);
    buttons[2]->setFocus(Qt::TabFocusReason);
    // The circle is still selected at this point, so the square can be the result of the key press
    // alone.
    QTest::keyClick(buttons[2], Qt::Key_Space);
    EXPECT_EQ(store().selectedIconShape(), IconShape::square);
}

TEST_F(IconCardViewTest, TheColourPanelFollowsOnceOpenedEvenAfterItCloses)
{
    store().setSelectedIconColor(QColor(10, 20, 30));
    ColorPanel& panel = ColorPanel::shared();
    // The panel is shared and reports a change even though no card has opened it, so this shows
    // that the card is not listening yet.
    panel.userChangedColor(Qt::green);
    EXPECT_EQ(store().selectedIconColor(), QColor(10, 20, 30)) << "not linked before the swatch is clicked";

    click(card()->swatchButton());
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.isContinuous());
    // Opening hands the store's colour to the panel, so the user starts from the present colour
    // and not from the green set before.
    EXPECT_EQ(panel.color(), QColor(10, 20, 30));
    EXPECT_TRUE(card()->isColorPanelOpen());
    EXPECT_TRUE(card()->swatchButton()->showsRing());
    EXPECT_TRUE(card()->swatchButton()->ringPulse()->isRunning());

    panel.userChangedColor(QColor(200, 0, 0));
    EXPECT_EQ(store().selectedIconColor(), QColor(200, 0, 0));
    EXPECT_TRUE(store().hasCustomIconEnhancements());
    EXPECT_EQ(card()->swatchButton()->color(), QColor(200, 0, 0));

    panel.close();
    // The link belongs to the card and not to the panel's visibility, so a change made after
    // closing still reaches the store.
    panel.userChangedColor(QColor(0, 0, 200));
    EXPECT_EQ(store().selectedIconColor(), QColor(0, 0, 200));
    EXPECT_TRUE(card()->swatchButton()->showsRing()) << "closing the panel does not clear the link";

    // Clear styling: white again, styling off, the icon stays.
    store().setAppIcon(Image(filled(16, 16, Qt::red)));
    // Clearing has something to undo here: the colour is blue and the styling flag was set by the
    // panel.
    click(card()->clearButton());
    EXPECT_EQ(store().selectedIconColor(), QColor(Qt::white));
    EXPECT_FALSE(store().hasCustomIconEnhancements());
    EXPECT_FALSE(store().appIcon().isNull());
    // The swatch has followed the store back to white, for which the contrasting colour is black.
    EXPECT_EQ(IconImageRoutines::contrastingColor(card()->swatchButton()->color()), QColor(Qt::black));
}

TEST_F(IconCardViewTest, ResetWithAShippedIconLeavesNoIconAndFetchesNothing)
{
    // With an address set there is a site an icon could be fetched from, so the missing fetch
    // below is not merely due to an empty address.
    store().setAppURL(u"https://chatgpt.com"_s);
    // isVisibleTo() asks whether the button would show if the card did, so the answer depends on
    // the card's own rule and not on the state of the window.
    EXPECT_FALSE(card()->resetButton()->isVisibleTo(card())) << "no icon yet";
    store().setAppIcon(Image(filled(32, 32, Qt::darkGreen)));
    // This marks the icon as one that did not come from the site, which is the case the reset has
    // to handle without loading anything.
    store().setIsCustomAssetIcon(true);
    EXPECT_EQ(EnhancedIconPreview::drawingCase(true, false, true),
              EnhancedIconPreview::DrawingCase::CustomAsset);
    ASSERT_TRUE(card()->resetButton()->isVisibleTo(card()));
    EXPECT_EQ(card()->resetButton()->toolTip(), u"Reset to website icon"_s);

    click(card()->resetButton());
    EXPECT_TRUE(store().appIcon().isNull());
    // The loading flag is read right after the click, so a fetch started by the reset would be
    // seen here.
    EXPECT_FALSE(store().isLoadingFavicon());
    EXPECT_EQ(card()->statusLabel()->text(), u"No icon"_s);
    EXPECT_FALSE(card()->resetButton()->isVisibleTo(card()));
}

TEST_F(IconCardViewTest, StatusAndDrawingCasesFollowTheirRules)
{
    using Status = IconCardView::Status;
    // The rows spell out the order of precedence: loading beats detecting, and detecting beats the
    // presence of an icon. The last row shows that detecting counts even when there is no icon.
    const struct
    {
        bool loading, detecting, icon;
        Status status;
        const char* text;
    } statuses[] = {
        {true, true, true, Status::Loading, "Loading..."},
        {false, true, true, Status::Detecting, "Detecting..."},
        {false, false, true, Status::Ready, "Ready"},
        {false, false, false, Status::NoIcon, "No icon"},
        {false, true, false, Status::Detecting, "Detecting..."},
    };
    for (const auto& s : statuses) {
        EXPECT_EQ(IconCardView::statusFor(s.loading, s.detecting, s.icon), s.status) << s.text;
        EXPECT_EQ(IconCardView::statusText(s.status), QString::fromUtf8(s.text));
    }
    using Drawing = EnhancedIconPreview::DrawingCase;
    // The arguments are icon, styling and shipped asset. Styling wins over the asset mark, and
    // without an icon the placeholder is drawn whatever the other two say.
    EXPECT_EQ(EnhancedIconPreview::drawingCase(true, true, true), Drawing::Enhanced);
    EXPECT_EQ(EnhancedIconPreview::drawingCase(true, false, true), Drawing::CustomAsset);
    EXPECT_EQ(EnhancedIconPreview::drawingCase(true, false, false), Drawing::Plain);
    EXPECT_EQ(EnhancedIconPreview::drawingCase(false, true, true), Drawing::Placeholder);

    // The label is read straight after the setter with no events handled in between, so the card
    // must update within the call.
    store().setIsLoadingFavicon(true);
    EXPECT_EQ(card()->statusLabel()->text(), u"Loading..."_s);
    store().setIsLoadingFavicon(false);
    EXPECT_EQ(card()->statusLabel()->text(), u"No icon"_s);
    EXPECT_EQ(preview()->toolTip(),
              u"Double-click to browse • Right-click for more options • Drag & drop images"_s);
    // The casts give all three pairs the same type, which the braced list needs.
    for (const auto& [button, tip] :
         {std::pair{static_cast<QWidget*>(card()->swatchButton()), u"Choose background color"_s},
          std::pair{static_cast<QWidget*>(card()->clearButton()), u"Clear custom styling"_s},
          std::pair{static_cast<QWidget*>(card()->browseButton()), u"Browse for icon file"_s}})
        EXPECT_EQ(button->toolTip(), tip);
}

// An app made through the wizard with a chosen icon on a circle in its detected colour.
class IconCardCreationTest : public AppsFolderTest
{
protected:
    // The manual timers are in place before the test builds its wizard, so the test decides when
    // timed steps move on.
    ManualTimers m_clock;
    AlertRecorder m_alerts;
    AnalyticsRecorder m_analytics;
};

TEST_F(IconCardCreationTest, TheCreatedIconShowsTheShapeInTheDetectedColourWithClearCorners)
{
    auto view = shownWizard();
    fillBasics(*view, u"https://shapes.example.com"_s, u"Shapes"_s);
    IconCardView* card = basicsStep(*view)->iconCard();
    const QString file = TestEnvironment::home() + u"/icon.png"_s;
    ASSERT_TRUE(markedIcon(256, QColor(20, 120, 220)).save(file));
    OpenPanel::setResponder([&](const OpenPanel&) { return std::optional<QString>(file); });
    click(card->browseButton());
    // The lambda refers to a local variable, so it is removed as soon as the click has used it.
    OpenPanel::setResponder({});
    // The colour has to be in the store before the app is created, or the icon would be written
    // with an earlier one.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return !card->isDetectingColor(); }));
    click(card->shapeButtons()[0]);
    ASSERT_EQ(view->store().selectedIconShape(), IconShape::circle);

    while (view->store().currentStep() != WizardStep::review) {
        // A step whose button is disabled would keep the loop from reaching the review step. The
        // check ends the test in that case.
        ASSERT_TRUE(primaryButton(*view)->isEnabled());
        click(primaryButton(*view));
        // The slide to the next step is finished before the next click, so that click meets a
        // settled step.
        finishSlide(*view);
    }
    // On the review step the same button starts the creation.
    click(primaryButton(*view));
    ASSERT_TRUE(TestEnvironment::processEventsUntil(
        [&] {
            // The progress of the creation waits on the manual clock, so every poll moves it on by
            // one interval. Without this the condition might not be met within the limit.
            m_clock.advance(AppCreationWizardStore::CreationProgressInterval);
            return !view->store().isCreatingApp();
        },
        30000));
    // An alert would point to a failed creation, so this is checked before the files are searched.
    ASSERT_TRUE(m_alerts.alerts().isEmpty());

    QString icns;
    // The search covers the subfolders, so the test does not depend on where in the bundle the
    // icon lies.
    QDirIterator files(m_applications + u"/Shapes.app"_s, {u"icon.icns"_s}, QDir::Files,
                       QDirIterator::Subdirectories);
    if (files.hasNext())
        icns = files.next();
    ASSERT_FALSE(icns.isEmpty());
    QImageReader reader(icns);
    const QImage written = reader.read();
    ASSERT_FALSE(written.isNull());
    // An ICNS file can hold several sizes, so the sample points are scaled to the one that was
    // read: at 512 the first lies at x = 60, at 1024 at x = 120.
    const int side = written.width();
    // Inside the circle, beside the image: the detected colour; outside it, nothing.
    EXPECT_TRUE(colorsNear(written.pixelColor(side * 60 / 512, side / 2), QColor(20, 120, 220)))
        << written.pixelColor(side * 60 / 512, side / 2).name().toStdString();
    // The points lie one pixel in from the edges; at 512 that is 1 and 510. Full transparency
    // there shows that the background is cut to the circle and does not fill the square.
    for (const QPoint corner :
         {QPoint(1, 1), QPoint(side - 2, 1), QPoint(1, side - 2), QPoint(side - 2, side - 2)})
        EXPECT_EQ(written.pixelColor(corner).alpha(), 0);
}

// Pictures of the icon card's states, light and dark.
class IconCardScreenshotTest : public AppearanceTest
{
protected:
    // A failed assertion in here leaves this method and marks the test as failed, but the calling
    // test carries on with its next state.
    void save(QWidget* widget, const QString& state) const
    {
        QDir().mkpath(TestEnvironment::screenshotFolder());
        // Changes made just before are laid out and painted first, so the picture shows the new
        // state.
        QCoreApplication::processEvents();
        ASSERT_TRUE(widget->grab().save(TestEnvironment::screenshotFolder() + u"/wizard-icon-"_s + state +
                                        u"-"_s + schemeName() + u".png"_s));
        // The card alone at twice the size, to see its details.
        if (auto* card = widget->findChild<IconCardView*>()) {
            // Twice the pixels with a pixel ratio of 2 means the card is drawn anew in finer
            // detail, not enlarged afterwards: a card of 300 by 200 gives an image of 600 by 400.
            QImage closeUp(card->size() * 2, QImage::Format_ARGB32_Premultiplied);
            closeUp.setDevicePixelRatio(2);
            // A new image has undefined content, and the window colour is what lies behind the
            // card in the wizard.
            closeUp.fill(card->palette().color(QPalette::Window));
            card->render(&closeUp);
            ASSERT_TRUE(closeUp.save(TestEnvironment::screenshotFolder() + u"/wizard-icon-card-"_s + state +
                                     u"-"_s + schemeName() + u".png"_s));
        }
    }

    ManualTimers m_clock;
};

TEST_P(IconCardScreenshotTest, NoIconLoadingDetectingShapesAndDropHighlight)
{
    auto view = shownWizard();
    AppCreationWizardStore& store = view->store();
    IconCardView* card = basicsStep(*view)->iconCard();
    store.setAppURL(u"https://mail.example.com"_s);
    save(view.get(), u"no-icon"_s);
    store.setIsLoadingFavicon(true);
    save(view.get(), u"loading"_s);
    store.setIsLoadingFavicon(false);

    store.setAppIcon(Image(markedIcon(128, QColor(230, 90, 40))));
    card->startBorderColorDetection(store.appIcon());
    // The pulse is set to a point along its way, so the dot is caught in motion.
    card->dotPulse()->animation()->setCurrentTime(300);
    save(view.get(), u"detecting"_s);
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return !card->isDetectingColor(); }));
    // The swatch eases to the detected colour; going to the end keeps a half-mixed colour out of
    // the pictures that follow.
    card->swatchButton()->colorAnimation()->setCurrentTime(IconCardView::DetectedColorDuration);

    for (IconShapeButton* button : card->shapeButtons()) {
        click(button);
        EnhancedIconPreview* preview = card->preview();
        // The click animates both shape and colour, so both are taken to their end before the
        // picture.
        preview->shapeAnimation()->setCurrentTime(preview->shapeAnimation()->duration());
        preview->colorAnimation()->setCurrentTime(preview->colorAnimation()->duration());
        save(view.get(), u"shape-"_s + button->shape().rawValue());
    }

    // Clicking the swatch opens the shared panel and starts the ring, so this picture shows the
    // ring and the drop highlight together.
    click(card->swatchButton());
    card->swatchButton()->ringPulse()->animation()->setCurrentTime(800);
    QMimeData data;
    // This test writes no such file. The drag is not dropped, so its content is not loaded.
    data.setUrls({QUrl::fromLocalFile(TestEnvironment::home() + u"/any.png"_s)});
    QDragEnterEvent enter(card->preview()->rect().center(), Qt::CopyAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(card->preview(), &enter);
    card->preview()->highlightAnimation()->setCurrentTime(EnhancedIconPreview::HighlightDuration);
    save(view.get(), u"drop-highlight"_s);
    // The leave event ends the drag, so the highlight does not stay on in the last picture.
    QDragLeaveEvent leave;
    QApplication::sendEvent(card->preview(), &leave);
    ColorPanel::shared().close();

    store.setAppIcon(Image(markedIcon(128, QColor(30, 160, 90))));
    // The shape buttons have turned styling on, and styling wins over the asset mark. It must be
    // off for the shipped icon to be drawn as such.
    store.setHasCustomIconEnhancements(false);
    store.setIsCustomAssetIcon(true);
    save(view.get(), u"shipped-asset"_s);
}

INSTANTIATE_APPEARANCE_TEST_SUITE_P(IconCardScreenshotTest);

} // namespace
