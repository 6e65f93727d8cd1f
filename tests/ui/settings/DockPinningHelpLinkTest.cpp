/*
 * Checks when the link to the pinning help is offered, from two stored settings: whether desktop
 * entries are created and whether the help is hidden. A table of cases writes the settings before
 * the link is built, and a separate test changes them afterwards and calls refresh() to have the
 * link follow.
 */
#include "TestEnvironment.h"

#include "ui/settings/DockPinningHelpLink.h"

#include "platform/core/UserDefaults.h"
#include "platform/gui/DesktopDock.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// An empty optional leaves the key unwritten, which is a different case from a stored false.
struct LinkCase
{
    const char* name;
    std::optional<bool> createDesktopEntries;
    std::optional<bool> hideDockPinningHelp;
    bool offered;
};

class DockPinningHelpLinkTest : public ::testing::TestWithParam<LinkCase>
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

TEST_P(DockPinningHelpLinkTest, APaneShowsTheLinkOnlyWhileTheDesktopKeepsAppsAndHelpIsWanted)
{
    const LinkCase& c = GetParam();
    UserDefaults& defaults = UserDefaults::standard();
    // Tests whether the case has a value, not what it is, so a false is written too.
    if (c.createDesktopEntries)
        defaults.setBool(DesktopDock::CreateDesktopEntriesKey, *c.createDesktopEntries);
    if (c.hideDockPinningHelp)
        defaults.setBool(u"HideDockPinningHelp"_s, *c.hideDockPinningHelp);

    QWidget pane;
    auto* layout = new QVBoxLayout(&pane);
    auto* link = new DockPinningHelpLink(&pane);
    layout->addWidget(link);
    pane.show();
    EXPECT_EQ(link->text(), u"How to pin your apps to dock"_s);
    EXPECT_EQ(DockPinningHelpLink::shouldOffer(), c.offered);
    // Asked relative to the pane, so the answer is the link's own state and does not depend on the
    // pane being on screen.
    EXPECT_EQ(link->isVisibleTo(&pane), c.offered);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Settings, DockPinningHelpLinkTest,
                         ::testing::Values(LinkCase{"NothingSet", std::nullopt, std::nullopt, true},
                                           LinkCase{"EntriesOn", true, std::nullopt, true},
                                           LinkCase{"EntriesOff", false, std::nullopt, false},
                                           LinkCase{"HelpHidden", std::nullopt, true, false},
                                           LinkCase{"HelpShownExplicitly", true, false, true},
                                           LinkCase{"EntriesOffAndHelpHidden", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DockPinningHelpLinkRefreshTest, TheLinkGoesOnceTheUserAsksNotToSeeTheHelpAgain)
{
    TestEnvironment::resetHome();
    QWidget pane;
    auto* link = new DockPinningHelpLink(&pane);
    pane.show();
    EXPECT_TRUE(link->isVisible());
    UserDefaults::standard().setBool(u"HideDockPinningHelp"_s, true);
    link->refresh();
    EXPECT_FALSE(link->isVisible());
    UserDefaults::standard().setBool(DesktopDock::CreateDesktopEntriesKey, false);
    UserDefaults::standard().setBool(u"HideDockPinningHelp"_s, false);
    // Wanting the help again is not enough while desktop entries are off; the link returns only
    // when both settings allow it.
    link->refresh();
    EXPECT_FALSE(link->isVisible());
    UserDefaults::standard().setBool(DesktopDock::CreateDesktopEntriesKey, true);
    link->refresh();
    EXPECT_TRUE(link->isVisible());
}

} // namespace
