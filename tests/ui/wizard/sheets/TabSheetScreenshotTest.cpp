// Saves pictures of the tab sheet (one tab, several with saved setups, a row being dragged,
// a hovered row), the three setup sheets (one with its message) and a walk through the
// wizard with its tab sheet, light and dark, to build/screenshots/ for people to look at.
#include "SheetsTestSupport.h"
#include "tests/ui/wizard/views/WizardViewsTestSupport.h"

#include "ui/wizard/sheets/CustomSetupSheets.h"
#include "ui/wizard/sheets/SaveQuickSetupSheet.h"
#include "ui/wizard/views/WizardSheet.h"

#include <QDialog>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

const QDateTime Created = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

// Each TEST_P runs once per appearance. The scheme's name is part of every file name, so one run's
// pictures do not overwrite another's.
class TabSheetScreenshotTest : public AppearanceTest
{
protected:
    void SetUp() override
    {
        AppearanceTest::SetUp();
        // QImage::save() does not create missing folders, so the folder has to exist before the
        // first picture.
        QDir().mkpath(TestEnvironment::screenshotFolder());
    }
    void TearDown() override
    {
        // Windows left open by a test are closed and their events handled before the base class
        // ends the appearance.
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
        settle();
        AppearanceTest::TearDown();
    }

    // Settles first so that pending layout and painting are in the picture. A failed assertion
    // leaves only this helper: the test is marked as failed but goes on to its next picture.
    void save(QWidget* widget, const QString& state) const
    {
        settle();
        const QImage image = widget->grab().toImage();
        ASSERT_FALSE(image.isNull());
        const QString file =
            TestEnvironment::screenshotFolder() + u"/tabsheet-"_s + state + u"-"_s + schemeName() + u".png"_s;
        ASSERT_TRUE(image.save(file)) << file.toStdString();
    }

    static void scrollToBottom(WizardTabConfigurationSheet& sheet)
    {
        // The bar's maximum is known only after layout, so reading it earlier could stop short of
        // the bottom.
        settle();
        QScrollBar* bar = sheet.scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
    }

    // The samples cover different row shapes: many addresses, two, a single one with no
    // description, and texts too long for their row.
    static void storeSetups(AppCreationWizardStore& store)
    {
        store.setCustomQuickSetups(
            {{QUuid::createUuid(),
              u"Morning News"_s,
              u"Papers and feeds"_s,
              {u"https://www.news.example"_s, u"https://paper.example/today"_s, u"feeds.example"_s,
               u"radio.example"_s, u"https://weather.example"_s},
              Created,
              std::nullopt},
             {QUuid::createUuid(),
              u"Office"_s,
              u"Mail and calendar"_s,
              {u"https://mail.example.com"_s, u"https://calendar.example.com"_s},
              Created,
              std::nullopt},
             {QUuid::createUuid(), u"Docs"_s, QString(), {u"docs.example"_s}, Created, std::nullopt},
             // Long texts, cut with an ellipsis where they do not fit.
             {QUuid::createUuid(),
              u"Everything the research group reads before the weekly planning meeting"_s,
              u"Journals, preprint servers, the shared reading list and the group's notes, in that order"_s,
              {u"https://journals.research-library.university.example/current-issues"_s},
              Created,
              std::nullopt}});
    }
};

TEST_P(TabSheetScreenshotTest, TabSheetStates)
{
    auto view = shownWizard();
    AppCreationWizardStore& store = view->store();
    fillBasics(*view, u"https://mail.example.com"_s, u"Mail Box"_s);
    store.setIsTabbedApp(true);

    // The store's flag opens and closes the sheet; the dialog can be fetched right after it is
    // set.
    store.setShowingTabConfiguration(true);
    QDialog* dialog = view->tabConfigurationSheet()->dialog();
    ASSERT_NE(dialog, nullptr);
    auto* sheet = dialog->findChild<WizardTabConfigurationSheet*>();
    save(dialog, u"one-tab"_s);
    scrollToBottom(*sheet);
    save(dialog, u"one-tab-setups-empty"_s);
    store.setShowingTabConfiguration(false);
    settle();

    // One of the four tabs is left without an address so that the picture also shows an empty row.
    setTabURLs(store, {u"https://mail.example.com"_s, u"https://calendar.example.com"_s, QString(),
                       u"https://www.news.example/today"_s});
    storeSetups(store);
    store.setShowingTabConfiguration(true);
    // The dialog and the sheet are fetched again, since the earlier pointers belong to the opening
    // that has just been closed.
    dialog = view->tabConfigurationSheet()->dialog();
    sheet = dialog->findChild<WizardTabConfigurationSheet*>();
    save(dialog, u"several"_s);
    // Scrolls until the last option is in view with a vertical margin of 24 pixels.
    sheet->scrollArea()->ensureWidgetVisible(sheet->quickSetupOptions().last(), 0, 24);
    save(dialog, u"several-quick-setup"_s);
    // Back to the top, where the tab rows used for the hover and drag pictures are.
    sheet->scrollArea()->verticalScrollBar()->setValue(0);

    DraggableTabRow* hovered = tabRow(*sheet, 1);
    sendEnter(hovered);
    // Run to its end so the picture shows the full hover look and not a step on the way.
    finish(hovered->hoverAnimation());
    save(dialog, u"row-hovered"_s);
    sendLeave(hovered);
    finish(hovered->hoverAnimation());

    DraggableTabRow* dragged = tabRow(*sheet, 0);
    PointerDrag drag(dragged->handle(), handleCentre(*dragged));
    // Moves on both axes, and the picture is taken before the release while the row is off its
    // slot. 85 points are just over one place, so letting go moves the tab down by one.
    drag.dragBy({12, 85});
    finish(dragged->dragAnimation());
    save(dialog, u"mid-drag"_s);
    drag.release();
    settle();
    finish(dragged->returnAnimation());
    // Both animations are finished so that the next picture shows no row still gliding or scaled.
    finish(dragged->dragAnimation());

    scrollToBottom(*sheet);
    CustomSetupRowInline* setupRow = sheet->setupRows().first();
    sendEnter(setupRow);
    finish(setupRow->hoverAnimation());
    save(dialog, u"setups-row-hovered"_s);
    sendLeave(setupRow);

    setTabURLs(store, {});
    sheet->scrollArea()->verticalScrollBar()->setValue(0);
    save(dialog, u"no-tabs"_s);
}

TEST_P(TabSheetScreenshotTest, SetupSheets)
{
    AppCreationWizardStore store;
    setTabURLs(store, {u"https://mail.example.com"_s, QString(), u"https://www.news.example/today"_s});
    storeSetups(store);
    QDialog tabDialog;
    // Owned by the dialog through its parent argument. The dialog is declared after the store, so
    // it and the sheet are gone before the store they use.
    auto* sheet = new WizardTabConfigurationSheet(
        store, [&tabDialog] { tabDialog.accept(); }, &tabDialog);
    tabDialog.show();
    settle();

    click(sheet->createNewButton());
    QDialog* create = sheet->createSetupSheet()->dialog();
    ASSERT_NE(create, nullptr);
    save(create, u"create"_s);
    auto* createSheet = create->findChild<CreateCustomSetupSheet*>();
    typeOver(createSheet->nameField(), u"Reading"_s);
    click(createSheet->addURLButton());
    // The setup has a name, but the address added as the second field, index 1, holds only blanks.
    // The sheet is still open after save() and is pictured with its message.
    typeOver(createSheet->urlField(1), u"   "_s);
    createSheet->save();
    save(create, u"create-message"_s);
    // Escape closes this sheet before the next one is opened from the same tab sheet.
    QTest::keyClick(create, Qt::Key_Escape);
    settle();

    sheet->setSetupToEdit(store.customQuickSetups().first());
    QDialog* edit = sheet->editSetupSheet()->dialog();
    ASSERT_NE(edit, nullptr);
    save(edit, u"edit"_s);
    QTest::keyClick(edit, Qt::Key_Escape);
    settle();

    sheet->setShowingSaveSetup(true);
    QDialog* saveSheet = sheet->saveSetupSheet()->dialog();
    ASSERT_NE(saveSheet, nullptr);
    save(saveSheet, u"save"_s);
}

// Walks from the first step to the review, with one numbered picture per step. The picture of the
// tab sheet reuses the number of the settings step it was opened from.
TEST_P(TabSheetScreenshotTest, WholeWizardWithTabs)
{
    auto view = shownWizard();
    AppCreationWizardStore& store = view->store();
    fillBasics(*view, u"https://mail.example.com"_s, u"Mail Box"_s);
    store.setIsTabbedApp(true);
    int shot = 0;
    while (true) {
        // The slide between two steps has to end first, or the picture would show both halfway.
        finishSlide(*view);
        save(view.get(), u"wizard-%1"_s.arg(++shot));
        if (store.currentStep() == WizardStep::settings) {
            store.setShowingTabConfiguration(true);
            QDialog* dialog = view->tabConfigurationSheet()->dialog();
            ASSERT_NE(dialog, nullptr);
            auto* sheet = dialog->findChild<WizardTabConfigurationSheet*>();
            click(sheet->quickSetupOptions().at(0)->addButton());
            save(dialog, u"wizard-%1-tabs"_s.arg(shot));
            click(sheet->doneButton());
            settle();
        }
        // Checked after the picture but before the click: the review is still saved, and its
        // primary button is not pressed, so no app is created. This is the only way out of the
        // loop, so the basics filled in above must be enough for each earlier step to move on.
        if (store.currentStep() == WizardStep::review)
            break;
        click(primaryButton(*view));
    }
}

INSTANTIATE_APPEARANCE_TEST_SUITE_P(TabSheetScreenshotTest);

} // namespace
