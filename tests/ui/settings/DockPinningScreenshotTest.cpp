// Pictures of the pinning tutorial at the main moments of its demonstration, in the light
// and the dark appearance, saved to build/screenshots/ for people to look at.

#include "TestEnvironment.h"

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

class DockPinningScreenshotTest : public ::testing::TestWithParam<Appearance::Scheme>
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    void TearDown() override
    {
        QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
    }
};

// Drawn at twice the resolution, as on a high-density screen.
QImage picture(QWidget* widget)
{
    QImage image(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    widget->render(&image);
    return image;
}

TEST_P(DockPinningScreenshotTest, SavesTheSheetAtEachMomentOfTheDemonstration)
{
    const Appearance::Scheme scheme = GetParam();
    const QString appearance = scheme == Appearance::Scheme::Dark ? u"dark"_s : u"light"_s;
    QApplication::setPalette(Appearance::standardPalette(scheme));

    ManualTimers timers;
    DockPinningTutorialView sheet;
    sheet.show();
    QCoreApplication::processEvents();
    const Moment moments[] = {{"idle", 0ms}, {"menu", 3400ms}, {"highlighted", 4200ms}, {"pinned", 5500ms}};
    for (const Moment& moment : moments) {
        timers.advance(moment.at - timers.now());
        sheet.animationView()->finishAnimations();
        QCoreApplication::processEvents();
        const QImage image = picture(&sheet);
        const QString path = TestEnvironment::screenshotFolder() + u"/dock-pinning-tutorial-"_s +
                             QString::fromLatin1(moment.name) + u"-"_s + appearance + u".png"_s;
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }
    EXPECT_TRUE(sheet.animationView()->appIsPinned());
}

INSTANTIATE_TEST_SUITE_P(Appearances, DockPinningScreenshotTest,
                         ::testing::Values(Appearance::Scheme::Light, Appearance::Scheme::Dark),
                         [](const auto& info) {
                             return info.param == Appearance::Scheme::Dark ? std::string("Dark")
                                                                           : std::string("Light");
                         });

} // namespace
