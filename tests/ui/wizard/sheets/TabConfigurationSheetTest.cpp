// The tab configuration sheet over a wizard store: what it does on appearing, its tab card,
// the built-in and saved sets, the managing card, the rows' paste and hover, and how the
// wizard frame and the sheet present their sheets.
#include "SheetsTestSupport.h"

#include "ui/wizard/sheets/CustomSetupSheets.h"
#include "ui/wizard/sheets/SaveQuickSetupSheet.h"
#include "ui/wizard/views/AppCreationWizardView.h"
#include "ui/wizard/views/WizardLabels.h"
#include "ui/wizard/views/WizardSheet.h"

#include "platform/core/UserDefaults.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QMimeData>

using namespace Qt::StringLiterals;

namespace {

// Two fixed UTC times two months apart, so a date equal to Now in a setup can only have come from
// the pinned clock and not from how the setup was created.
const QDateTime Created = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
const QDateTime Now = QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC);

// Gives each test a fresh home and a store with a pinned clock. The sheet works on the store by
// reference, so the store has to outlive it; both the teardown and the order of the members see to
// that. A test opens the sheet itself, after it has put the store in the state that the sheet
// should find on appearing.
class TabConfigurationSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The home is reset before the store is built, so a store that reads its defaults while
        // being constructed meets the fresh home and not what an earlier test saved.
        TestEnvironment::resetHome();
        // The colour checks resolve tokens against a widget's palette, so the scheme is fixed here
        // rather than taken from the machine that runs the tests.
        QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
        m_store = std::make_unique<AppCreationWizardStore>();
        // With the clock pinned, the time recorded for a use can be compared for equality with
        // Now.
        m_store->setClock([] { return Now; });
    }
    void TearDown() override
    {
        // The sheet goes first, while the store it refers to is still alive. The settle() after it
        // then runs the deletions it left queued, so none of them reaches into the next test.
        m_sheet.reset();
        settle();
    }

    /// The sheet as it comes on screen.
    WizardTabConfigurationSheet& openSheet()
    {
        // The new sheet is built before the assignment destroys the one held so far, so in a loop
        // over cases two sheets share the store for a moment. References and row pointers from an
        // earlier call are dead once this returns.
        m_sheet = std::make_unique<WizardTabConfigurationSheet>(*m_store, [this] { ++m_dismissed; });
        m_sheet->show();
        // Showing the sheet triggers its work on appearing; the rounds of the event loop let that
        // and the nested layouts finish before a test looks at rows or geometry.
        settle();
        return *m_sheet;
    }

    /// Saved setups named "Setup 1" … "Setup n", in that order, each with one address.
    void storeSetups(int count)
    {
        CustomQuickSetupList setups;
        for (int i = 1; i <= count; ++i)
            setups.append({QUuid::createUuid(),
                           u"Setup %1"_s.arg(i),
                           u"Set %1"_s.arg(i),
                           {u"https://s%1.example"_s.arg(i)},
                           Created,
                           std::nullopt});
        m_store->setCustomQuickSetups(setups);
        // Puts the list into the user defaults as well as into the store. The test of the setup
        // sheets takes its byte-for-byte baseline of the defaults file after this.
        m_store->saveCustomQuickSetups();
    }

    // Declared before the sheet, so that it is destroyed after it even where TearDown() has not
    // already dropped the sheet.
    std::unique_ptr<AppCreationWizardStore> m_store;
    std::unique_ptr<WizardTabConfigurationSheet> m_sheet;
    int m_dismissed = 0;
};

// The app's address goes into the first tab only when that tab is missing or holds no characters
// at all. A missing tab is created even without an address, so the list has at least one tab after
// appearing in each case.
TEST_F(TabConfigurationSheetTest, AppearingGivesTheListAFirstTabWithTheAppsAddress)
{
    struct Case
    {
        const char* name;
        std::optional<QStringList> tabs; // nothing: an empty list
        QString appURL;
        QStringList result;
    } const cases[] = {
        {"no tabs, an address", std::nullopt, u"https://mail.example"_s, {u"https://mail.example"_s}},
        {"no tabs, no address", std::nullopt, QString(), {QString()}},
        {"an empty first tab is filled",
         QStringList{QString(), u"b.example"_s},
         u"https://mail.example"_s,
         {u"https://mail.example"_s, u"b.example"_s}},
        {"a first tab with text stays",
         QStringList{u"own.example"_s},
         u"https://mail.example"_s,
         {u"own.example"_s}},
        {"blanks count as text", QStringList{u"  "_s}, u"https://mail.example"_s, {u"  "_s}},
        {"an empty second tab stays empty",
         QStringList{u"a.example"_s, QString()},
         u"https://mail.example"_s,
         {u"a.example"_s, QString()}},
    };
    // The address and the tabs are set before the sheet is opened, because filling happens on
    // appearing. Both are set anew each time, as the cases share one store.
    for (const Case& c : cases) {
        m_store->setAppURL(c.appURL);
        setTabURLs(*m_store, c.tabs.value_or(QStringList()));
        WizardTabConfigurationSheet& sheet = openSheet();
        EXPECT_EQ(tabURLs(*m_store), c.result) << c.name;
        // The store and the row are checked separately: the fill must reach the tab and also be
        // shown in the field.
        EXPECT_EQ(tabRow(sheet, 0)->urlField()->text(), c.result.first()) << c.name;
        EXPECT_FALSE(sheet.emptyTabsBox()->isVisible()) << c.name;
    }
}

TEST_F(TabConfigurationSheetTest, TheTabCardFollowsTheListAndItsDeleteRules)
{
    setTabURLs(*m_store, {u"a.example"_s});
    WizardTabConfigurationSheet& sheet = openSheet();
    EXPECT_EQ(sheet.tabCountLabel()->text(), u"Tabs (1)"_s);
    EXPECT_FALSE(sheet.dragHint()->isVisible());
    // Kept to compare identity later: after a tab is added, the same widget must still stand for
    // the first tab.
    DraggableTabRow* first = tabRow(sheet, 0);
    EXPECT_FALSE(first->deleteButton()->isVisible()) << "the only tab cannot go";
    EXPECT_TRUE(first->defaultTabLabel()->isVisible());
    EXPECT_EQ(first->badge()->text(), u"1"_s);
    EXPECT_EQ(first->badge()->textColor(), SystemColors::white());

    // "Add Tab" appends an empty tab; both rows may then be deleted.
    click(sheet.addTabButton());
    // Clicking queues the layout work; without these rounds the list's height and the button's
    // position below could still be those of a single row.
    settle();
    EXPECT_EQ(tabURLs(*m_store), (QStringList{u"a.example"_s, QString()}));
    EXPECT_EQ(sheet.tabCountLabel()->text(), u"Tabs (2)"_s);
    // Maps the list's lower edge into the sheet's coordinates, since the list and the button may
    // sit in different parents and their own y values could not be compared. It is worked out at
    // the call, after the list has grown.
    const auto bottomOfRows = [&sheet] {
        return sheet.tabRows()->mapTo(&sheet, QPoint(0, sheet.tabRows()->height())).y();
    };
    // At least the sum of both rows, not exactly that, which leaves room for spacing between them.
    EXPECT_GE(sheet.tabRows()->height(), tabRow(sheet, 0)->height() + tabRow(sheet, 1)->height());
    EXPECT_GT(sheet.addTabButton()->mapTo(&sheet, QPoint()).y(), bottomOfRows())
        << "the card grows with the list";
    EXPECT_TRUE(sheet.dragHint()->isVisible());
    EXPECT_EQ(sheet.dragHint()->text(), u"• Drag to reorder"_s);
    DraggableTabRow* second = tabRow(sheet, 1);
    EXPECT_EQ(tabRow(sheet, 0), first) << "a row stays with its tab";
    for (DraggableTabRow* row : {first, second})
        EXPECT_TRUE(row->deleteButton()->isVisible());
    EXPECT_FALSE(second->defaultTabLabel()->isVisible());
    EXPECT_EQ(second->badge()->text(), u"2"_s);
    EXPECT_EQ(second->badge()->textColor(), Tokens::Colors::secondaryText().resolve(second->palette()));

    // Deleting the first: the second becomes the default tab, and the last one stays.
    click(first->deleteButton());
    // The first row's widget may be gone after this, so from here on the test uses `second` and
    // leaves `first` alone.
    settle();
    EXPECT_EQ(tabURLs(*m_store), QStringList{QString()});
    EXPECT_EQ(tabRow(sheet, 0), second);
    EXPECT_TRUE(second->defaultTabLabel()->isVisible());
    EXPECT_EQ(second->badge()->text(), u"1"_s);
    EXPECT_FALSE(second->deleteButton()->isVisible());
    EXPECT_EQ(sheet.tabCountLabel()->text(), u"Tabs (1)"_s);

    // With no tab at all (as the store may hold), the dashed box stands in for the rows.
    m_store->setTabs({});
    // No settle() comes between clearing the store and these checks, so the sheet must follow the
    // list at once. The first tab is given on appearing, so clearing the list while the sheet is
    // open leaves it at zero.
    EXPECT_TRUE(sheet.emptyTabsBox()->isVisible());
    EXPECT_FALSE(sheet.tabRows()->isVisible());
    EXPECT_EQ(sheet.tabCountLabel()->text(), u"Tabs (0)"_s);
}

// Covers both directions between field and store. If each key rebuilt the rows, the field would
// lose its focus in the middle of the address, which is why the row's identity and focus are
// checked too.
TEST_F(TabConfigurationSheetTest, TypingInARowEditsItsTabAndTheStoreShowsInTheRow)
{
    setTabURLs(*m_store, {u"a.example"_s, QString()});
    WizardTabConfigurationSheet& sheet = openSheet();
    DraggableTabRow* row = tabRow(sheet, 1);
    row->urlField()->setFocus();
    QTest::keyClicks(row->urlField(), u"news.example"_s);
    settle();
    EXPECT_EQ(tabURLs(*m_store), (QStringList{u"a.example"_s, u"news.example"_s}));
    EXPECT_EQ(tabRow(sheet, 1), row);
    EXPECT_TRUE(row->urlField()->hasFocus()) << "typing keeps the row and its focus";
    // The other direction: a change made in the store shows in the field without a round of the
    // event loop.
    m_store->tabs().first()->setUrl(u"b.example"_s);
    EXPECT_EQ(tabRow(sheet, 0)->urlField()->text(), u"b.example"_s);
}

TEST_F(TabConfigurationSheetTest, TheBuiltInSetsAppendTheirAddressesAfterTheTabsThereAre)
{
    struct Case
    {
        const char* title;
        QStringList addresses;
    } const cases[] = {
        {"Common Social Media",
         {u"https://twitter.com"_s, u"https://instagram.com"_s, u"https://linkedin.com"_s}},
        {"Google Workspace",
         {u"https://mail.google.com"_s, u"https://calendar.google.com"_s, u"https://drive.google.com"_s,
          u"https://docs.google.com"_s}},
        {"Microsoft 365",
         {u"https://outlook.office.com"_s, u"https://teams.microsoft.com"_s, u"https://onedrive.live.com"_s}},
    };
    // One store serves all cases, so the flag and the tabs are put back each time. No app address
    // is set, which is why the single empty tab is still empty after appearing.
    for (const Case& c : cases) {
        m_store->setIsTabbedApp(false);
        setTabURLs(*m_store, {QString()});
        WizardTabConfigurationSheet& sheet = openSheet();
        // Looked up by title and not by position, so the order of the cards does not matter here.
        WizardQuickSetupOption* option = nullptr;
        for (WizardQuickSetupOption* candidate : sheet.quickSetupOptions())
            if (candidate->title() == QString::fromUtf8(c.title))
                option = candidate;
        ASSERT_NE(option, nullptr) << c.title;
        click(option->addButton());
        settle();
        EXPECT_EQ(tabURLs(*m_store), QStringList{QString()} + c.addresses)
            << c.title << ": the empty tab stays first";
        // A second click on the same option appends the whole set again, as duplicates are not
        // filtered. Three addresses give 1 + 2 * 3 = 7 tabs, four give 9. The option's widget must
        // also survive the change of the list made by the first click.
        click(option->addButton());
        settle();
        EXPECT_EQ(tabURLs(*m_store), QStringList{QString()} + c.addresses + c.addresses) << c.title;
        EXPECT_EQ(sheet.tabCountLabel()->text(), u"Tabs (%1)"_s.arg(1 + 2 * c.addresses.size())) << c.title;
        EXPECT_FALSE(m_store->isTabbedApp()) << c.title << ": the tabbed option is not touched";
    }
}

TEST_F(TabConfigurationSheetTest, TheQuickSetupCardOffersThreeSavedSetupsAndSavingWhileAnAddressIsThere)
{
    // The second tab holds two spaces and a line break, which count as blank for saving. The
    // filling on appearing is stricter, as there blanks count as text.
    setTabURLs(*m_store, {QString(), u"  \n"_s});
    WizardTabConfigurationSheet& sheet = openSheet();
    const QStringList builtIn{u"Common Social Media"_s, u"Google Workspace"_s, u"Microsoft 365"_s};
    EXPECT_EQ(optionTitles(sheet), builtIn) << "blank tabs cannot be saved";
    EXPECT_TRUE(sheet.noSetupsHint()->isVisible());
    EXPECT_EQ(sheet.noSetupsHint()->text(), u"Create reusable tab sets for faster app creation"_s);

    // An address typed into a tab offers saving at once.
    m_store->tabs().at(1)->setUrl(u" news.example "_s);
    EXPECT_EQ(optionTitles(sheet), builtIn + QStringList{u"Save Current Setup"_s});
    m_store->tabs().at(1)->setUrl(u" "_s);
    EXPECT_EQ(optionTitles(sheet), builtIn);

    // Stored while the sheet is open, so both cards have to follow the store. Of the five setups
    // the quick-setup card takes the first three and the managing card lists them all; the tabs
    // are blank again, so no saving option follows.
    storeSetups(5);
    EXPECT_EQ(optionTitles(sheet), (builtIn + QStringList{u"Setup 1"_s, u"Setup 2"_s, u"Setup 3"_s}));
    EXPECT_EQ(rowNames(sheet),
              (QStringList{u"Setup 1"_s, u"Setup 2"_s, u"Setup 3"_s, u"Setup 4"_s, u"Setup 5"_s}));
    EXPECT_FALSE(sheet.noSetupsHint()->isVisible());
}

TEST_F(TabConfigurationSheetTest, LongSetupTextsAreCutWithAnEllipsisInBothCards)
{
    const QString name = u"A setup whose name goes on and on far beyond the width of any card"_s;
    const QString description = u"And a description that is even longer than the name, "_s.repeated(3);
    m_store->setCustomQuickSetups({{QUuid::createUuid(),
                                    name,
                                    description,
                                    {u"https://"_s + u"very-long-host-name-"_s.repeated(6) + u".example"_s},
                                    Created,
                                    std::nullopt}});
    WizardTabConfigurationSheet& sheet = openSheet();
    // Options and rows are gathered as plain widgets, so one search through their labels covers
    // both cards.
    QList<QWidget*> holders;
    for (WizardQuickSetupOption* option : sheet.quickSetupOptions())
        holders << option;
    for (CustomSetupRowInline* row : sheet.setupRows())
        holders << row;
    QList<TokenLabel*> labels;
    for (QWidget* holder : holders)
        labels << holder->findChildren<TokenLabel*>();
    int cut = 0;
    // text() keeps the full string while displayedText() is what gets drawn, so labels are picked
    // by the former and the cut is checked on the latter. Labels with other texts are skipped, as
    // they need not be cut.
    for (TokenLabel* label : labels) {
        if (label->text() != name && label->text() != description && !label->text().contains(u"very-long"_s))
            continue;
        ++cut;
        EXPECT_TRUE(label->displayedText().endsWith(QChar(0x2026))) << label->text().toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->displayedText()), label->width());
    }
    // Two texts in each of two cards and one address make 2 * 2 + 1 = 5. Without this count the
    // loop would also pass if it matched no label.
    EXPECT_EQ(cut, 5) << "name and description in both cards, and the address chip";
}

TEST_F(TabConfigurationSheetTest, ApplyingASavedSetupAppendsItsPagesTurnsTabbedOnAndRecordsTheUse)
{
    storeSetups(2);
    setTabURLs(*m_store, {u"a.example"_s});
    WizardTabConfigurationSheet& sheet = openSheet();
    ASSERT_FALSE(m_store->isTabbedApp());

    // From the quick-setup card, then from the managing card's row.
    click(sheet.quickSetupOptions().at(3)->addButton());
    settle();
    EXPECT_EQ(tabURLs(*m_store), (QStringList{u"a.example"_s, u"https://s1.example"_s}));
    EXPECT_TRUE(m_store->isTabbedApp());
    EXPECT_EQ(m_store->customQuickSetups().first().lastUsed, Now);
    click(sheet.setupRows().at(1)->applyButton());
    settle();
    EXPECT_EQ(tabURLs(*m_store),
              (QStringList{u"a.example"_s, u"https://s1.example"_s, u"https://s2.example"_s}));
    EXPECT_EQ(rowNames(sheet), (QStringList{u"Setup 1"_s, u"Setup 2"_s})) << "the order stays until reloaded";
    // A second UserDefaults on the same path reads the list back independently of the store's own
    // copy. The setups were saved before either was applied, so finding Now here shows that
    // applying one also saves the list.
    const std::optional<CustomQuickSetupList> stored = CustomQuickSetup::decodeList(
        UserDefaults(UserDefaults::standard().path()).data(AppCreationWizardStore::CustomQuickSetupsKey));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->at(1).lastUsed, Now);
}

TEST_F(TabConfigurationSheetTest, DeletingASetupRemovesItFromBothCardsAndTheStoredList)
{
    storeSetups(4);
    WizardTabConfigurationSheet& sheet = openSheet();
    // Read before the click, because afterwards position 1 belongs to "Setup 3".
    const QUuid second = m_store->customQuickSetups().at(1).id;
    click(sheet.setupRows().at(1)->deleteButton());
    settle();
    const QStringList left{u"Setup 1"_s, u"Setup 3"_s, u"Setup 4"_s};
    EXPECT_EQ(rowNames(sheet), left) << "no confirmation is asked";
    // Skips the three built-in sets and takes the next three places. "Setup 4" was beyond the
    // card's limit of three until the deletion made room for it.
    EXPECT_EQ(optionTitles(sheet).mid(3, 3), left);
    const std::optional<CustomQuickSetupList> stored = CustomQuickSetup::decodeList(
        UserDefaults(UserDefaults::standard().path()).data(AppCreationWizardStore::CustomQuickSetupsKey));
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->size(), 3);
    for (const CustomQuickSetup& setup : *stored)
        EXPECT_NE(setup.id, second);

    // The first row is fetched again in each round, since the row clicked before has been removed.
    for (int i = 0; i < 3; ++i) {
        click(sheet.setupRows().first()->deleteButton());
        settle();
    }
    EXPECT_TRUE(rowNames(sheet).isEmpty());
    EXPECT_EQ(optionTitles(sheet),
              (QStringList{u"Common Social Media"_s, u"Google Workspace"_s, u"Microsoft 365"_s}));
    EXPECT_TRUE(sheet.noSetupsHint()->isVisible());
}

TEST_F(TabConfigurationSheetTest, PasteReplacesTheAddressWithTheClipboardTextAsItIs)
{
    setTabURLs(*m_store, {u"old.example"_s});
    WizardTabConfigurationSheet& sheet = openSheet();
    DraggableTabRow* row = tabRow(sheet, 0);
    struct Case
    {
        const char* name;
        // A function rather than an object, because the clipboard takes ownership of the data it
        // is given; each case builds its own on the heap.
        std::function<QMimeData*()> clipboard;
        QString result;
    } const cases[] = {
        {"an image changes nothing",
         [] {
             auto* data = new QMimeData;
             data->setImageData(filled(4, 4, Qt::red));
             return data;
         },
         u"old.example"_s},
        {"nothing changes nothing", [] { return new QMimeData; }, u"old.example"_s},
        {"text, blanks and all",
         [] {
             auto* data = new QMimeData;
             data->setText(u"  https://paste.example/a b \n"_s);
             return data;
         },
         u"  https://paste.example/a b \n"_s},
    };
    // The cases share one tab and their order counts: the first two must leave "old.example" in
    // place, and the one that replaces it comes last. The result is read from the store, with its
    // blanks and line break kept.
    for (const Case& c : cases) {
        QGuiApplication::clipboard()->setMimeData(c.clipboard());
        click(row->pasteButton());
        EXPECT_EQ(m_store->tabs().first()->url(), c.result) << c.name;
    }
    EXPECT_EQ(row->pasteButton()->toolTip(), u"Paste from clipboard"_s);
    EXPECT_EQ(row->urlField()->placeholderText(), u"Enter URL"_s);
}

TEST_F(TabConfigurationSheetTest, PointingAtARowTintsItAndShowsItsControlsFully)
{
    // Two tabs, because the delete button is hidden when there is just one.
    setTabURLs(*m_store, {u"a.example"_s, u"b.example"_s});
    WizardTabConfigurationSheet& sheet = openSheet();
    DraggableTabRow* row = tabRow(sheet, 1);
    const QPalette& palette = row->palette();
    EXPECT_EQ(row->deleteOpacity(), DraggableTabRow::RestingDeleteOpacity);
    EXPECT_EQ(row->fillColor().alpha(), 0);
    EXPECT_EQ(row->handleColor(), Tokens::Colors::secondaryText().resolve(palette));
    EXPECT_EQ(row->handle()->toolTip(), u"Drag to reorder"_s);
    EXPECT_EQ(row->deleteButton()->toolTip(), u"Delete tab"_s);

    // The hovered flag changes at once, while the colours and the opacity follow an animation.
    // finish() jumps to its end, so the test does not have to wait for the duration.
    sendEnter(row);
    EXPECT_TRUE(row->isHovered());
    EXPECT_EQ(row->hoverAnimation()->duration(), DraggableTabRow::HoverAnimationDuration);
    finish(row->hoverAnimation());
    EXPECT_EQ(row->deleteOpacity(), 1.0);
    // Compared with a tolerance, since an opacity of 0.05 is no whole step of an 8-bit channel:
    // 0.05 * 255 = 12.75.
    EXPECT_TRUE(
        colorsNear(row->fillColor(), Tokens::Colors::brightBlue().withOpacity(0.05).resolve(palette)));
    EXPECT_EQ(row->handleColor(), Tokens::Colors::brightBlue().resolve(palette));
    EXPECT_EQ(row->borderColor(), Tokens::Colors::separator().resolve(palette));
    EXPECT_EQ(row->borderWidth(), 1.0);

    sendLeave(row);
    finish(row->hoverAnimation());
    EXPECT_EQ(row->deleteOpacity(), DraggableTabRow::RestingDeleteOpacity);
    EXPECT_EQ(row->fillColor().alpha(), 0);
}

TEST_F(TabConfigurationSheetTest, TheWizardFramePresentsTheSheetWhileItsFlagIsRaised)
{
    // The view brings its own store, so the fixture's is dropped first and two stores do not work
    // on the same defaults.
    m_store.reset();
    AppCreationWizardView view;
    view.resize(920, 650);
    view.show();
    AppCreationWizardStore& store = view.store();
    store.setAppURL(u"https://mail.example"_s);
    setTabURLs(store, {});

    store.setShowingTabConfiguration(true);
    // Fetched straight after the flag is raised, with no settle() between, so the dialog must be
    // created synchronously.
    QDialog* dialog = view.tabConfigurationSheet()->dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    auto* sheet = dialog->findChild<WizardTabConfigurationSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->size(), WizardTabConfigurationSheet::SheetSize);
    EXPECT_EQ(dialog->size(), WizardTabConfigurationSheet::SheetSize) << "the sheet keeps its size";
    // The list was emptied before the flag was raised, so this tab can only come from the sheet's
    // work on appearing.
    EXPECT_EQ(tabURLs(store), QStringList{u"https://mail.example"_s}) << "the appear handler ran";

    // "Done" closes it at once; what was changed stays.
    click(sheet->addTabButton());
    click(sheet->doneButton());
    settle();
    EXPECT_FALSE(store.showingTabConfiguration());
    EXPECT_EQ(view.tabConfigurationSheet()->dialog(), nullptr);
    EXPECT_EQ(tabURLs(store), (QStringList{u"https://mail.example"_s, QString()}));

    // Escape closes it too, and a new presentation starts afresh.
    store.setShowingTabConfiguration(true);
    // The dialog and sheet of the first presentation are gone, so both pointers must be fetched
    // again before use.
    dialog = view.tabConfigurationSheet()->dialog();
    ASSERT_NE(dialog, nullptr);
    sheet = dialog->findChild<WizardTabConfigurationSheet*>();
    EXPECT_FALSE(sheet->showingCreateSetup());
    QTest::keyClick(dialog, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(store.showingTabConfiguration());
}

TEST_F(TabConfigurationSheetTest, TheSetupSheetsAreWindowModalOnTheTabSheetAndEscapeCancelsThem)
{
    storeSetups(1);
    setTabURLs(*m_store, {u"https://a.example"_s});
    QDialog tabDialog;
    // Owned by the dialog, which lives on the stack and is destroyed at the end of the test,
    // before the fixture's store. The fixture's own sheet stays unset here.
    auto* sheet = new WizardTabConfigurationSheet(
        *m_store, [&tabDialog] { tabDialog.accept(); }, &tabDialog);
    tabDialog.show();
    settle();
    // Taken after settle(), so anything written on appearing is already part of the baseline and a
    // later difference comes from the setup sheets.
    const QByteArray before = TestEnvironment::readFile(UserDefaults::standard().path());
    ASSERT_FALSE(before.isEmpty());

    // The presenters are fetched once and outlive their dialogs, which come and go with each case.
    // The buttons are looked up inside the functions, when a case runs. Saving is the last option
    // because the tab holds an address.
    struct Case
    {
        const char* name;
        std::function<void()> open;
        WizardSheet* presenter;
        std::function<bool()> flag;
    } const cases[] = {
        {"Create New", [&] { click(sheet->createNewButton()); }, sheet->createSetupSheet(),
         [&] {
             return sheet->showingCreateSetup();
         }},
        {"Save Current Setup", [&] { click(sheet->quickSetupOptions().last()->addButton()); },
         sheet->saveSetupSheet(),
         [&] {
             return sheet->showingSaveSetup();
         }},
        {"Edit", [&] { click(sheet->setupRows().first()->editButton()); }, sheet->editSetupSheet(),
         [&] {
             return sheet->setupToEdit().has_value();
         }},
    };
    for (const Case& c : cases) {
        c.open();
        QDialog* dialog = c.presenter->dialog();
        ASSERT_NE(dialog, nullptr) << c.name;
        EXPECT_TRUE(c.flag()) << c.name;
        EXPECT_EQ(dialog->parentWidget(), &tabDialog) << c.name;
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal) << c.name;
        EXPECT_TRUE(dialog->isVisible()) << c.name;
        // All three sheets name their field alike. Typing into it first gives Escape a change to
        // discard; cancelling an untouched sheet would prove little.
        auto* name = dialog->findChild<QLineEdit*>(u"nameField"_s);
        name->setFocus();
        QTest::keyClicks(name, u" changed"_s);
        QTest::keyClick(dialog, Qt::Key_Escape);
        settle();
        EXPECT_FALSE(c.flag()) << c.name;
        EXPECT_EQ(c.presenter->dialog(), nullptr) << c.name;
        // Escape must close just the inner sheet and not travel on to the dialog beneath it.
        EXPECT_TRUE(tabDialog.isVisible()) << c.name;
        EXPECT_EQ(TestEnvironment::readFile(UserDefaults::standard().path()), before)
            << c.name << ": the defaults file is left byte for byte";
    }
    EXPECT_EQ(sheet->setupToEdit(), std::nullopt);
}

} // namespace
