/*
 * Checks the one colour panel the program shares, first without a presenter and then with one that
 * logs its calls. The panel keeps its colour and visibility itself and signals a colour only when
 * the user picked it. As it outlives each test, connections and presenters that refer to local
 * variables must end with the test.
 */
#include "platform/gui/ColorPanel.h"

#include <QList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Without a window behind it, the panel keeps its colour and visibility and reports only
// the changes the user makes.
TEST(ColorPanelTest, ReportsTheUsersChangesButNotTheProgramsOwn)
{
    ColorPanel& panel = ColorPanel::shared();
    EXPECT_EQ(&panel, &ColorPanel::shared());
    // Serves as the context of both connections: when it is destroyed at the end of the test, Qt
    // drops them, and the lambdas no longer reach the local lists.
    QObject receiver;
    QList<QColor> changes;
    QList<bool> visibility;
    QObject::connect(&panel, &ColorPanel::colorChanged, &receiver,
                     [&](const QColor& color) { changes << color; });
    QObject::connect(&panel, &ColorPanel::visibilityChanged, &receiver,
                     [&](bool visible) { visibility << visible; });

    panel.setColor(Qt::red);
    EXPECT_EQ(panel.color(), QColor(Qt::red));
    EXPECT_EQ(changes.size(), 0);

    panel.makeKeyAndOrderFront();
    EXPECT_TRUE(panel.isVisible());
    panel.userChangedColor(Qt::blue);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first(), QColor(Qt::blue));
    EXPECT_EQ(panel.color(), QColor(Qt::blue));

    panel.close();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(visibility, (QList<bool>{true, false}));
    EXPECT_EQ(panel.color(), QColor(Qt::blue)) << "a closed panel keeps its colour";
}

TEST(ColorPanelTest, ThePresenterShowsSetsAndClosesTheWindow)
{
    QStringList calls;
    ColorPanel::setPresenter({
        [&](const QColor& color) { calls << u"show "_s + color.name(); },
        [&](const QColor& color) { calls << u"set "_s + color.name(); },
        [&] { calls << u"close"_s; },
    });
    ColorPanel& panel = ColorPanel::shared();
    // Reaches the presenter even before the panel is shown, so the set call comes first in the
    // log.
    panel.setColor(QColor(0x11, 0x22, 0x33));
    panel.makeKeyAndOrderFront();
    // This and the close() after it together give the presenter a single close call.
    panel.userClosed();
    EXPECT_FALSE(panel.isVisible());
    panel.close();
    ColorPanel::setPresenter({});
    EXPECT_EQ(calls, (QStringList{u"set #112233"_s, u"show #112233"_s, u"close"_s}));
}

} // namespace
