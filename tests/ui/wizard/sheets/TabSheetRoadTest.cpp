// A tabbed app made through the whole wizard, its tabs set in the tab sheet: a built-in set
// added and rows dragged into a new order; the app's configuration and launcher are read
// back from disk. A setup saved on the way is offered by the next wizard.
#include "SheetsTestSupport.h"
#include "tests/support/OfflineAppsFolderTest.h"
#include "tests/ui/wizard/views/WizardViewsTestSupport.h"

#include "ui/wizard/sheets/SaveQuickSetupSheet.h"
#include "ui/wizard/views/WizardSheet.h"

#include "engine/VKAppTracker.h"

#include "platform/core/OneShotTimer.h"
#include "platform/core/Plist.h"
#include "platform/gui/Alert.h"

#include <QDialog>

using namespace Qt::StringLiterals;

namespace {

class TabSheetRoadTest : public OfflineAppsFolderTest
{
protected:
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
        settle();
    }

    /// Drags a row of the sheet by its handle and lets the move and the glide back finish.
    static void dragRow(WizardTabConfigurationSheet& sheet, int index, qreal travel)
    {
        DraggableTabRow* row = tabRow(sheet, index);
        ASSERT_NE(row, nullptr);
        PointerDrag drag(row->handle(), handleCentre(*row));
        drag.dragBy({0, travel});
        drag.release();
        settle();
        finish(row->returnAnimation());
        finish(row->dragAnimation());
    }

    ManualTimers m_clock;
    AlertRecorder m_alerts;
};

TEST_F(TabSheetRoadTest, ATabbedAppKeepsTheOrderItsTabsWereDraggedInto)
{
    auto view = shownWizard();
    AppCreationWizardStore& store = view->store();
    fillBasics(*view, u"https://desk.example.com"_s, u"Tab Desk"_s);
    // The settings step's switch and its "Configure Tabs" button.
    store.setIsTabbedApp(true);
    store.setShowingTabConfiguration(true);
    QDialog* dialog = view->tabConfigurationSheet()->dialog();
    ASSERT_NE(dialog, nullptr);
    auto* sheet = dialog->findChild<WizardTabConfigurationSheet*>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(tabURLs(store), QStringList{u"https://desk.example.com"_s});

    click(sheet->quickSetupOptions().at(1)->addButton()); // Google Workspace
    settle();
    dragRow(*sheet, 0, 160);  // the site's own tab two places down
    dragRow(*sheet, 4, -330); // the last to the top
    const QStringList order{u"https://docs.google.com"_s, u"https://mail.google.com"_s,
                            u"https://calendar.google.com"_s, u"https://desk.example.com"_s,
                            u"https://drive.google.com"_s};
    ASSERT_EQ(tabURLs(store), order);

    // Saved on the way, for the next wizard.
    click(sheet->quickSetupOptions().last()->addButton()); // Save Current Setup
    QDialog* saveDialog = sheet->saveSetupSheet()->dialog();
    ASSERT_NE(saveDialog, nullptr);
    auto* save = saveDialog->findChild<SaveQuickSetupSheet*>();
    typeOver(save->nameField(), u"Desk"_s);
    click(save->saveButton());
    settle();
    EXPECT_EQ(sheet->saveSetupSheet()->dialog(), nullptr);

    click(sheet->doneButton());
    settle();
    ASSERT_FALSE(store.showingTabConfiguration());

    ASSERT_NO_FATAL_FAILURE(walkToReview(*view));
    click(primaryButton(*view));
    ASSERT_TRUE(finishCreation(store, m_clock));
    ASSERT_TRUE(m_alerts.alerts().isEmpty());
    ASSERT_TRUE(store.showingSuccess());

    const QString bundle = m_applications + u"/Tab Desk.app"_s;
    QString id;
    const QVariantMap registry = VKAppTracker::getTracker();
    for (auto it = registry.cbegin(); it != registry.cend(); ++it)
        if (it.value().toMap().value(u"appPath"_s).toString() == bundle)
            id = it.key();
    ASSERT_FALSE(id.isEmpty());
    const QVariantMap config = Plist::readDictionary(AppCreationWizardStore::trackerDirectory() +
                                                     QLatin1Char('/') + id + u".config"_s);
    EXPECT_EQ(config.value(u"needTab"_s), true);
    EXPECT_EQ(config.value(u"tabList"_s).toStringList(), order);

    // The launcher opens the tabs in that order: the line that names them all.
    const QByteArray script = TestEnvironment::readFile(bundle + u"/Contents/Resources/script"_s);
    QByteArray tabLine;
    for (const QByteArray& line : script.split('\n'))
        if (line.contains("https://docs.google.com") && line.contains("https://drive.google.com"))
            tabLine = line;
    ASSERT_FALSE(tabLine.isEmpty()) << script.toStdString();
    qsizetype previous = -1;
    for (const QString& url : order) {
        const qsizetype at = tabLine.indexOf(url.toUtf8());
        EXPECT_GT(at, previous) << url.toStdString() << " in " << tabLine.toStdString();
        previous = at;
    }

    // A new wizard's store offers the setup, with the tabs as they were saved.
    AppCreationWizardStore next;
    ASSERT_EQ(next.customQuickSetups().size(), 1);
    EXPECT_EQ(next.customQuickSetups().first().name, u"Desk"_s);
    EXPECT_EQ(next.customQuickSetups().first().urls, order);
    WizardTabConfigurationSheet offered(next, {});
    EXPECT_EQ(optionTitles(offered).mid(3, 1), QStringList{u"Desk"_s});
    EXPECT_EQ(rowNames(offered), QStringList{u"Desk"_s});
}

} // namespace
