// The home window: one at a time, its sizes, any thread, and its way into the wizard.

#include "TestEnvironment.h"

#include "shell/ShellEntryPoints.h"
#include "shell/VKAppDelegate.h"
#include "ui/home/HomescreenIntegration.h"

#include "platform/core/Log.h"
#include "platform/gui/Appearance.h"
#include "ui/kit/PrimaryButton.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

class HomescreenWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    void TearDown() override
    {
        if (QWidget* window = HomescreenIntegration::homescreenWindow())
            window->close();
        QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
        ShellEntryPoints::shared() = {};
        // Windows closed here are deleted on the next turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(HomescreenWindowTest, OneWindowOfTheHomeSizesIsBroughtForward)
{
    LogCapture log;
    HomescreenIntegration::showHomescreenWindow();
    QPointer<QWidget> window = HomescreenIntegration::homescreenWindow();
    ASSERT_NE(window, nullptr);
    HomescreenIntegration::showHomescreenWindow();

    EXPECT_EQ(HomescreenIntegration::homescreenWindow(), window);
    int homeWindows = 0;
    for (QWidget* topLevel : QApplication::topLevelWidgets())
        homeWindows += topLevel->isVisible() && topLevel->windowTitle() == u"Tessavine X"_s;
    EXPECT_EQ(homeWindows, 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(750, 500));
    EXPECT_EQ(window->minimumSize(), QSize(750, 500));
    EXPECT_EQ(window->maximumSize(), QSize(1000, 700));
    EXPECT_TRUE(log.contains(u"⚠️ Found existing homescreen windows: 1"_s));
    EXPECT_EQ(log.printLines().filter(u"✅ Creating HomescreenHostingController..."_s).size(), 1);
}

TEST_F(HomescreenWindowTest, AClosedWindowIsNotReused)
{
    HomescreenIntegration::showHomescreenWindow();
    QPointer<QWidget> first = HomescreenIntegration::homescreenWindow();
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(HomescreenIntegration::homescreenWindow(), nullptr);

    HomescreenIntegration::showHomescreenWindow();
    ASSERT_NE(HomescreenIntegration::homescreenWindow(), nullptr);
    EXPECT_TRUE(HomescreenIntegration::homescreenWindow()->isVisible());
}

TEST_F(HomescreenWindowTest, FromAnotherThreadTheWindowOpensOnTheMainThread)
{
    LogCapture log;
    std::thread([] { HomescreenIntegration::showHomescreenWindow(); }).join();
    EXPECT_TRUE(
        log.contains(u"⚠️ showHomescreenWindow called on background thread, dispatching to main"_s));
    EXPECT_EQ(HomescreenIntegration::homescreenWindow(), nullptr);
    ASSERT_TRUE(
        TestEnvironment::processEventsUntil([] { return HomescreenIntegration::homescreenWindow(); }));
    EXPECT_EQ(HomescreenIntegration::homescreenWindow()->thread(), QCoreApplication::instance()->thread());
}

TEST_F(HomescreenWindowTest, CreateNewAppOpensTheWizardWhenThereIsOne)
{
    HomescreenIntegration::showHomescreenWindow();
    auto* create =
        HomescreenIntegration::homescreenWindow()->findChild<PrimaryButton*>(u"createNewAppButton"_s);
    ASSERT_NE(create, nullptr);

    LogCapture log;
    create->click();
    EXPECT_TRUE(log.contains(u"🔍 TESSAVINE: The creation wizard is not available in this build"_s));

    int wizards = 0;
    ShellEntryPoints::shared().showWizard = [&wizards] {
        ++wizards;
    };
    create->click();
    EXPECT_EQ(wizards, 1);
}

class HomescreenScreenshotTest : public HomescreenWindowTest,
                                 public ::testing::WithParamInterface<Appearance::Scheme>
{
};

TEST_P(HomescreenScreenshotTest, SavesAScreenshot)
{
    const Appearance::Scheme scheme = GetParam();
    QApplication::setPalette(Appearance::standardPalette(scheme));
    VKAppDelegate delegate; // its menus show in the window
    HomescreenIntegration::showHomescreenWindow();
    QWidget* window = HomescreenIntegration::homescreenWindow();
    QCoreApplication::processEvents();

    const QImage image = window->grab().toImage();
    const QString name = scheme == Appearance::Scheme::Dark ? u"dark"_s : u"light"_s;
    const QString path = TestEnvironment::screenshotFolder() + u"/home-placeholder-"_s + name + u".png"_s;
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    EXPECT_EQ(image.size(), QSize(750, 500));
    EXPECT_EQ(image.pixelColor(image.width() - 4, image.height() - 4),
              Appearance::standardPalette(scheme).color(QPalette::Window));
}

INSTANTIATE_TEST_SUITE_P(Appearances, HomescreenScreenshotTest,
                         ::testing::Values(Appearance::Scheme::Light, Appearance::Scheme::Dark),
                         [](const auto& info) {
                             return std::string(info.param == Appearance::Scheme::Dark ? "Dark" : "Light");
                         });

} // namespace
