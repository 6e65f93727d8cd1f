/*
 * Checks the About window from its opening to its closing, along with the texts, icon and links of
 * its view. Most tests build an AboutView directly, while the window tests go through the
 * controllers. The version label depends on the current bundle path and the icon on the
 * application palette, both shared by the whole process, so tests that change them must put them
 * back. Link tests replace the tool that opens addresses with a recorder and look at the calls it
 * noted.
 */
#include "TestEnvironment.h"
#include "tests/ui/kit/KitTestSupport.h"

#include "ui/onboarding/AboutHostingController.h"
#include "ui/onboarding/AboutLinks.h"
#include "ui/onboarding/AboutView.h"
#include "ui/onboarding/AboutWindowController.h"
#include "ui/onboarding/LinkButton.h"

#include "platform/core/MainBundle.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/Workspace.h"
#include "platform/gui/Appearance.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

class AboutWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    void TearDown() override
    {
        // Windows still open are deleted here, or the next test would count them too.
        // aboutWindows() returns a list of its own, so deleting a window does not disturb the
        // loop.
        for (QWidget* window : aboutWindows())
            delete window;
        // The override outlives a test, so it is set back to the build's bundle even for tests
        // that never changed it.
        MainBundle::setBundlePathOverride(TestEnvironment::buildBundlePath());
    }

    static QList<QWidget*> aboutWindows()
    {
        QList<QWidget*> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // The windows are found by object name among the top-level widgets, because
            // showAboutWindow() is called without keeping any handle to them.
            if (widget->objectName() == u"AboutWindow"_s)
                windows.append(widget);
        }
        return windows;
    }

    /// A bundle whose Info.plist holds the given short version (none when absent).
    static QString bundleWithVersion(const std::optional<QVariant>& version)
    {
        const QString bundle = TestEnvironment::home() + u"/About.app"_s;
        QDir().mkpath(bundle + u"/Contents"_s);
        QVariantMap info{{u"CFBundleIdentifier"_s, u"com.example.about"_s}};
        // An empty optional leaves the key out altogether. A value goes in with its own type,
        // which lets a test write a number or a list where a text belongs.
        if (version)
            info.insert(u"CFBundleShortVersionString"_s, *version);
        EXPECT_TRUE(Plist::writeXml(bundle + u"/Contents/Info.plist"_s, info));
        return bundle;
    }
};

TEST_F(AboutWindowTest, EachCallOpensANewFixedWindowThatGoesWhenClosed)
{
    AboutHostingController::showAboutWindow();
    AboutHostingController::showAboutWindow();
    QList<QWidget*> windows = aboutWindows();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_NE(windows[0], windows[1]);
    for (QWidget* window : windows) {
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), u"About Tessavine"_s);
        EXPECT_EQ(window->size(), QSize(400, 500));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        EXPECT_EQ(window->minimumSize(), QSize(400, 500));
        EXPECT_EQ(window->maximumSize(), QSize(400, 500));
        EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(window->findChild<AboutWindowController*>());
        // Opened centred on the screen, both of them.
        const QRect screen = window->screen()->availableGeometry();
        // Centres are whole pixels, so rounding may shift them; a total of one pixel across both
        // axes is allowed.
        EXPECT_LE((window->geometry().center() - screen.center()).manhattanLength(), 1);
    }

    // A QPointer turns null when its object is destroyed, which makes the deletion visible without
    // touching a dead object.
    QPointer<QWidget> first = windows[0];
    QPointer<AboutWindowController> controller = first->findChild<AboutWindowController*>();
    first->close();
    // Events are processed until both are gone, since the deletion need not be finished when
    // close() returns. The controller must go with its window, and the second window must stay.
    EXPECT_TRUE(TestEnvironment::processEventsUntil([&] { return first.isNull() && controller.isNull(); }));
    EXPECT_EQ(aboutWindows().size(), 1);
}

TEST_F(AboutWindowTest, ShowsTheBundleVersionOnlyWhenItIsText)
{
    const struct
    {
        const char* name;
        std::optional<QVariant> version;
        QString shown;
    } cases[] = {
        {"text", QVariant(u"5.2"_s), u"Version 5.2"_s},
        {"missing", std::nullopt, u"Version "_s + MainBundle::builtInVersionString()},
        {"a number", QVariant(qint64(5)), u"Version "_s + MainBundle::builtInVersionString()},
        {"a list", QVariant(QVariantList{u"5.2"_s}), u"Version "_s + MainBundle::builtInVersionString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset comes before bundleWithVersion(), which writes its bundle below the home.
        TestEnvironment::resetHome();
        MainBundle::setBundlePathOverride(bundleWithVersion(c.version));
        // The view is made only after the override is in place, so its label is filled from this
        // row's bundle.
        AboutView view;
        EXPECT_EQ(view.versionLabel()->text(), c.shown);
    }
    // A bundle without an Info.plist at all.
    MainBundle::setBundlePathOverride(TestEnvironment::home() + u"/Nothing.app"_s);
    AboutView view;
    EXPECT_EQ(view.versionLabel()->text(), u"Version "_s + MainBundle::builtInVersionString());
}

TEST_F(AboutWindowTest, ShowsItsTextsExactly)
{
    AboutView view;
    EXPECT_EQ(view.nameLabel()->text(), u"Tessavine"_s);
    EXPECT_EQ(
        view.descriptionLabel()->text(),
        u"Tessavine is the most powerful way to turn websites into desktop apps. Build isolated, lightweight "
        "apps powered by Chrome or other Chromium browsers, with full support for extensions, profiles, "
        "and native desktop behaviors."_s);
    EXPECT_TRUE(view.descriptionLabel()->wordWrap());
    EXPECT_EQ(view.noticeLabel()->text(), AboutLinks::noticeText());
    EXPECT_FALSE(view.noticeLabel()->text().isEmpty());
    // Bet, samekh, the Hebrew gershayim, dalet.
    const QString abbreviation = view.abbreviationLabel()->text();
    // Each of these letters takes one UTF-16 unit, so four characters give size 4. The check also
    // guards the at() calls below.
    ASSERT_EQ(abbreviation.size(), 4);
    EXPECT_EQ(abbreviation.at(0).unicode(), 0x05D1);
    EXPECT_EQ(abbreviation.at(1).unicode(), 0x05E1);
    EXPECT_EQ(abbreviation.at(2).unicode(), 0x05F4);
    EXPECT_EQ(abbreviation.at(3).unicode(), 0x05D3);

    const QList<LinkButton*> links = view.links();
    ASSERT_EQ(links.size(), 3);
    EXPECT_EQ(links[0]->text(), u"Visit our Website"_s);
    EXPECT_EQ(links[0]->destination(), AboutLinks::websiteURL());
    EXPECT_EQ(links[1]->text(), u"Privacy Policy"_s);
    EXPECT_EQ(links[1]->destination(), AboutLinks::privacyPolicyURL());
    EXPECT_EQ(links[2]->text(), u"Terms of Service"_s);
    EXPECT_EQ(links[2]->destination(), AboutLinks::termsOfServiceURL());
    for (LinkButton* link : links) {
        // An enabled link means that its destination passed the same test that disables the
        // addresses in ALinkWithoutAValidSecureAddressIsDisabled.
        EXPECT_TRUE(link->isEnabled()) << link->destination().toString().toStdString();
        EXPECT_EQ(link->destination().scheme(), u"https"_s);
    }
}

TEST_F(AboutWindowTest, ShowsTheApplicationImageElseTheGlobe)
{
    AboutView withImage;
    EXPECT_TRUE(withImage.showsApplicationImage());
    // A null QImage stands for a missing application image.
    AboutView withoutImage{QImage()};
    EXPECT_FALSE(withoutImage.showsApplicationImage());

    // The globe is drawn in the icon's place, so the square is not empty.
    withoutImage.show();
    QWidget* icon = withoutImage.findChild<QWidget*>(u"aboutIcon"_s);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->accessibleName(), u"Tessavine"_s);
    const QImage drawn = icon->grab().toImage();
    int painted = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        // The corner pixel serves as the background, and each pixel of another colour counts as
        // painted. An icon filled with one even colour would count 0 and fail.
        for (int x = 0; x < drawn.width(); ++x)
            painted += drawn.pixelColor(x, y) != drawn.pixelColor(0, 0) ? 1 : 0;
    }
    EXPECT_GT(painted, 200);
}

// The icon and its shadow are kept between repaints: the globe that stands in for a missing
// image takes the appearance's colour, and a kept picture of the other appearance would show.
TEST_F(AboutWindowTest, TheKeptIconFollowsTheAppearance)
{
    const auto iconImage = [](AboutView& view) {
        QWidget* icon = view.findChild<QWidget*>(u"aboutIcon"_s);
        // ASSERT_TRUE cannot be used here, because it returns nothing and this lambda returns an
        // image. Hence the check of the pointer in the return below.
        EXPECT_TRUE(icon);
        return icon ? icon->grab().toImage() : QImage();
    };
    QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
    AboutView kept{QImage()};
    AboutView keptWithImage;
    const QImage light = iconImage(kept);
    // The result is not needed. This drawing gives the view a light picture to keep, so that the
    // dark comparison at the end can catch one that is out of date.
    iconImage(keptWithImage);
    EXPECT_EQ(iconImage(kept), light) << "drawn again the same";

    QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Dark));
    QCoreApplication::processEvents(); // the palette reaches the widgets
    // Views made under the dark palette have no older picture to keep, so they serve as the
    // reference. Differing from the light picture is not enough; the kept view must match a fresh
    // one exactly.
    AboutView freshDark{QImage()};
    const QImage dark = iconImage(kept);
    EXPECT_NE(dark, light);
    EXPECT_EQ(dark, iconImage(freshDark));
    AboutView freshDarkWithImage;
    EXPECT_EQ(iconImage(keptWithImage), iconImage(freshDarkWithImage));
    // The palette belongs to the whole application, so later tests would otherwise start dark.
    QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
}

TEST_F(AboutWindowTest, ALinkDimsWhilePressedAndOpensOnlyWhenReleasedOverIt)
{
    ToolRecorder recorder;
    // The open tool is answered by the recorder with a successful result, so its calls can be read
    // back.
    recorder.fake(Workspace::openTool(), ToolResult{true, 0, {}, {}});
    AboutView view;
    view.show();
    LinkButton* website = view.links().at(0);
    const QPoint inside = website->rect().center();

    EXPECT_DOUBLE_EQ(website->labelOpacity(), 1.0);
    QTest::mousePress(website, Qt::LeftButton, {}, inside);
    // The label goes from 1.0 to 0.7 while the button is down and back to 1.0 on release.
    EXPECT_DOUBLE_EQ(website->labelOpacity(), 0.7);
    QTest::mouseRelease(website, Qt::LeftButton, {}, inside);
    EXPECT_DOUBLE_EQ(website->labelOpacity(), 1.0);
    auto calls = recorder.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].program, u"/usr/bin/xdg-open"_s);
    EXPECT_TRUE(calls[0].detached);
    // The address is passed as one single argument in its fully encoded form.
    EXPECT_EQ(calls[0].arguments, QStringList{AboutLinks::websiteURL().toString(QUrl::FullyEncoded)});

    // Pressed, then dragged off and released elsewhere: nothing opens.
    LinkButton* privacy = view.links().at(1);
    QTest::mousePress(privacy, Qt::LeftButton, {}, privacy->rect().center());
    // The point lies 40 pixels beyond the right and bottom edges, clearly outside the link.
    const QPoint outside(privacy->width() + 40, privacy->height() + 40);
    // A move has no button of its own, but the left one is given as still held, as in a drag. The
    // event goes straight to the link, since a pressed widget keeps receiving the mouse outside
    // its bounds.
    QMouseEvent move(QEvent::MouseMove, outside, privacy->mapToGlobal(outside), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(privacy, &move);
    // Leaving the link already ends the dimming, before the button is released.
    EXPECT_DOUBLE_EQ(privacy->labelOpacity(), 1.0);
    QTest::mouseRelease(privacy, Qt::LeftButton, {}, outside);
    // The one call is still that of the website link above.
    EXPECT_EQ(recorder.calls().size(), 1u);
}

TEST_F(AboutWindowTest, ALinkWithoutAValidSecureAddressIsDisabled)
{
    ToolRecorder recorder;
    recorder.fake(Workspace::openTool(), ToolResult{true, 0, {}, {}});
    for (const char* address : {"http://example.com/", "not an address", "", "https://", "file:///etc/passwd",
                                "javascript:alert(1)"}) {
        SCOPED_TRACE(address);
        LinkButton link(u"Link"_s, QUrl(QString::fromUtf8(address)));
        link.show();
        EXPECT_FALSE(link.isEnabled());
        // The click is sent although the link is disabled, and the recorder must still be empty
        // after the loop.
        QTest::mouseClick(&link, Qt::LeftButton, {}, link.rect().center());
    }
    EXPECT_TRUE(recorder.calls().empty());
    // The counterpart to the loop: with https and a host the link is enabled, so the refusals
    // above are not simply the state of every link.
    LinkButton secure(u"Link"_s, QUrl(u"https://example.com/terms"_s));
    EXPECT_TRUE(secure.isEnabled());
}

// The test is parameterised and runs once for each appearance that the suite macro at the end
// supplies.
class AboutScreenshotTest : public AppearanceTest
{
};

TEST_P(AboutScreenshotTest, SavesTheWindow)
{
    // The controller belongs to its window.
    auto* controller = new AboutWindowController;
    QWidget* window = controller->window();
    controller->showWindow();
    // Pending events are handled first, so that the picture and the positions below come from a
    // window that is laid out.
    QCoreApplication::processEvents();
    saveSchemeScreenshot(renderedAtDoubleScale(window), u"about-window"_s);
    // Everything fits: the icon at the top and the abbreviation at the bottom are inside the window.
    auto* view = window->findChild<AboutView*>();
    ASSERT_TRUE(view);
    const QWidget* icon = view->findChild<QWidget*>(u"aboutIcon"_s);
    ASSERT_TRUE(icon);
    EXPECT_GE(icon->mapTo(window, QPoint(0, 0)).y(), 0);
    // The label's place is mapped to window coordinates, as its own geometry is relative to its
    // parent.
    const QRect bottom(view->abbreviationLabel()->mapTo(window, QPoint(0, 0)),
                       view->abbreviationLabel()->size());
    EXPECT_LE(bottom.bottom(), window->height());
    // A wrapped label needs the height that heightForWidth() gives for its present width. With
    // less, the last lines of the description would be cut off.
    EXPECT_GE(view->descriptionLabel()->height(),
              view->descriptionLabel()->heightForWidth(view->descriptionLabel()->width()));
    // Closing is the whole clean-up: the window is deleted once closed and takes the controller
    // with it, so neither is deleted here.
    window->close();
}

INSTANTIATE_APPEARANCE_TEST_SUITE_P(AboutScreenshotTest);

} // namespace
