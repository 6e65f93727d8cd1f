/*
 * Drives the icon style popover with clicks, key presses and panel colours, then checks what
 * reaches the user defaults, the controls and the owner's handlers. The tests start from open(),
 * which puts a controller in a popover and installs handlers that count changes and closes. Shape
 * and colour are read back from the standard user defaults, so a test sees what the owner would
 * read when it is told of a change. The colour panel is a single shared object, so which
 * controller hears it depends on which one showed it last. Popovers delete themselves some time
 * after closing, which is why tests hold them through QPointer.
 */
#include "ClassicTestSupport.h"

#include "ui/classic/ClassicPopover.h"
#include "ui/classic/IconComposition.h"
#include "ui/classic/IconEditorController.h"
#include "ui/classic/VKCheckBoxButton.h"
#include "ui/classic/VKRoundedBox.h"

#include "platform/core/UserDefaults.h"
#include "platform/gui/ColorPanel.h"
#include "platform/gui/UserDefaultsColor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An empty result means the key is absent, which is a different state from a stored white: the
// opening test expects another swatch for each.
std::optional<QColor> storedColour()
{
    return UserDefaultsColor::colorForKey(UserDefaults::standard(), IconComposition::ColorKey);
}

qint64 storedShape()
{
    return UserDefaults::standard().integerForKey(IconComposition::ShapeKey);
}

// Sends a press with no release, so a button under it does not click. The event is delivered
// before the call returns, and it carries a global position beside the local one, so code that
// watches the whole application can tell which window was hit.
void press(QWidget* widget, QPoint local)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(local), widget->mapToGlobal(QPointF(local)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// An owner window with the toggle that opens the popover, as the editor and the bulk rows
// have; the owner presents, sets the check boxes, then the handlers.
class IconEditorControllerTest : public ::testing::Test
{
protected:
    // The toggle is a child of m_owner, which deletes it; m_toggle is just a borrowed pointer.
    void SetUp() override
    {
        TestEnvironment::resetHome();
        m_owner.setGeometry(50, 50, 500, 400);
        m_toggle = new QPushButton(u"Icon"_s, &m_owner);
        m_toggle->setGeometry(20, 20, 60, 24);
        m_owner.show();
    }

    // Follows the owner's order: present, set the check boxes, then add the handlers. With the
    // handlers last, nothing done while opening is counted, which is what lets the opening test
    // expect zero changes. White listing starts on, so a first click on it turns it off. m_popover
    // moves to the new popover on each call.
    IconEditorController* open()
    {
        auto* editor = new IconEditorController;
        m_popover = new ClassicPopover(editor);
        m_popover->setToggle(m_toggle);
        m_popover->showRelativeToRect(m_toggle->rect(), m_toggle, ClassicPopover::RectEdge::MinY);
        editor->whiteListing()->setState(VKCheckBoxButton::OnState);
        editor->setEditorChangesHandler([this] { ++m_changes; });
        editor->setEditorCloseHandler([this] { ++m_closes; });
        return editor;
    }

    // Order is default, round, rounded rectangle, matching shapes 0, 1 and 2. isVisibleTo() asks
    // whether a highlight would show if the editor did, so the answer does not depend on the
    // popover being on screen.
    static std::array<bool, 3> highlights(const IconEditorController* editor)
    {
        return {editor->defaultSelectionBackground()->isVisibleTo(editor),
                editor->roundSelectionBackground()->isVisibleTo(editor),
                editor->roundedRectSelectionBackground()->isVisibleTo(editor)};
    }

    // Same order as highlights(); a shape's check box reads 1 when it is the chosen one and 0
    // otherwise.
    static std::array<int, 3> marks(const IconEditorController* editor)
    {
        return {editor->defaultCheckboxButton()->state(), editor->roundCheckboxButton()->state(),
                editor->roundedRectangleCheckboxButton()->state()};
    }

    QWidget m_owner;
    QPushButton* m_toggle = nullptr;
    // Becomes null by itself once the closed popover is deleted, so tests can check it before
    // using it and can also see that the deletion took place.
    QPointer<ClassicPopover> m_popover;
    int m_changes = 0;
    int m_closes = 0;
};

TEST_F(IconEditorControllerTest, OpeningShowsTheStoredColourAndStartsFromTheDefaultShape)
{
    // The swatch and the selected flag are separate expectations: stored white counts as no colour
    // and gives a transparent swatch, while a missing key gives a white one. Both leave the colour
    // unselected.
    struct Case
    {
        const char* what;
        std::optional<QColor> stored;
        QColor swatch;
        bool colorSelected;
    };
    const QList<Case> cases{
        {"red", QColor(Qt::red), QColor(Qt::red), true},
        {"white", QColor(Qt::white), QColor(Qt::transparent), false},
        {"nothing", std::nullopt, QColor(Qt::white), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stored)
            UserDefaultsColor::setColor(UserDefaults::standard(), *c.stored, IconComposition::ColorKey);
        else
            UserDefaultsColor::removeColorForKey(UserDefaults::standard(), IconComposition::ColorKey);
        // Starting from shape 1 gives the later check for 0 its meaning: the value can be 0 just
        // because opening wrote it.
        UserDefaults::standard().setInteger(IconComposition::ShapeKey, 1);

        IconEditorController* editor = open();
        EXPECT_EQ(editor->swatchBackground(), c.swatch);
        EXPECT_EQ(editor->colorSelected(), c.colorSelected);
        EXPECT_EQ(storedShape(), 0) << "each opening starts from the picture as it is";
        EXPECT_EQ(marks(editor), (std::array<int, 3>{1, 0, 0}));
        EXPECT_EQ(highlights(editor), (std::array<bool, 3>{true, false, false}));
        EXPECT_EQ(m_changes, 0) << "the owner's icon stays as it was";
        m_popover->close();
    }
    // One close for each of the three cases; the handlers of all three controllers raise the same
    // counter.
    EXPECT_EQ(m_closes, 3);
}

TEST_F(IconEditorControllerTest, ShapesAndOptionsTellTheOwnerAfterEachChange)
{
    IconEditorController* editor = open();
    std::vector<qint64> shapesSeenByOwner;
    // Replaces the handler from open() but still raises m_changes, so the option clicks further
    // down can go on counting. Reading the stored shape inside the handler records what an owner
    // would find at that very moment.
    editor->setEditorChangesHandler([&] {
        ++m_changes;
        shapesSeenByOwner.push_back(storedShape());
    });
    struct Case
    {
        QAbstractButton* control;
        qint64 shape;
        std::array<int, 3> marks;
        std::array<bool, 3> highlights;
    };
    // Picture buttons and check boxes are mixed to show that both kinds of control lead to the
    // same stored shape, mark and highlight. The default comes third, so it is reached from
    // another shape and left again.
    const QList<Case> cases{
        {editor->roundButton(), 1, {0, 1, 0}, {false, true, false}},
        {editor->roundedRectangleCheckboxButton(), 2, {0, 0, 1}, {false, false, true}},
        {editor->defaultButton(), 0, {1, 0, 0}, {true, false, false}},
        {editor->roundCheckboxButton(), 1, {0, 1, 0}, {false, true, false}},
    };
    for (const Case& c : cases) {
        c.control->click();
        EXPECT_EQ(storedShape(), c.shape);
        EXPECT_EQ(marks(editor), c.marks) << c.shape;
        EXPECT_EQ(highlights(editor), c.highlights) << c.shape;
    }
    EXPECT_EQ(shapesSeenByOwner, (std::vector<qint64>{1, 2, 0, 1}))
        << "the shape is stored before the owner hears";

    // Shapes run from 0 to 2 and no control produces 3, so it is written straight to the defaults
    // and the highlights are refreshed by hand.
    UserDefaults::standard().setInteger(IconComposition::ShapeKey, 3);
    editor->updateSelectionBackground();
    EXPECT_EQ(highlights(editor), (std::array<bool, 3>{true, false, false}))
        << "unknown shapes show the default";

    const int before = m_changes;
    // The four options are counted from a fresh base because the shape clicks have already raised
    // the counter. One click on each must add exactly four.
    for (QAbstractButton* option : std::initializer_list<QAbstractButton*>{
             editor->whiteListing(), editor->incognito(), editor->registerAsBrowser(), editor->tabbed()})
        option->click();
    EXPECT_EQ(m_changes, before + 4);
    EXPECT_EQ(editor->whiteListing()->state(), 0) << "the owner set it on; the click turned it off";
    EXPECT_EQ(editor->tabbed()->state(), 1);
}

TEST_F(IconEditorControllerTest, TheColourPanelReportsEveryChangeAndAClickInItKeepsThePopoverOpen)
{
    IconEditorController* editor = open();
    editor->selectColorButton()->click();
    ColorPanel& panel = ColorPanel::shared();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.isContinuous());
    EXPECT_EQ(editor->colorPanel(), &panel);

    // Dragging: every intermediate colour reaches the owner.
    for (int red = 100; red <= 140; red += 20)
        panel.userChangedColor(QColor(red, 20, 30));
    // The loop sends red values 100, 120 and 140, so three changes arrive and the last colour is
    // the one stored.
    EXPECT_EQ(m_changes, 3);
    EXPECT_EQ(storedColour(), QColor(140, 20, 30));
    EXPECT_EQ(editor->swatchBackground(), QColor(140, 20, 30));
    EXPECT_TRUE(editor->colorSelected());

    // Work in the panel's window does not close the popover.
    QWidget panelWindow;
    // A plain top-level window apart from the owner's plays the panel's part for the press below.
    panelWindow.setGeometry(600, 50, 200, 200);
    panelWindow.show();
    press(&panelWindow, QPoint(10, 10));
    EXPECT_TRUE(m_popover && m_popover->isVisible());
    panel.userChangedColor(Qt::white);
    EXPECT_EQ(m_changes, 4);
    EXPECT_EQ(storedColour(), QColor(Qt::white));
    EXPECT_EQ(editor->swatchBackground(), QColor(Qt::transparent)) << "white shows as no colour";

    editor->clearButton()->click();
    EXPECT_EQ(m_changes, 5);
    EXPECT_FALSE(editor->colorSelected());
    EXPECT_EQ(storedColour(), QColor(Qt::white)) << "the key stays, holding white";

    // A click elsewhere in the owner's window closes it; later changes reach no one.
    press(&m_owner, QPoint(400, 350));
    EXPECT_FALSE(m_popover && m_popover->isVisible());
    EXPECT_EQ(m_closes, 1);
    // Closing leaves the deletion to a deferred event. Sending those events now makes the pointer
    // null without running a full event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_popover.isNull());
    // The panel outlives the popover and can still change colour; neither the counter nor the
    // stored white may move.
    panel.userChangedColor(Qt::green);
    EXPECT_EQ(m_changes, 5);
    EXPECT_EQ(storedColour(), QColor(Qt::white));
}

TEST_F(IconEditorControllerTest, ChangesGoOnlyToThePopoverThatLastOpenedThePanel)
{
    IconEditorController* first = open();
    first->showColorPanel();
    QPointer<ClassicPopover> firstPopover = m_popover;

    int secondChanges = 0;
    auto* second = new IconEditorController;
    auto* secondPopover = new ClassicPopover(second);
    // This popover is given no toggle and its controller has its own counter, so a change that
    // reached the wrong controller would show in m_changes.
    secondPopover->showRelativeToRect(m_toggle->rect(), m_toggle, ClassicPopover::RectEdge::MinY);
    second->setEditorChangesHandler([&] { ++secondChanges; });
    second->showColorPanel();

    ColorPanel::shared().userChangedColor(Qt::blue);
    EXPECT_EQ(m_changes, 0);
    EXPECT_EQ(secondChanges, 1);

    // After hiding, the panel reports to no one: the first controller does not get its place back.
    second->hideColorPanel();
    ColorPanel::shared().userChangedColor(Qt::red);
    EXPECT_EQ(secondChanges, 1);
    secondPopover->close();
    firstPopover->close();
}

TEST_F(IconEditorControllerTest, EscapeAndTheTogglesOwnClickBehaveAsExpected)
{
    open();
    // Just a press arrives here, so the toggle does not click and the popover must leave the
    // closing to it.
    press(m_toggle, QPoint(5, 5));
    EXPECT_TRUE(m_popover && m_popover->isVisible()) << "the toggle closes it itself";
    m_popover->close();
    EXPECT_EQ(m_closes, 1);

    open();
    QTest::keyClick(m_popover, Qt::Key_Escape);
    EXPECT_FALSE(m_popover && m_popover->isVisible());
    EXPECT_EQ(m_closes, 2);

    open();
    // The controller is still alive and can still show the panel, but its view is hidden, so the
    // colour that follows must not reach the handler.
    m_popover->content()->hide(); // not in a window any more
    const int before = m_changes;
    auto* editor = static_cast<IconEditorController*>(m_popover->content());
    editor->showColorPanel();
    ColorPanel::shared().userChangedColor(Qt::cyan);
    EXPECT_EQ(m_changes, before) << "ignored once the view has left its window";
    m_popover->close();
}

} // namespace
