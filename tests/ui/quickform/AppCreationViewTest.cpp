// The one-page form: its first look, the live checks typed key by key and the alert of
// "Create App", the clipboard, the options and the tab card, the browser notice, the favicon
// button, the reset, the failure.
#include "OnePageTestSupport.h"
#include "PersonTyping.h"
#include "ShownTexts.h"

#include "ui/kit/TessavineButton.h"
#include "ui/kit/TessavineTextField.h"
#include "ui/kit/TessavineToggle.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/model/BrowserPickerOrder.h"
#include "ui/quickform/BrowserEngineButton.h"
#include "ui/wizard/views/AppIconView.h"

#include "engine/BrowserKind.h"

#include "platform/core/OneShotTimer.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"
#include "platform/gui/SystemColors.h"

#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using AppCreationViewTest = OnePageFormFixture;

// Reads the colour the label would really paint with, so the tests judge what a person sees on the
// help line and not a flag in the store.
QColor helpColor(const AppCreationView& form)
{
    return form.addressHelp()->palette().color(QPalette::WindowText);
}

// Resolves the role against the widget's own palette, so the expected colour follows the light or
// dark scheme the widget is under. Comparing with a fixed colour would tie the tests to one
// scheme.
QColor role(SystemColors::Role r, const QWidget& widget)
{
    return SystemColors::resolve(r, widget.palette());
}

TEST_F(AppCreationViewTest, ANewFormIsEmptyWithGoogleChromeAndCreateAppOff)
{
    EXPECT_FALSE(m_form->createButton()->isEnabled());
    EXPECT_TRUE(m_form->createButton()->isVisible());
    EXPECT_FALSE(m_form->progressBox()->isVisible());
    EXPECT_FALSE(m_form->nameField()->isError());
    // An empty address is not treated as an error: the help line has the same secondary colour as
    // for a valid one, although "Create App" is off.
    EXPECT_EQ(helpColor(*m_form), role(SystemColors::Role::SecondaryLabel, *m_form));
    EXPECT_TRUE(m_form->iconView()->showsPlaceholder());
    EXPECT_EQ(m_form->browserButton()->text(), u"Google Chrome"_s);
    EXPECT_EQ(m_form->browserButton()->browser(), BrowserType::chrome);
    EXPECT_FALSE(m_form->tabCard()->isVisible()) << "the default options make a single-site app";
    EXPECT_FALSE(m_form->faviconButton()->isEnabled());
    EXPECT_EQ(m_form->addressField()->placeholderText(), AppCreationView::DefaultPlaceholder);
    // The browser and tab sheets exist as dialogs only while they are open, so a fresh window must
    // own none.
    EXPECT_EQ(m_window->findChildren<QDialog*>().size(), 0);
    EXPECT_EQ(ShownTexts::namingAnotherSystem(m_form), QStringList()) << "texts say what is true here";
}

// Where Google Chrome is missing, a new form does not start on it: it starts on the browser
// the pickers list first among the installed ones, as the wizard does.
TEST_F(AppCreationViewTest, ANewFormStartsOnTheFirstInstalledBrowserOfThePickerOrder)
{
    constexpr BrowserType chrome = BrowserType::chrome, brave = BrowserType::brave, edge = BrowserType::edge,
                          chromium = BrowserType::chromium;
    // Both the remembered list and the probe must be in place before the form is built, because
    // the starting browser is read straight after construction, with no event loop turn between.
    // Each case builds a form of its own, so no earlier choice carries over. The form is declared
    // after the probe and is therefore destroyed before it.
    const auto startsOn = [](const char* what, const QStringList& remembered,
                             const QSet<BrowserType>& installed, BrowserType expected) {
        UserDefaults::standard().setObject(QString::fromLatin1(BrowserSelectionMRUKey),
                                           QVariantList(remembered.cbegin(), remembered.cend()));
        BrowserSelectionSheet::InstalledProbe probe(installedOnly(installed));
        AppCreationView form;
        EXPECT_EQ(form.store().selectedBrowser(), expected) << what;
        EXPECT_EQ(form.browserButton()->browser(), expected) << what;
        EXPECT_EQ(form.browserButton()->text(), expected.displayName()) << what;
    };
    startsOn("only Chromium", {}, {chromium}, chromium);
    // With nothing remembered the fixed picker order decides, and Brave comes before Chromium in
    // it.
    startsOn("Brave and Chromium, none remembered", {}, {brave, chromium}, brave);
    startsOn("the remembered one first", {u"edge"_s, u"brave"_s}, {brave, edge}, edge);
    // Opera is remembered first but not installed, so it is skipped. Chromium, next in the list,
    // then wins over the installed Brave, which would have come first had nothing been remembered.
    startsOn("a remembered one that is gone", {u"opera"_s, u"chromium"_s}, {brave, chromium}, chromium);
    startsOn("Google Chrome there", {}, {chrome, chromium}, chrome);
    // With no installed browser to pick, being remembered does not help Edge: the form falls back
    // to Google Chrome.
    startsOn("nothing installed", {u"edge"_s}, {}, chrome);
}

TEST_F(AppCreationViewTest, TypingRaisesNoAlertAndTheLiveCheckColoursTheHelpLine)
{
    // The valid flag stands for two expectations at once: the colour of the help line and whether
    // "Create App" is enabled. An address without a scheme, such as mail.example.com, counts as
    // valid.
    const struct
    {
        const char* address;
        bool valid;
    } cases[] = {
        {"https://mail.example.com", true}, // "https://" on the way has no host
        {"http://localhost:8080/inbox", true}, {"mail.example.com", true}, {"https://", false},
        {"https://exa mple.com", false},
    };
    AlertRecorder alerts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // Typing adds to what a field already holds, so every case first empties the form and lets
        // the fields catch up. Otherwise the second address would be appended to the first.
        store().resetForm();
        settleForm();
        PersonTyping::typeText(m_form->nameField()->lineEdit(), u"Mail"_s);
        PersonTyping::typeText(m_form->addressField(), QString::fromLatin1(c.address));
        settleForm();
        EXPECT_TRUE(alerts.alerts().isEmpty()) << alerts.alerts().size() << " alerts while typing";
        EXPECT_EQ(store().appURL(), QString::fromLatin1(c.address));
        EXPECT_EQ(helpColor(*m_form),
                  role(c.valid ? SystemColors::Role::SecondaryLabel : SystemColors::Role::Red, *m_form));
        // The name "Mail" is valid in every case, so the button follows the address alone. A bad
        // name would not switch it off, as the next test shows.
        EXPECT_EQ(m_form->createButton()->isEnabled(), c.valid);
    }
}

TEST_F(AppCreationViewTest, ASlashInTheNameTurnsItRedAndCreateAppSaysWhy)
{
    AlertRecorder alerts;
    PersonTyping::typeText(m_form->addressField(), u"example.com"_s);
    // This helper is used here, and not the person's typing, because the next assertion needs the
    // moment before the main loop has turned.
    typeInto(m_form->nameField()->lineEdit(), u"a/"_s);
    EXPECT_FALSE(m_form->nameField()->isError()) << "the check runs a main-loop turn later";
    // One pass of the event loop is enough to run the check that the keys queued.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_form->nameField()->isError());
    PersonTyping::typeText(m_form->nameField()->lineEdit(), u"b"_s);
    settleForm();
    EXPECT_TRUE(m_form->nameField()->isError());
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // "Create App" is how the user learns what is wrong; it creates nothing.
    ASSERT_TRUE(m_form->createButton()->isEnabled());
    // The button stays enabled despite the bad name, so the click can start a validation. That
    // ends in the alert and not in a creation.
    click(m_form->createButton());
    settleForm();
    EXPECT_FALSE(store().isCreatingApp());
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, u"Validation Error"_s);
    EXPECT_EQ(alerts.alerts().first().informativeText, u"App name contains invalid characters"_s);
    EXPECT_TRUE(store().validationErrors().isEmpty()) << "OK empties the errors";
    // The field still holds "a/b". The red goes because it follows the store's error list, which
    // is now empty, and not because the name became valid.
    EXPECT_FALSE(m_form->nameField()->isError());

    // The next key makes the name "a/bc" and runs the live check again, which finds the slash but
    // raises no second alert.
    PersonTyping::typeText(m_form->nameField()->lineEdit(), u"c"_s);
    settleForm();
    EXPECT_TRUE(m_form->nameField()->isError()) << "red again at the next key";
    EXPECT_EQ(alerts.alerts().size(), 1);
}

// A name the engine cannot make a bundle of is refused like a slashed one, before anything is
// written or any progress shows, and in the engine's words; the longest it takes is created.
TEST_F(AppCreationViewTest, ANameTooLongForABundleIsRefusedWithTheEnginesReason)
{
    AlertRecorder alerts;
    PersonTyping::typeText(m_form->addressField(), u"example.com"_s);
    // The limit counts bytes of UTF-8, not characters: 217 times "n" is 217 bytes and "é" takes
    // two more, so these 218 characters make 219 bytes. A limit on characters would not be caught
    // by a name of plain letters alone.
    const QString longest = QString(217, u'n') + QChar(0x00e9); // 219 bytes
    QLineEdit* name = m_form->nameField()->lineEdit();
    typeInto(name, QString(217, u'n'));
    // The accented letter is sent as a key event that carries its own text, so it enters the field
    // as typed input like the letters around it.
    QTest::sendKeyEvent(QTest::Click, name, Qt::Key_Eacute, u"é"_s, Qt::NoModifier);
    // One more byte makes 220, the first length that is refused.
    typeInto(name, u"x"_s);
    settleForm();
    EXPECT_TRUE(m_form->nameField()->isError());
    click(m_form->createButton());
    settleForm();
    EXPECT_FALSE(store().isCreatingApp());
    // Progress still at zero shows that the refusal came before the creation started, not part of
    // the way through it.
    EXPECT_EQ(store().creationProgress(), 0.0);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, u"Validation Error"_s);
    EXPECT_EQ(alerts.alerts().first().informativeText, u"The app name is too long."_s);

    // Removing the "x" brings the name back to exactly 219 bytes, and the live check accepts it,
    // which pins the limit from both sides.
    QTest::keyClick(name, Qt::Key_Backspace);
    settleForm();
    EXPECT_EQ(store().appName(), longest);
    EXPECT_FALSE(m_form->nameField()->isError());
}

TEST_F(AppCreationViewTest, AnAddressWithoutAHostTurnsTheHelpLineRedUntilItHasOne)
{
    AlertRecorder alerts;
    typeInto(m_form->addressField(), u"https://"_s);
    // A single turn of the loop brings the live check. The longer settling below then shows that
    // nothing running later clears the error by itself.
    QCoreApplication::processEvents();
    EXPECT_EQ(helpColor(*m_form), role(SystemColors::Role::Red, *m_form));
    settleForm();
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_EQ(helpColor(*m_form), role(SystemColors::Role::Red, *m_form)) << "nothing took the error away";
    PersonTyping::typeText(m_form->addressField(), u"a.test"_s);
    settleForm();
    EXPECT_EQ(helpColor(*m_form), role(SystemColors::Role::SecondaryLabel, *m_form));
}

TEST_F(AppCreationViewTest, TheTypedAddressGoesWholeIntoTheFirstTab)
{
    // The address arrives one key at a time, so the first tab has to follow every change. A tab
    // filled once, at the first key, would hold only "m".
    typeInto(m_form->addressField(), u"mail.example.com"_s);
    settleForm();
    EXPECT_EQ(tabURLs(store()), QStringList{u"mail.example.com"_s});
}

TEST_F(AppCreationViewTest, PasteTakesTheClipboardTextVerbatimAndNothingElse)
{
    // The spaces at both ends and the line break are there to tell the two treatments apart: store
    // and field keep the text exactly, while the first tab gets it trimmed.
    const QString pasted = u"  https://mail.example.com/inbox \n"_s;
    QGuiApplication::clipboard()->setText(pasted);
    click(m_form->pasteButton());
    settleForm();
    EXPECT_EQ(store().appURL(), pasted);
    EXPECT_EQ(m_form->addressField()->text(), pasted);
    EXPECT_EQ(tabURLs(store()), QStringList{u"https://mail.example.com/inbox"_s});

    // The clipboard takes ownership of the data object when it is set, so the test must not delete
    // it.
    auto* image = new QMimeData;
    image->setImageData(QImage(4, 4, QImage::Format_ARGB32));
    QGuiApplication::clipboard()->setMimeData(image);
    click(m_form->pasteButton());
    settleForm();
    // The clipboard now offers no text, and the paste leaves the earlier address alone instead of
    // emptying it.
    EXPECT_EQ(store().appURL(), pasted) << "an image is not an address";
}

TEST_F(AppCreationViewTest, IncognitoTurnsTabbedOnAndTheTabCardCounts)
{
    // The coupling runs one way: incognito switches tabbed on, and that in turn brings up the tab
    // card. The single tab counted is the one every new form starts with.
    click(m_form->incognitoToggle()->toggleSwitch());
    settleForm();
    EXPECT_TRUE(store().enableIncognito());
    EXPECT_TRUE(store().isTabbedApp());
    EXPECT_TRUE(m_form->tabbedToggle()->isOn());
    EXPECT_TRUE(m_form->tabCard()->isVisible());
    EXPECT_EQ(m_form->tabCountLabel()->text(), u"1 tab configured"_s);

    click(m_form->incognitoToggle()->toggleSwitch());
    settleForm();
    EXPECT_TRUE(store().isTabbedApp()) << "switching incognito off leaves tabbed on";

    store().addTab();
    store().addTab();
    // The count is read without settling the form first, so the label has to follow the tab list
    // directly.
    EXPECT_EQ(m_form->tabCountLabel()->text(), u"3 tabs configured"_s);
    // Zero takes the plural. It is asked of the static function, because the form at this point
    // has three tabs.
    EXPECT_EQ(AppCreationView::tabCountText(0), u"0 tabs configured"_s);

    // The switch alone decides: switched off, three tabs make no tabbed app and show no card;
    // they come back with the switch.
    click(m_form->tabbedToggle()->toggleSwitch());
    settleForm();
    EXPECT_FALSE(store().isTabbedApp());
    EXPECT_FALSE(m_form->tabCard()->isVisible());
    // The request obeys the switch even though the store still holds three tabs. Judging by the
    // number of tabs would make a tabbed app the user had switched off.
    EXPECT_FALSE(store().makeRequest()->tabbedApp());
    click(m_form->tabbedToggle()->toggleSwitch());
    settleForm();
    EXPECT_TRUE(m_form->tabCard()->isVisible());
    EXPECT_EQ(m_form->tabCountLabel()->text(), u"3 tabs configured"_s);

    click(m_form->configureTabsButton());
    settleForm();
    ASSERT_NE(m_form->tabSheet()->dialog(), nullptr);
    EXPECT_TRUE(store().showingTabConfiguration());
}

TEST_F(AppCreationViewTest, OnlyGoogleChromeAndCanaryShowTheExtensionNotice)
{
    for (const BrowserType browser : BrowserType::allCases()) {
        // The choice is set in the store, not through the sheet, so the notice and the button's
        // text both have to follow the store.
        store().setSelectedBrowser(browser);
        settleForm();
        const bool shown = browser == BrowserType::chrome || browser == BrowserType::canary;
        EXPECT_EQ(m_form->extensionNotice()->isVisible(), shown) << browser.rawValue().toStdString();
        EXPECT_EQ(m_form->browserButton()->text(), browser.displayName());
    }
    auto* text = m_form->extensionNotice()->findChild<QLabel*>(u"extensionNoticeText"_s);
    ASSERT_NE(text, nullptr);
    // The text is compared with the engine's own, so the form cannot drift away from it with a
    // copy.
    EXPECT_EQ(text->text(), BrowserKinds::extensionNotice());
}

TEST_F(AppCreationViewTest, TheFaviconButtonShowsItsBusyStateForOneSecond)
{
    // The clock is made before the click, so that the busy period runs on manual time and ends
    // only when the test advances it.
    ManualTimers clock;
    typeInto(m_form->addressField(), u" "_s);
    settleForm();
    EXPECT_TRUE(m_form->faviconButton()->isEnabled()) << "a lone space counts as text";
    EXPECT_EQ(m_form->faviconButton()->title(), u"⬇"_s);
    EXPECT_EQ(m_form->faviconButton()->toolTip(), u"Load favicon from website"_s);
    click(m_form->faviconButton());
    // Nothing is settled between the click and these checks: the busy state must be there as soon
    // as the click returns.
    EXPECT_EQ(m_form->faviconButton()->title(), u"..."_s);
    EXPECT_FALSE(m_form->faviconButton()->isEnabled());
    EXPECT_TRUE(m_form->iconView()->isLoading());
    // The title returns to the arrow and the icon to its placeholder after exactly the store's
    // busy duration.
    clock.advance(AppCreationStore::FaviconBusyDuration);
    EXPECT_EQ(m_form->faviconButton()->title(), u"⬇"_s);
    EXPECT_TRUE(m_form->iconView()->showsPlaceholder());
}

TEST_F(AppCreationViewTest, ResetEmptiesTheFormAndHidesTheProgressAtOnce)
{
    ManualTimers clock;
    typeInto(m_form->nameField()->lineEdit(), u"Mail"_s);
    typeInto(m_form->addressField(), u"mail.example.com"_s);
    settleForm();
    click(m_form->createButton());
    // Each interval adds 50 to the bar, so five of them give the 250 checked below, a creation
    // still under way.
    clock.advance(5 * AppCreationStore::ProgressInterval);
    EXPECT_TRUE(m_form->progressBox()->isVisible());
    EXPECT_FALSE(m_form->createButton()->isVisible());
    EXPECT_EQ(m_form->progressBar()->value(), 250);
    // Reset must stay available while an app is being created, since it is used below to leave
    // that state.
    EXPECT_TRUE(m_form->resetButton()->isEnabled());

    click(m_form->resetButton());
    settleForm();
    // The clock has not been advanced since the click, so the progress box goes with the reset
    // itself and not with a later tick.
    EXPECT_FALSE(m_form->progressBox()->isVisible());
    EXPECT_TRUE(m_form->createButton()->isVisible());
    EXPECT_FALSE(m_form->createButton()->isEnabled());
    EXPECT_TRUE(m_form->nameField()->text().isEmpty());
    EXPECT_TRUE(m_form->addressField()->text().isEmpty());
    // An empty form has one tab with an empty address, not an empty list of tabs.
    EXPECT_EQ(tabURLs(store()), QStringList{QString()});
}

TEST_F(AppCreationViewTest, AFailureShowsTheStoresMessageOrTheUnknownOne)
{
    AlertRecorder alerts;
    store().failCreation(u"The disk is full."_s);
    settleForm();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, u"App Creation Failed"_s);
    EXPECT_EQ(alerts.alerts().first().informativeText, u"The disk is full."_s);
    // Once the alert has been answered, both the flag and the message are cleared, so a later
    // failure cannot show this one's text.
    EXPECT_FALSE(store().showingError());
    EXPECT_EQ(store().creationError(), std::nullopt);

    // Raising the flag without a message is the case the fallback text exists for.
    store().setShowingError(true);
    settleForm();
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts().last().informativeText, u"An unknown error occurred."_s);
}

} // namespace
