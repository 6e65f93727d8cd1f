// The sheets that write quick setups (create, edit, save the current tabs) and the row that
// shows a saved one: when Save is offered, what it stores, and what Cancel leaves.
#include "SheetsTestSupport.h"

#include "ui/wizard/sheets/CustomSetupSheets.h"
#include "ui/wizard/sheets/SaveQuickSetupSheet.h"
#include "ui/wizard/views/WizardSheet.h"

#include "platform/core/UserDefaults.h"

#include <QDialog>

using namespace Qt::StringLiterals;

namespace {

// Types and clicks in real sheets that create, edit and save quick setups, and in the row that
// shows one. Each sheet test starts with a clean home and a new store whose clock stands at Now;
// the sheets work on that store and report their closing to a callback that counts. Results are
// read from the store's list in memory and, through storedSetups, from the defaults file, so a
// change that never reached the file is noticed. The three dates differ, so a date that was
// replaced or mixed up shows.
const QDateTime Created = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
const QDateTime Used = QDateTime(QDate(2026, 4, 2), QTime(10, 30), Qt::UTC);
const QDateTime Now = QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC);

/// The setups as a new reader of the defaults file finds them.
CustomQuickSetupList storedSetups()
{
    // A second UserDefaults on the same path has to read the file, so values held only in the
    // memory of standard() do not count as stored.
    const QByteArray data =
        UserDefaults(UserDefaults::standard().path()).data(AppCreationWizardStore::CustomQuickSetupsKey);
    // A list that cannot be decoded comes back empty, so a comparison with the expected setups
    // fails in the ordinary way.
    return CustomQuickSetup::decodeList(data).value_or(CustomQuickSetupList());
}

class CustomSetupSheetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the store is made, so that it cannot start with the setups of an earlier
        // test.
        TestEnvironment::resetHome();
        m_store = std::make_unique<AppCreationWizardStore>();
        // With a fixed time, createdAt can be compared exactly.
        m_store->setClock([] { return Now; });
    }

    // The sheet uses the fixture's store and counter, so it must be gone before the fixture is. It
    // is shown because isVisible() of its parts is false in a hidden window.
    std::unique_ptr<CreateCustomSetupSheet> createSheet()
    {
        auto sheet = std::make_unique<CreateCustomSetupSheet>(*m_store, [this] { ++m_dismissed; });
        sheet->show();
        return sheet;
    }

    /// Fills a sheet's rows as typed: one "Add URL" for each address past the first.
    static void fill(CustomSetupSheet& sheet, const QString& name, const QStringList& urls)
    {
        typeOver(sheet.nameField(), name);
        for (int i = 0; i < urls.size(); ++i) {
            // urlField is null past the last row. A new sheet has one row, so three addresses take
            // two clicks, and an empty address still takes up a row of its own. Rows beyond the
            // list are left as they are.
            if (!sheet.urlField(i))
                click(sheet.addURLButton());
            typeOver(sheet.urlField(i), urls.at(i));
        }
    }

    std::unique_ptr<AppCreationWizardStore> m_store;
    // Shared by all sheets of a test; Save and Cancel both add to it.
    int m_dismissed = 0;
};

// The two inputs are judged differently: a name of two blanks counts as typed, while an address of
// three blanks counts as missing.
TEST_F(CustomSetupSheetsTest, SaveIsOfferedWhileANameIsTypedAndSomeAddressIsNotBlank)
{
    struct Case
    {
        const char* name;
        QString setupName;
        QStringList urls;
        bool enabled;
    } const cases[] = {
        {"nothing typed", QString(), {QString()}, false},
        {"a name, a blank address", u"Work"_s, {u"   "_s}, false},
        {"a name, an address", u"Work"_s, {u"a.example"_s}, true},
        {"no name, an address", QString(), {u"a.example"_s}, false},
        {"a name of blanks, an address", u"  "_s, {u"a.example"_s}, true},
        {"a name, a blank and an address", u"Work"_s, {u" "_s, u"b.example"_s}, true},
    };
    for (const Case& c : cases) {
        // A new sheet for each case, since fill adds rows but never takes any away.
        auto sheet = createSheet();
        EXPECT_FALSE(sheet->saveButton()->isEnabled()) << c.name << ": a new sheet offers no Save";
        fill(*sheet, c.setupName, c.urls);
        EXPECT_EQ(sheet->saveButton()->isEnabled(), c.enabled) << c.name;
        // The static rule has to give the same answer as the button for the same input.
        EXPECT_EQ(CustomSetupSheet::canSave(c.setupName, c.urls), c.enabled) << c.name;
    }
}

TEST_F(CustomSetupSheetsTest, CreatingStoresTheTrimmedTextsAndAddressesInRowOrder)
{
    auto sheet = createSheet();
    EXPECT_EQ(sheet->findChild<QLabel*>(u"sheetTitle"_s)->text(), u"Create Custom Setup"_s);
    EXPECT_EQ(sheet->removeButton(0), nullptr) << "a single row has no Remove";
    EXPECT_EQ(sheet->urlField(0)->placeholderText(), CustomSetupSheet::AddressPlaceholder);
    // Three rows with an empty one between: the outer blanks and the tab go, the inner blank and
    // the tags of the name stay, and two addresses are left in the order of their rows.
    fill(*sheet, u"  News <b>Desk</b> "_s, {u"  news.example "_s, QString(), u"\tpaper.example/today"_s});
    typeOver(sheet->descriptionField(), u" Morning read \n"_s);
    click(sheet->saveButton());

    EXPECT_EQ(m_dismissed, 1);
    const CustomQuickSetupList setups = m_store->customQuickSetups();
    ASSERT_EQ(setups.size(), 1);
    EXPECT_EQ(setups.first().name, u"News <b>Desk</b>"_s);
    EXPECT_EQ(setups.first().description, u"Morning read"_s);
    EXPECT_EQ(setups.first().urls, (QStringList{u"news.example"_s, u"paper.example/today"_s}))
        << "no scheme is added, blank rows are dropped";
    EXPECT_EQ(setups.first().createdAt, Now);
    // Compares whole setups, so the name, texts, addresses and date all have to survive the
    // writing and reading.
    EXPECT_EQ(storedSetups(), setups) << "read back from the defaults file";
}

TEST_F(CustomSetupSheetsTest, ForcedSaveWithOnlyBlankAddressesShowsTheMessageAndStays)
{
    auto sheet = createSheet();
    fill(*sheet, u"Work"_s, {u"  "_s, QString()});
    EXPECT_FALSE(sheet->validationMessage()->isVisible());
    // Called directly because the button is disabled with only blank addresses, and a click on it
    // would do nothing.
    sheet->save();
    EXPECT_TRUE(sheet->showingURLValidation());
    EXPECT_TRUE(sheet->validationMessage()->isVisible());
    EXPECT_EQ(sheet->validationMessage()->text(), u"Please enter at least one valid URL"_s);
    EXPECT_EQ(m_dismissed, 0);
    EXPECT_TRUE(m_store->customQuickSetups().isEmpty());
    // An invalid value means that the key was never written, which is stricter than an empty list.
    EXPECT_FALSE(UserDefaults::standard().object(AppCreationWizardStore::CustomQuickSetupsKey).isValid());
}

TEST_F(CustomSetupSheetsTest, RemovingARowKeepsTheTextsOfTheOthers)
{
    auto sheet = createSheet();
    fill(*sheet, u"Work"_s, {u"one"_s, u"two"_s, u"three"_s});
    for (int row = 0; row < 3; ++row)
        EXPECT_NE(sheet->removeButton(row), nullptr) << row;
    // The rows behind the removed one move up: "two" goes from 1 to 0 and "three" from 2 to 1, and
    // position 2 no longer exists.
    click(sheet->removeButton(0));
    // Lets pending events run before the rows are read again by their new positions.
    settle();
    EXPECT_EQ(sheet->urls(), (QStringList{u"two"_s, u"three"_s}));
    EXPECT_EQ(sheet->urlField(0)->text(), u"two"_s);
    EXPECT_EQ(sheet->urlField(1)->text(), u"three"_s);
    EXPECT_EQ(sheet->urlField(2), nullptr);
    // Position 1 is now the row of "three".
    click(sheet->removeButton(1));
    settle();
    EXPECT_EQ(sheet->urls(), QStringList{u"two"_s});
    // The last row loses its button, so clicking alone cannot take the sheet down to no rows.
    EXPECT_EQ(sheet->removeButton(0), nullptr);
}

TEST_F(CustomSetupSheetsTest, EditingReplacesTheTextsAndAddressesAndKeepsIdAndDates)
{
    const CustomQuickSetup original{
        QUuid::createUuid(), u"Work"_s, u"Office"_s, {u"a.example"_s, u"b.example"_s}, Created, Used};
    // Stands first in the list, so the edit has to find its setup by more than the position and
    // leave this one and the order alone.
    const CustomQuickSetup other{QUuid::createUuid(), u"Home"_s, QString(),
                                 {u"h.example"_s},    Created,   std::nullopt};
    m_store->setCustomQuickSetups({other, original});
    m_store->saveCustomQuickSetups();

    EditCustomSetupSheet sheet(*m_store, original, [this] { ++m_dismissed; });
    sheet.show();
    EXPECT_EQ(sheet.findChild<QLabel*>(u"sheetTitle"_s)->text(), u"Edit Custom Setup"_s);
    EXPECT_EQ(sheet.nameField()->text(), u"Work"_s);
    EXPECT_EQ(sheet.descriptionField()->text(), u"Office"_s);
    EXPECT_EQ(sheet.urlField(1)->text(), u"b.example"_s);
    typeOver(sheet.nameField(), u" Office "_s);
    // Only the first row is typed over; b.example in the second has to come through the save
    // unchanged.
    typeOver(sheet.urlField(0), u"c.example"_s);
    click(sheet.saveButton());

    EXPECT_EQ(m_dismissed, 1);
    // Starts as a copy, so whatever is not set below has to stay: the id, the description and both
    // dates, although the store's clock says Now.
    CustomQuickSetup expected = original;
    expected.name = u"Office"_s;
    expected.urls = {u"c.example"_s, u"b.example"_s};
    EXPECT_EQ(m_store->customQuickSetups(), (CustomQuickSetupList{other, expected}));
    EXPECT_EQ(storedSetups(), (CustomQuickSetupList{other, expected}));
}

TEST_F(CustomSetupSheetsTest, AnEditOfASetupWithoutAddressesNeedsOneAddedAndAGoneSetupChangesNothing)
{
    const CustomQuickSetup empty{QUuid::createUuid(), u"Empty"_s, QString(), {}, Created, std::nullopt};
    m_store->setCustomQuickSetups({empty});
    EditCustomSetupSheet sheet(*m_store, empty, [this] { ++m_dismissed; });
    sheet.show();
    // The sheet builds a row for each stored address and here there are none, unlike the create
    // sheet, which starts with an empty row.
    EXPECT_EQ(sheet.urlField(0), nullptr);
    // The name is filled in from the setup, so it is the missing address that holds Save back.
    EXPECT_FALSE(sheet.saveButton()->isEnabled());
    click(sheet.addURLButton());
    typeOver(sheet.urlField(0), u"new.example"_s);
    EXPECT_TRUE(sheet.saveButton()->isEnabled());

    // Deleted meanwhile: the store keeps its list, and the sheet still closes.
    m_store->setCustomQuickSetups({});
    click(sheet.saveButton());
    EXPECT_EQ(m_dismissed, 1);
    // The edited setup is not added again as a new one.
    EXPECT_TRUE(m_store->customQuickSetups().isEmpty());
}

TEST_F(CustomSetupSheetsTest, CancelStoresNothing)
{
    const CustomQuickSetup setup{QUuid::createUuid(), u"Work"_s, u"Office"_s,
                                 {u"a.example"_s},    Created,   Used};
    m_store->setCustomQuickSetups({setup});
    m_store->saveCustomQuickSetups();
    // Taken after the setup was saved, as the state that the three cancelled sheets must leave
    // behind.
    const QByteArray before = TestEnvironment::readFile(UserDefaults::standard().path());

    auto create = createSheet();
    fill(*create, u"New"_s, {u"n.example"_s});
    click(create->cancelButton());
    EditCustomSetupSheet edit(*m_store, setup, [this] { ++m_dismissed; });
    edit.show();
    // The changed name lives in the field only; without Save it must reach neither the store nor
    // the file.
    typeOver(edit.nameField(), u"Changed"_s);
    click(edit.cancelButton());
    SaveQuickSetupSheet save(*m_store, [this] { ++m_dismissed; });
    save.show();
    click(save.cancelButton());

    // One for each sheet: Cancel closes through the same callback as Save.
    EXPECT_EQ(m_dismissed, 3);
    EXPECT_EQ(m_store->customQuickSetups(), CustomQuickSetupList{setup});
    // Comparing the bytes of the whole file also catches a write under another key.
    EXPECT_EQ(TestEnvironment::readFile(UserDefaults::standard().path()), before);
}

TEST_F(CustomSetupSheetsTest, EachSheetOpensWithTheKeysInItsNameFieldAndItsTitleOnTheWindow)
{
    const CustomQuickSetup setup{QUuid::createUuid(), u"Work"_s, u"Office"_s,
                                 {u"a.example"_s},    Created,   Used};
    m_store->setCustomQuickSetups({setup});
    setTabURLs(*m_store, {u"https://mail.example.com"_s});
    // Owns the sheet created below as its child and deletes it at the end of the test, hence the
    // bare new.
    QDialog tabs;
    auto* sheet = new WizardTabConfigurationSheet(
        *m_store, [&tabs] { tabs.accept(); }, &tabs);
    tabs.show();
    settle();
    struct Case
    {
        QString title;
        std::function<void(bool)> show;
        WizardSheet* sheet;
    };
    // The create and save sheets open by a flag, the edit sheet by the setup it is to edit. The
    // lambda turns true into that setup and false into no value, so the loop can treat all three
    // alike.
    const Case cases[] = {
        {u"Create Custom Setup"_s, [&](bool shown) { sheet->setShowingCreateSetup(shown); },
         sheet->createSetupSheet()},
        {u"Save Quick Setup"_s, [&](bool shown) { sheet->setShowingSaveSetup(shown); },
         sheet->saveSetupSheet()},
        {u"Edit Custom Setup"_s,
         [&](bool shown) { sheet->setSetupToEdit(shown ? std::optional(setup) : std::nullopt); },
         sheet->editSetupSheet()},
    };
    for (const Case& c : cases) {
        c.show(true);
        // Asked for after the sheet was shown and checked for null before use.
        QDialog* dialog = c.sheet->dialog();
        ASSERT_NE(dialog, nullptr) << c.title.toStdString();
        // Made active by hand, so that the focus does not depend on the window system activating
        // the dialog.
        QApplication::setActiveWindow(dialog);
        settle();
        auto* content = dialog->findChild<QuickSetupSheet*>();
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(dialog->focusWidget(), content->nameField()) << c.title.toStdString();
        EXPECT_EQ(dialog->windowTitle(), c.title);
        // Closed again before the next case, so one sheet is open at a time.
        c.show(false);
        settle();
    }
}

TEST_F(CustomSetupSheetsTest, TheSaveSheetProposesFromTheTabsAndListsThemNumberedOverAllTabs)
{
    // The middle tab is empty: it is left out of the list and of the count, which gives "2 sites",
    // but it keeps its number, so the rows read 1 and 3.
    setTabURLs(*m_store, {u"  https://www.news.example/today "_s, QString(), u"http://paper.example"_s});
    SaveQuickSetupSheet sheet(*m_store, [this] { ++m_dismissed; });
    sheet.show();
    EXPECT_EQ(sheet.findChild<QLabel*>(u"sheetTitle"_s)->text(), u"Save Quick Setup"_s);
    EXPECT_EQ(sheet.nameField()->text(), m_store->suggestedQuickSetupName());
    EXPECT_EQ(sheet.descriptionField()->text(), u"2 sites configuration"_s);
    EXPECT_EQ(sheet.currentTabRows(), (QStringList{u"1. www.news.example/today"_s, u"3. paper.example"_s}));

    // The list follows the store; the proposals do not.
    m_store->tabs().at(1)->setUrl(u"https://middle.example"_s);
    EXPECT_EQ(sheet.currentTabRows(),
              (QStringList{u"1. www.news.example/today"_s, u"2. middle.example"_s, u"3. paper.example"_s}));
    // Still two although three tabs now have addresses: the text was proposed when the sheet
    // opened and belongs to the user from then on.
    EXPECT_EQ(sheet.descriptionField()->text(), u"2 sites configuration"_s);

    typeOver(sheet.nameField(), QString());
    EXPECT_FALSE(sheet.saveButton()->isEnabled());
    // As in the create sheet, blanks count as a typed name. They are trimmed only when the setup
    // is stored, which leaves it empty.
    typeOver(sheet.nameField(), u"  "_s);
    EXPECT_TRUE(sheet.saveButton()->isEnabled());
    click(sheet.saveButton());
    EXPECT_EQ(m_dismissed, 1);
    const CustomQuickSetupList stored = storedSetups();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().name, QString()) << "a name of blanks is stored empty";
    // The stored addresses keep their scheme, which only the list leaves out, and lose the blanks
    // around them. The tab filled in after the sheet opened is among them.
    EXPECT_EQ(stored.first().urls, (QStringList{u"https://www.news.example/today"_s,
                                                u"https://middle.example"_s, u"http://paper.example"_s}));
}

TEST_F(CustomSetupSheetsTest, TheSaveSheetProposesTheOneSiteNameAndClosesEvenWhenNothingCanBeStored)
{
    setTabURLs(*m_store, {u"https://mail.example.com"_s});
    {
        // In a scope of its own, so this sheet is gone before the tabs change. It is never saved
        // and adds nothing to the counter.
        SaveQuickSetupSheet sheet(*m_store, [this] { ++m_dismissed; });
        EXPECT_EQ(sheet.nameField()->text(), m_store->suggestedQuickSetupName());
        EXPECT_TRUE(sheet.nameField()->text().endsWith(u" Setup"_s));
        EXPECT_EQ(sheet.descriptionField()->text(), u"Single site configuration"_s);
    }
    // A single tab with a blank address leaves nothing to list or store.
    setTabURLs(*m_store, {u" "_s});
    SaveQuickSetupSheet sheet(*m_store, [this] { ++m_dismissed; });
    sheet.show();
    EXPECT_TRUE(sheet.currentTabRows().isEmpty());
    click(sheet.saveButton());
    // Save works here without a usable address and closes the sheet with no message, unlike the
    // create sheet, which stays open and asks for one.
    EXPECT_EQ(m_dismissed, 1);
    EXPECT_TRUE(m_store->customQuickSetups().isEmpty());
}

TEST(CustomSetupRowTest, TheShortFormOfAnAddressIsItsHostWithoutWww)
{
    struct Case
    {
        QString address;
        QString host;
    } const cases[] = {
        {u"https://www.news.example/today"_s, u"news.example"_s},
        {u"news.example/path"_s, u"news.example"_s},
        {u"  http://Mail.Example.COM:8080 "_s, u"mail.example.com"_s},
        {u"https://shop.www.example"_s, u"shop.example"_s},
        {u"https://"_s, u"https://"_s},
        {u"not a url"_s, u"not a url"_s},
        {u"  "_s, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CustomSetupRowInline::displayHost(c.address), c.host) << c.address.toStdString();
}

TEST(CustomSetupRowTest, TheRowShowsTwoAddressChipsAndCountsTheRest)
{
    // These tests have no fixture, so the home is reset here.
    TestEnvironment::resetHome();
    struct Case
    {
        QStringList urls;
        QStringList chips;
        // Empty for up to two addresses. With five, two become chips and 5 - 2 = 3 are counted.
        QString more;
    } const cases[] = {
        {{u"https://a.example"_s}, {u"a.example"_s}, QString()},
        {{u"a.example"_s, u"www.b.example"_s}, {u"a.example"_s, u"b.example"_s}, QString()},
        {{u"a.example"_s, u"b.example"_s, u"c"_s, u"d"_s, u"e"_s},
         {u"a.example"_s, u"b.example"_s},
         u"+ 3 more"_s},
    };
    for (const Case& c : cases) {
        const CustomQuickSetup setup{QUuid::createUuid(), u"<i>Work</i>"_s, QString(), c.urls, Created,
                                     std::nullopt};
        // The three actions stay empty because this test clicks nothing.
        CustomSetupRowInline row(setup, {}, {}, {});
        EXPECT_EQ(row.chipTexts(), c.chips);
        EXPECT_EQ(row.moreText(), c.more);
        auto* name = row.findChild<QLabel*>(u"setupName"_s);
        EXPECT_EQ(name->textFormat(), Qt::PlainText) << "the user's text is shown as written";
        EXPECT_EQ(name->text(), u"<i>Work</i>"_s);
        EXPECT_NE(row.findChild<QLabel*>(u"setupDescription"_s), nullptr) << "present even when empty";
    }
}

TEST(CustomSetupRowTest, PointingAtTheRowRaisesItsButtonsAndTintsIt)
{
    TestEnvironment::resetHome();
    int applied = 0, edited = 0, deleted = 0;
    CustomSetupRowInline row(
        {QUuid::createUuid(), u"Work"_s, u"Office"_s, {u"a.example"_s}, Created, std::nullopt},
        [&] { ++applied; }, [&] { ++edited; }, [&] { ++deleted; });
    row.show();
    EXPECT_EQ(row.buttonOpacity(), CustomSetupRowInline::RestingButtonOpacity);
    EXPECT_EQ(row.fillColor().alpha(), 0);
    sendEnter(&row);
    EXPECT_EQ(row.hoverAnimation()->duration(), CustomSetupRowInline::HoverAnimationDuration);
    // Runs the animation to its end; before that the opacity and the fill would still be somewhere
    // between their two values.
    finish(row.hoverAnimation());
    EXPECT_EQ(row.buttonOpacity(), 1.0);
    // Compared with a tolerance, since an opacity of 0.05 has to be rounded to a step of the alpha
    // channel, about 13 of 255. The colour is resolved with the row's own palette, as it can
    // depend on it.
    EXPECT_TRUE(
        colorsNear(row.fillColor(), Tokens::Colors::brightBlue().withOpacity(0.05).resolve(row.palette())));
    sendLeave(&row);
    finish(row.hoverAnimation());
    EXPECT_EQ(row.buttonOpacity(), CustomSetupRowInline::RestingButtonOpacity);

    click(row.applyButton());
    click(row.editButton());
    click(row.deleteButton());
    // Compared together, so crossed buttons show at once: an Edit that applied would give (2, 0,
    // 1).
    EXPECT_EQ(std::tuple(applied, edited, deleted), std::tuple(1, 1, 1));
}

} // namespace
