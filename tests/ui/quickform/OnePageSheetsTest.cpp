// The one-page form's browser sheet (order, choice, Cancel, a missing browser) and tab sheet
// (add, remove, typing, dragging, the empty state).
#include "OnePageTestSupport.h"

#include "ui/kit/SystemStyleButton.h"
#include "ui/kit/TessavineButton.h"
#include "ui/model/BrowserPickerOrder.h"
#include "ui/quickform/BrowserEngineButton.h"
#include "ui/settings/SettingsSheetContent.h"
#include "ui/settings/TessavineSettingsView.h"
#include "ui/wizard/views/BrowserCard.h"

#include "platform/core/UserDefaults.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

using enum BrowserType::Case;

// Lists the cards as the sheet presents them, so one comparison covers both their order and their
// number.
QStringList cardNames(const BrowserSelectionSheet& sheet)
{
    QStringList names;
    for (const BrowserCard* card : sheet.cards())
        names << card->browser().displayName();
    return names;
}

// Reads the stored list with its most recent entry first. The entries are raw names such as
// "edge", not the display names on the cards.
QStringList remembered()
{
    QStringList names;
    for (const QVariant& entry : UserDefaults::standard().array(QString::fromLatin1(BrowserSelectionMRUKey)))
        names << entry.toString();
    return names;
}

// Replaces the whole stored list, so a test begins from exactly these names whatever an earlier
// sheet has written.
void remember(const QStringList& names)
{
    QVariantList entries;
    for (const QString& name : names)
        entries << name;
    UserDefaults::standard().setObject(QString::fromLatin1(BrowserSelectionMRUKey), entries);
}

class BrowserSheetTest : public OnePageFormFixture
{
protected:
    // Opens the sheet as the user does, through the form's button, and gives null when no dialog
    // came up.
    BrowserSelectionSheet* openSheet()
    {
        click(m_form->browserButton());
        settleForm();
        QDialog* dialog = m_form->browserSheet()->dialog();
        return dialog ? dialog->findChild<BrowserSelectionSheet*>() : nullptr;
    }
};

TEST_F(BrowserSheetTest, TheCardsComeInTheOrderFixedOnAppearance)
{
    struct Case
    {
        const char* name;
        QStringList mru;
        QSet<BrowserType> installed;
        QStringList expected;
    };
    // Remembered browsers come first, installed or not, then the installed ones, then the rest in
    // a fixed order. In the second case "netscape" is unknown and the second "edge" a repeat, so
    // both drop out, leaving Edge and Opera. Chrome follows as installed, then Canary, Brave and
    // Chromium.
    const Case cases[] = {
        {"nothing remembered, Brave installed",
         {},
         {brave},
         {u"Brave Browser"_s, u"Google Chrome"_s, u"Chrome Canary"_s, u"Microsoft Edge"_s, u"Opera"_s,
          u"Chromium"_s}},
        {"remembered with a stranger and a repeat",
         {u"edge"_s, u"netscape"_s, u"edge"_s, u"opera"_s},
         {chrome, opera},
         {u"Microsoft Edge"_s, u"Opera"_s, u"Google Chrome"_s, u"Chrome Canary"_s, u"Brave Browser"_s,
          u"Chromium"_s}},
    };
    for (const Case& c : cases) {
        // Written again for every case, because closing the sheet puts the current browser into
        // the list.
        remember(c.mru);
        BrowserSelectionSheet::InstalledProbe probe(installedOnly(c.installed));
        BrowserSelectionSheet* sheet = openSheet();
        ASSERT_NE(sheet, nullptr) << c.name;
        EXPECT_EQ(cardNames(*sheet), c.expected) << c.name;
        EXPECT_EQ(sheet->size(), BrowserSelectionSheet::SheetSize);
        EXPECT_EQ(m_form->browserSheet()->dialog()->windowTitle(), u"Browser Selection"_s);
        // The initial Google Chrome, installed or not, is the selected card.
        EXPECT_TRUE(sheet->card(chrome)->isSelected()) << c.name;
        EXPECT_EQ(sheet->card(chrome)->isInstalled(), c.installed.contains(chrome)) << c.name;
        // The order is settled when a sheet appears, so the sheet must be closed for the next case
        // to get one with its own order.
        click(sheet->cancelButton());
        settleForm();
    }
}

TEST_F(BrowserSheetTest, AnInstalledCardChoosesItAndIsRememberedFirst)
{
    BrowserSelectionSheet::InstalledProbe probe(installedOnly({chromium, edge}));
    BrowserSelectionSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // One click does three things: it chooses the browser, closes the sheet and puts the browser
    // at the front of the remembered list.
    click(sheet->card(chromium));
    settleForm();
    EXPECT_EQ(store().selectedBrowser(), chromium);
    EXPECT_EQ(m_form->browserSheet()->dialog(), nullptr);
    EXPECT_FALSE(m_form->showingBrowserSelection());
    EXPECT_EQ(m_form->browserButton()->text(), u"Chromium"_s);
    EXPECT_EQ(remembered().value(0), u"chromium"_s);
    // The browser may stand in the list only once, or repeated choices would fill it up.
    EXPECT_EQ(remembered().count(u"chromium"_s), 1);
}

TEST_F(BrowserSheetTest, CancelKeepsTheBrowserAndStillRemembersIt)
{
    // Edge is chosen but not installed, which shows that cancelling remembers the current browser
    // without asking whether it is there.
    store().setSelectedBrowser(edge);
    remember({u"opera"_s});
    BrowserSelectionSheet::InstalledProbe probe(installedOnly({chromium}));
    BrowserSelectionSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    click(sheet->cancelButton());
    settleForm();
    EXPECT_EQ(m_form->browserSheet()->dialog(), nullptr);
    EXPECT_EQ(store().selectedBrowser(), edge);
    // Edge is put in front of the existing entry, and Opera moves back one place but is kept.
    EXPECT_EQ(remembered(), (QStringList{u"edge"_s, u"opera"_s}));
}

TEST_F(BrowserSheetTest, AMissingBrowserOpensTheBrowserSettingsOverTheSheet)
{
    BrowserSelectionSheet::InstalledProbe probe(installedOnly({chromium}));
    BrowserSelectionSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    click(sheet->card(opera));
    settleForm();
    // The click on a missing browser must not choose it, so the form's initial Google Chrome
    // stands.
    EXPECT_EQ(store().selectedBrowser(), chrome);
    ASSERT_NE(m_form->browserSheet()->dialog(), nullptr) << "the browser sheet stays";
    // The settings belong to the browser sheet and not to the form, so they lie over it and the
    // sheet stays alive beneath them.
    QDialog* settings = sheet->settingsSheet()->dialog();
    ASSERT_NE(settings, nullptr);
    auto* content = settings->findChild<SettingsSheetContent*>();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->settingsView()->selectedTab(), SettingsTab::browsers);

    // "Done" closes the upper sheet alone. Opera is still missing for the probe, so its card has
    // not changed.
    click(content->doneButton());
    settleForm();
    EXPECT_EQ(sheet->settingsSheet()->dialog(), nullptr);
    EXPECT_NE(m_form->browserSheet()->dialog(), nullptr) << "back on the browser sheet, unchanged";
    EXPECT_FALSE(sheet->card(opera)->isInstalled());
}

// ---------------------------------------------------------------------------------------

class TabSheetTest : public OnePageFormFixture
{
protected:
    // Opens the sheet through the store's flag, the same one the form's button sets, so the tab
    // card need not be visible.
    TabConfigurationSheet* openSheet()
    {
        store().setShowingTabConfiguration(true);
        settleForm();
        QDialog* dialog = m_form->tabSheet()->dialog();
        return dialog ? dialog->findChild<TabConfigurationSheet*>() : nullptr;
    }

    // Collects the numbers as the rows show them, so a test can tell whether they were renumbered
    // after a change.
    static QStringList numbers(const TabConfigurationSheet& sheet)
    {
        QStringList texts;
        for (const TabRow* row : sheet.rows())
            texts << row->numberLabel()->text();
        return texts;
    }

    // A press on the row's number, a move past the drag distance, and a release at a point
    // of another row, as the pointer does.
    static void drag(TabRow* row, QWidget* target, QPoint at)
    {
        // The press lands on the number because a press in the address field would go to the field
        // and not to the row.
        const QPoint start = row->numberLabel()->geometry().center();
        const QPointF globalStart = row->mapToGlobal(QPointF(start));
        const QPointF globalEnd = target->mapToGlobal(QPointF(at));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(start), globalStart, Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(row, &press);
        // The first move goes half way, far enough to count as a drag. The second takes the
        // pointer to its goal before the release.
        const QPointF globalMid = (globalStart + globalEnd) / 2;
        // By Qt's convention a move names no button as its cause but lists the left one as held.
        // The release does the opposite: the left button caused it and none is held any more.
        QMouseEvent move(QEvent::MouseMove, row->mapFromGlobal(globalMid), globalMid, Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(row, &move);
        QMouseEvent moveEnd(QEvent::MouseMove, row->mapFromGlobal(globalEnd), globalEnd, Qt::NoButton,
                            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(row, &moveEnd);
        // Every event goes to the dragged row, even over another one, since Qt keeps sending the
        // mouse to the widget that was pressed.
        QMouseEvent release(QEvent::MouseButtonRelease, row->mapFromGlobal(globalEnd), globalEnd,
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(row, &release);
    }
};

TEST_F(TabSheetTest, MovingFollowsTheStandardOffsetRule)
{
    struct Case
    {
        QList<int> offsets;
        int destination;
        QString expected;
    };
    // The destination is a position in the list before the move, and the moved tabs go in front of
    // what stands there. Moving A to 2 puts it before C, giving BAC; 3 is the end, giving BCA.
    // Moving B to 1 or 2 changes nothing. With A and C moved to 2, B stays ahead of them: BAC.
    // Offset 5 does not exist and is ignored, and destination 9 counts as the end.
    const Case cases[] = {
        {{0}, 3, u"BCA"_s}, {{0}, 2, u"BAC"_s},    {{2}, 0, u"CAB"_s}, {{1}, 1, u"ABC"_s},
        {{1}, 2, u"ABC"_s}, {{0, 2}, 2, u"BAC"_s}, {{5}, 0, u"ABC"_s}, {{0}, 9, u"BCA"_s},
    };
    for (const Case& c : cases) {
        TabItemList tabs;
        for (const QChar letter : u"ABC"_s)
            tabs.append(std::make_shared<TabItem>(QString(letter)));
        QString order;
        for (const TabItemPtr& tab : TabConfigurationSheet::movedTabs(tabs, c.offsets, c.destination))
            order += tab->url();
        EXPECT_EQ(order, c.expected) << c.destination;
    }
}

TEST_F(TabSheetTest, RowsAreAddedRemovedAndTypedInto)
{
    setTabURLs(store(), {u"A"_s});
    TabConfigurationSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->size(), TabConfigurationSheet::SheetSize);
    EXPECT_EQ(m_form->tabSheet()->dialog()->windowTitle(), u"Tab Configuration"_s);

    click(sheet->rows().first()->removeButton());
    settleForm();
    // The list may not be emptied from the sheet, so removing the last remaining tab does nothing.
    EXPECT_EQ(tabURLs(store()), QStringList{u"A"_s}) << "the only tab stays, silently";

    click(sheet->addTabButton());
    click(sheet->addTabButton());
    settleForm();
    EXPECT_EQ(tabURLs(store()), (QStringList{u"A"_s, QString(), QString()}));
    EXPECT_EQ(numbers(*sheet), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(sheet->rows().at(1)->urlField()->placeholderText(), u"Enter URL"_s);
    EXPECT_EQ(sheet->rows().at(1)->removeButton()->toolTip(), u"Remove tab"_s);

    typeInto(sheet->rows().at(1)->urlField(), u"B"_s);
    typeInto(sheet->rows().at(2)->urlField(), u"C"_s);
    // Checked without settling, because the typed text has to be in the tab as soon as the key has
    // been handled.
    EXPECT_EQ(tabURLs(store()), (QStringList{u"A"_s, u"B"_s, u"C"_s})) << "every key goes into the tab";

    click(sheet->rows().at(1)->removeButton());
    settleForm();
    EXPECT_EQ(tabURLs(store()), (QStringList{u"A"_s, u"C"_s}));
    // The row that was number 3 is now number 2: the numbers follow the position and do not stay
    // with the tab.
    EXPECT_EQ(numbers(*sheet), (QStringList{u"1"_s, u"2"_s}));

    click(sheet->doneButton());
    settleForm();
    EXPECT_EQ(m_form->tabSheet()->dialog(), nullptr);
    EXPECT_FALSE(store().showingTabConfiguration());
    // There is no way to discard the changes on closing: they went into the store as they were
    // made.
    EXPECT_EQ(tabURLs(store()), (QStringList{u"A"_s, u"C"_s})) << "closing keeps every change";
}

TEST_F(TabSheetTest, DraggingTheFirstRowBelowTheThirdPutsItLast)
{
    setTabURLs(store(), {u"A"_s, u"B"_s, u"C"_s});
    TabConfigurationSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    const QList<TabRow*> rows = sheet->rows();
    ASSERT_EQ(rows.size(), 3);
    TabRow* third = rows.at(2);
    // The release point is two pixels above the lower edge of the third row, so the drop counts as
    // below it. That is destination 3, and moving the first of A, B, C there gives B, C, A.
    drag(rows.first(), third, QPoint(third->width() / 2, third->height() - 2));
    settleForm();
    EXPECT_EQ(tabURLs(store()), (QStringList{u"B"_s, u"C"_s, u"A"_s}));
    EXPECT_EQ(numbers(*sheet), (QStringList{u"1"_s, u"2"_s, u"3"_s}));

    // The keyboard's way: Alt+Up in the last row's field moves it one place up.
    QTest::keyClick(sheet->rows().at(2)->urlField(), Qt::Key_Up, Qt::AltModifier);
    settleForm();
    // The last row held A after the drag, so moving it up one place swaps it with C.
    EXPECT_EQ(tabURLs(store()), (QStringList{u"B"_s, u"A"_s, u"C"_s}));
}

TEST_F(TabSheetTest, AnEmptyListShowsTheEmptyStateUntilATabIsAdded)
{
    // The list is emptied before the address is set. With no first tab to receive it, the address
    // stays in the form and the list stays empty, which the sheet needs for its empty state.
    store().setTabs({});
    store().setAppURL(u"https://mail.example.com"_s);
    TabConfigurationSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->emptyState()->isVisible());
    EXPECT_FALSE(sheet->tabList()->isVisible());
    EXPECT_TRUE(sheet->rows().isEmpty());

    click(sheet->addTabButton());
    settleForm();
    EXPECT_FALSE(sheet->emptyState()->isVisible());
    EXPECT_TRUE(sheet->tabList()->isVisible());
    // The first tab added to an empty list takes over the form's address, whereas tabs added
    // beside others start empty.
    EXPECT_EQ(tabURLs(store()), QStringList{u"https://mail.example.com"_s});
}

} // namespace
