/*
 * Checks the tutorial sheet: its texts and layout, how it ends, and what it leaves in the user
 * defaults. Layout tests build the view directly, while the tests of its ending go through
 * presentSheet(), which puts the view in a dialog and reports the end through a callback. Each way
 * of ending must report exactly once and let the dialog be deleted by the event loop. Only "Don't
 * Show Again" may write, and only the one key.
 */
#include "QtPrinters.h"
#include "TestEnvironment.h"

#include "ui/kit/SystemStyleButton.h"
#include "ui/settings/DockPinningAnimationView.h"
#include "ui/settings/DockPinningTutorialView.h"
#include "ui/settings/TutorialStep.h"

#include "platform/core/OneShotTimer.h"
#include "platform/core/UserDefaults.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString HideKey = u"HideDockPinningHelp"_s;

// While the manual clock exists, the demonstration inside the view waits for it. No test here
// moves it, so the picture stays at its start.
class DockPinningTutorialTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }

    ManualTimers m_timers;
};

TEST_F(DockPinningTutorialTest, ShowsItsTextsExactly)
{
    DockPinningTutorialView view;
    view.show();
    EXPECT_EQ(view.size(), QSize(500, 450));
    EXPECT_EQ(view.titleLabel()->text(), u"Pin Your Tessavine Apps to Dock"_s);
    EXPECT_EQ(view.subtitleLabel()->text(),
              u"Learn how to easily access your Tessavine apps from the dock"_s);
    EXPECT_EQ(view.dontShowAgainButton()->text(), u"Don't Show Again"_s);
    EXPECT_EQ(view.gotItButton()->text(), u"Got It"_s);
    // The button that ends the tutorial is the prominent one, white on the accent colour.
    EXPECT_EQ(view.gotItButton()->style(), SystemStyleButton::Style::borderedProminent);
    EXPECT_TRUE(view.gotItButton()->isEnabled());
    EXPECT_EQ(view.gotItButton()->labelColor(), QColor(Qt::white));

    const struct
    {
        int number;
        QString title;
        QString description;
    } expected[] = {
        {1, u"Launch Your Tessavine App"_s,
         u"Open any app you created with Tessavine from your Applications folder"_s},
        {2, u"Right-Click the App Icon"_s,
         u"In the dock or taskbar, right-click your Tessavine app's icon"_s},
        {3, u"Select 'Pin' or 'Add to Favorites'"_s,
         u"From the context menu, choose the item that keeps the app there, such as 'Pin to Dash', "
         "'Pin to Task Manager' or 'Add to Favorites'"_s},
    };
    const QList<TutorialStep*> steps = view.stepRows();
    // Fatal, because the rows are indexed up to 2 below.
    ASSERT_EQ(steps.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i]->number(), expected[i].number);
        EXPECT_EQ(steps[i]->title(), expected[i].title);
        EXPECT_EQ(steps[i]->description(), expected[i].description);
        EXPECT_TRUE(steps[i]->descriptionLabel()->wordWrap());
        if (i > 0) {
            EXPECT_GT(steps[i]->y(), steps[i - 1]->y());
        }
    }
    // Plain apostrophes.
    EXPECT_EQ(steps[2]->title().count(u'\''), 4);
    EXPECT_FALSE(steps[1]->description().contains(QChar(0x2019)));

    // The picture sits between the steps and the buttons, at most 120 high.
    DockPinningAnimationView* picture = view.animationView();
    EXPECT_LE(picture->height(), 120);
    EXPECT_GT(picture->y(), steps[2]->geometry().bottom());
    EXPECT_LT(picture->geometry().bottom(), view.gotItButton()->mapTo(&view, QPoint(0, 0)).y());
    // "Don't Show Again" at the leading edge, "Got It" at the trailing one.
    EXPECT_LT(view.dontShowAgainButton()->mapTo(&view, QPoint(0, 0)).x(), 100);
    // In a sheet 500 wide, the right edge of "Got It" lies in the last 100 points, as the left
    // edge of the other button lies in the first 100.
    EXPECT_GT(view.gotItButton()->mapTo(&view, QPoint(view.gotItButton()->width(), 0)).x(), 400);
}

// The stored value is tried both absent and already true, so a button that clears or rewrites the
// setting wrongly shows up.
struct ButtonCase
{
    const char* name;
    bool keyAlreadyYes;
    bool dontShowAgain;
    bool storedAfter;
};

class DockPinningTutorialButtonTest : public ::testing::TestWithParam<ButtonCase>
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

TEST_P(DockPinningTutorialButtonTest, ClosesTheSheetOnceAndStoresOnlyWhenAsked)
{
    const ButtonCase& c = GetParam();
    UserDefaults& defaults = UserDefaults::standard();
    if (c.keyAlreadyYes)
        defaults.setBool(HideKey, true);

    QWidget home;
    home.resize(800, 600);
    home.show();
    int ended = 0;
    // A guarded pointer, because the dialog is deleted after it ends and the test has to see that
    // happen.
    QPointer<QDialog> sheet = DockPinningTutorialView::presentSheet(&home, [&ended] { ++ended; });
    ASSERT_TRUE(sheet);
    auto* view = sheet->findChild<DockPinningTutorialView*>();
    ASSERT_TRUE(view);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // Must be connected before the click, since a signal sent earlier would not be counted.
    QSignalSpy finished(sheet.data(), &QDialog::finished);

    QAbstractButton* button = c.dontShowAgain ? view->dontShowAgainButton() : view->gotItButton();
    QTest::mouseClick(button, Qt::LeftButton);

    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(ended, 1);
    // The deletion comes through the event loop, so it is waited for. The count of endings is
    // checked again at the end of the test, to catch a second call made during the deletion.
    EXPECT_TRUE(TestEnvironment::processEventsUntil([&sheet] { return sheet.isNull(); }));
    if (c.storedAfter) {
        EXPECT_TRUE(defaults.boolForKey(HideKey));
        // Looks at the stored value itself, which must be a real boolean and not a number or text
        // that merely reads as true.
        const QVariant stored = defaults.persistentDomain().value(HideKey);
        EXPECT_EQ(stored.typeId(), QMetaType::Bool);
        defaults.reload();
        EXPECT_TRUE(defaults.boolForKey(HideKey));
    } else {
        // The key must be absent altogether; a stored false would also count as a write.
        EXPECT_FALSE(defaults.persistentDomain().contains(HideKey));
    }
    // Nothing else is written.
    const QStringList keys = defaults.persistentDomain().keys();
    EXPECT_TRUE(keys.isEmpty() || keys == QStringList{HideKey}) << keys.join(u", "_s).toStdString();
    EXPECT_EQ(ended, 1);
}

// In "GotItWhileHidden" the value is true afterwards although the button stores nothing: it was
// there before and must survive.
INSTANTIATE_TEST_SUITE_P(Buttons, DockPinningTutorialButtonTest,
                         ::testing::Values(ButtonCase{"GotIt", false, false, false},
                                           ButtonCase{"DontShowAgain", false, true, true},
                                           ButtonCase{"GotItWhileHidden", true, false, true},
                                           ButtonCase{"DontShowAgainWhileHidden", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DockPinningTutorialTest, EscapeEndsTheSheetOnceAndStoresNothing)
{
    QWidget home;
    home.show();
    int ended = 0;
    QPointer<QDialog> sheet = DockPinningTutorialView::presentSheet(&home, [&ended] { ++ended; });
    ASSERT_TRUE(sheet);
    // QDialog turns Escape into a rejection, so this ending passes neither button and must still
    // call the callback.
    QTest::keyClick(sheet.data(), Qt::Key_Escape);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(TestEnvironment::processEventsUntil([&sheet] { return sheet.isNull(); }));
    EXPECT_FALSE(UserDefaults::standard().persistentDomain().contains(HideKey));
    EXPECT_EQ(ended, 1);
}

TEST_F(DockPinningTutorialTest, DescriptionsWrapInsideTheSheetInsteadOfBeingCut)
{
    DockPinningTutorialView view;
    view.show();
    // Lets the layout settle, so the positions and heights read below are final.
    QCoreApplication::processEvents();
    for (TutorialStep* step : view.stepRows()) {
        SCOPED_TRACE(step->number());
        QLabel* description = step->descriptionLabel();
        const QRect inView(description->mapTo(&view, QPoint(0, 0)), description->size());
        // The text column begins behind the sheet's padding, the number badge and the gap after
        // it.
        EXPECT_GE(inView.left(),
                  DockPinningTutorialView::Padding + TutorialStep::BadgeSide + TutorialStep::Spacing);
        EXPECT_LE(inView.right(), view.width() - DockPinningTutorialView::Padding);
        // heightForWidth() gives the height the wrapped text needs at this width; a smaller label
        // would cut off its last lines.
        EXPECT_GE(description->height(), description->heightForWidth(description->width()));
    }

    // A description far longer than a line takes as many lines as it needs.
    TutorialStep longStep(
        4, u"A step"_s,
        u"A description long enough to need several lines in a sheet five hundred points wide, "
        "so that it must wrap instead of running past the edge or being cut off at the end of "
        "its first line, whatever the font."_s);
    // The same width a row has inside the sheet, 500 less the padding on both sides.
    longStep.setFixedWidth(view.width() - 2 * DockPinningTutorialView::Padding);
    longStep.show();
    QCoreApplication::processEvents();
    QLabel* description = longStep.descriptionLabel();
    // At least three lines high, which shows that the text really wraps; the next check shows that
    // none of it is cut.
    EXPECT_GE(description->height(), 3 * description->fontMetrics().height());
    EXPECT_GE(description->height(), description->heightForWidth(description->width()));
    EXPECT_LE(description->geometry().right(), longStep.width());
}

} // namespace
