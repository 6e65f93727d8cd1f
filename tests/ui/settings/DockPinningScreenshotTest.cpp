// Pictures of the pinning tutorial at the main moments of its demonstration, in the light
// and the dark appearance, saved to build/screenshots/ for people to look at.

#include "TestEnvironment.h"
#include "tests/ui/kit/KitTestSupport.h"

#include "ui/settings/DockPinningAnimationView.h"
#include "ui/settings/DockPinningTutorialView.h"

#include "platform/core/OneShotTimer.h"
#include "platform/gui/Appearance.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

struct Moment
{
    const char* name;
    std::chrono::milliseconds at; // since the sheet came on screen
};

class DockPinningScreenshotTest : public AppearanceTest
{
};

TEST_P(DockPinningScreenshotTest, SavesTheSheetAtEachMomentOfTheDemonstration)
{
    ManualTimers timers;
    DockPinningTutorialView sheet;
    sheet.show();
    QCoreApplication::processEvents();
    const Moment moments[] = {{"idle", 0ms}, {"menu", 3400ms}, {"highlighted", 4200ms}, {"pinned", 5500ms}};
    for (const Moment& moment : moments) {
        timers.advance(moment.at - timers.now());
        sheet.animationView()->finishAnimations();
        QCoreApplication::processEvents();
        saveSchemeScreenshot(renderedAtDoubleScale(&sheet),
                             u"dock-pinning-tutorial-"_s + QString::fromLatin1(moment.name));
    }
    EXPECT_TRUE(sheet.animationView()->appIsPinned());
}

INSTANTIATE_APPEARANCE_TEST_SUITE_P(DockPinningScreenshotTest);

} // namespace
