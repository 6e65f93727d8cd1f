// The extension chooser over a fake browser data folder in the test home: what it lists,
// how the combo box, "Select all", Confirm and Back work, what the created app holds, and
// the profile table (titles, ticks, rebuilds). With pictures of each page.

#include "ClassicAppsFixture.h"

#include "ui/classic/ClassicPageHost.h"
#include "ui/classic/ClassicTableView.h"
#include "ui/classic/VKCheckBoxButton.h"
#include "ui/classic/VKChooseExtentionsController.h"
#include "ui/classic/VKExtentionCell.h"
#include "ui/classic/VKExtentionsDataSource.h"
#include "ui/classic/VKProfileCell.h"
#include "ui/classic/VKSegmentedControl.h"
#include "ui/classic/VKUserDataSource.h"

#include "shell/VKAppDelegate.h"

#include "engine/AppConfigFile.h"
#include "engine/BrowserKind.h"

#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

using namespace Qt::StringLiterals;

namespace {

// Extension identifiers are 32 letters from "a" to "p".
QString extensionId(char letter)
{
    // Repeats one letter 32 times, so extensionId('a') is 32 times "a". Ids made this way differ
    // from the first character on, so they sort by their letter.
    return QString(32, QLatin1Char(letter));
}

// The letters fix the order of the expected lists. The ids are keys of sorted maps and folder
// names sorted by name, so Alpha comes before Beta and Beta before Delta without any sorting in
// the tests.
const QString Alpha = extensionId('a');
const QString Beta = extensionId('b');
const QString Delta = extensionId('d');
const QString NoManifest = extensionId('e');
const QString Unpacked = extensionId('f');
const QString Bundled = extensionId('g');
const QString Calendar = extensionId('c');

QByteArray json(const QVariantMap& map)
{
    return QJsonDocument(QJsonObject::fromVariantMap(map)).toJson();
}

// Builds one value of the "settings" map that writeSettings() stores under an extension id. The
// defaults describe an extension the chooser lists; an argument that departs from them gives a
// record it leaves out.
QVariantMap entry(const QString& name, bool fromWebStore = true, bool byDefault = false)
{
    QVariantMap record{{u"from_webstore"_s, fromWebStore}, {u"state"_s, 1}};
    // An empty name leaves out the whole manifest, not just the name in it. NoManifest depends on
    // this.
    if (!name.isEmpty())
        record.insert(u"manifest"_s, QVariantMap{{u"name"_s, name}, {u"version"_s, u"1.0"_s}});
    // The key is absent unless it is true, so an ordinary record does not mention it at all.
    if (byDefault)
        record.insert(u"was_installed_by_default"_s, true);
    return record;
}

// SetUp() writes a browser folder with two profiles and gives the manager one app to create. A
// test changes files or the manager first, then calls open(), reads the tables as plain strings
// and clicks real buttons. Since the page reads its data when it opens, a later change on disk
// needs another open() or chooseProfile() to show.
class ExtensionChooserTest : public ClassicAppsFixture
{
protected:
    void SetUp() override
    {
        ClassicAppsFixture::SetUp();
        // This path has no slash at its end, so the helpers add one. The folders taken from
        // BrowserKinds further down are joined to file names without one.
        m_data = TestEnvironment::home() + u"/.config/google-chrome"_s;
        writeLocalState({{u"Default"_s, QVariantMap{{u"name"_s, u"Personal"_s}}},
                         {u"Profile 1"_s, QVariantMap{{u"name"_s, u"Work"_s}}}});
        // The work profile: three extensions the user installed and one of each kind the
        // chooser leaves out.
        writeSettings(u"Profile 1"_s, {{Alpha, entry(u"Alpha Notes"_s)},
                                       {Beta, entry(u"Beta & Mail"_s)},
                                       {Delta, entry(u"Delta Tabs"_s)},
                                       {NoManifest, entry(QString())},
                                       {Unpacked, entry(u"Unpacked Tool"_s, false)},
                                       {Bundled, entry(u"Shipped Viewer"_s, true, true)}});
        // The other profile holds a different extension, so a list or an app that mixes the two
        // profiles shows up as an extra Calendar.
        writeSettings(u"Default"_s, {{Calendar, entry(u"Calendar Helper"_s)}});
        m_manager.setApplicationsPath(m_applications);
        // Confirm is enabled only while the manager has a record to create, so tests that press it
        // rely on this one.
        m_manager.bulkApps() = {record(u"Work Mail"_s)};
    }

    // The default lastUsed makes the chooser open on the work profile. An empty infoCache omits
    // the key altogether rather than writing an empty map, which gives a Local State without any
    // profile list.
    void writeLocalState(const QVariantMap& infoCache, const QString& lastUsed = u"Profile 1"_s)
    {
        QVariantMap profile{{u"last_used"_s, lastUsed}};
        if (!infoCache.isEmpty())
            profile.insert(u"info_cache"_s, infoCache);
        TestEnvironment::writeFile(m_data + u"/Local State"_s, json({{u"profile"_s, profile}}));
    }

    /// The profile's Secure Preferences, with a folder and stored data for each extension.
    void writeSettings(const QString& profileKey, const QVariantMap& settings)
    {
        // Calling this again for the same profile replaces its preferences but does not remove
        // extension folders written earlier.
        const QString folder = m_data + QLatin1Char('/') + profileKey;
        TestEnvironment::writeFile(folder + u"/Secure Preferences"_s,
                                   json({{u"extensions"_s, QVariantMap{{u"settings"_s, settings}}}}));
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            TestEnvironment::writeFile(folder + u"/Extensions/"_s + it.key() + u"/1.0/manifest.json"_s, "{}");
    }

    /// The chooser in a page window, as the application shows it, with its tables filled.
    VKChooseExtentionsController& open(QSize size = QSize(560, 460))
    {
        // The members are replaced by the newest page and its window. A test that opens a second
        // chooser closes the first before that, or has checked that it left.
        m_chooser = new VKChooseExtentionsController(nullptr, &m_manager);
        m_chooser->resize(size);
        m_window = ClassicPageHost::open(m_chooser, QString(), u"Customize"_s);
        m_chooser->setDelegate(m_window);
        // The tables are filled a turn after the reload, so the row helpers would find them
        // unfilled if a test read them straight away.
        settle();
        return *m_chooser;
    }

    /// True once the page has left and its window has gone with it.
    bool chooserLeft()
    {
        // Objects given to deleteLater() are not deleted by a plain processEvents() outside an
        // event loop. Sending the DeferredDelete events by hand deletes them now, which turns both
        // QPointers null. A page that stayed open keeps them set and the result is false.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !m_window && !m_chooser;
    }

    // Needs an open window: m_window is used without a check. After a Confirm that may have closed
    // the page, closeChooserIfOpen() is the one to call.
    void closeChooser()
    {
        m_window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void closeChooserIfOpen()
    {
        // The window may be gone, or closed and still waiting for its deletion. Closing it a
        // second time does no harm, and the events sent below finish the deletion in both cases.
        if (m_window)
            closeChooser();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// Lets the chooser's refresh, a turn after each reload, run.
    static void settle()
    {
        // One pass can handle the event that asks for the refresh, and the next pass then runs the
        // refresh itself.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // The cast gives null for a view of another type, and callers use the result unchecked, so the
    // row must be below numberOfRows().
    VKExtentionCell* extensionRow(int row) const
    {
        return qobject_cast<VKExtentionCell*>(m_chooser->exctentionslist()->viewAtRow(row, true));
    }

    VKProfileCell* profileRow(int row) const
    {
        return qobject_cast<VKProfileCell*>(m_chooser->profileTable()->viewAtRow(row, true));
    }

    // Turns each row into its title and the state of its box, such as "Alpha Notes 0" for an
    // unticked row and "Delta Tabs 1" for a ticked one. One comparison then checks the order, the
    // titles and the ticks together.
    QStringList extensionRows() const
    {
        QStringList rows;
        for (int row = 0; row < m_chooser->exctentionslist()->numberOfRows(); ++row) {
            VKExtentionCell* cell = extensionRow(row);
            rows << u"%1 %2"_s.arg(cell->title()).arg(cell->checkbox()->state());
        }
        return rows;
    }

    // The text comes from the accessible name of the box, so comparing these strings also checks
    // what a screen reader is told: "Work (Profile 1) 0" is the name, the key and the state.
    QStringList profileRows() const
    {
        QStringList rows;
        for (int row = 0; row < m_chooser->profileTable()->numberOfRows(); ++row) {
            VKProfileCell* cell = profileRow(row);
            rows << u"%1 %2"_s.arg(cell->checkBox()->accessibleName()).arg(cell->checkBox()->state());
        }
        return rows;
    }

    // Acts as a user picking an entry. The index must exist; the assertion leaves this helper when
    // it does not, but the calling test goes on.
    void chooseProfile(const QString& name)
    {
        QComboBox* combo = m_chooser->userCombobox();
        const int index = combo->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        combo->setCurrentIndex(index);
        // QComboBox sends activated() for a choice by the user and not for setCurrentIndex(), so
        // the signal is sent by hand. Without it a page that listens to activated() would not load
        // the other profile.
        Q_EMIT combo->activated(index);
        settle();
    }

    // Names what lies in the Extensions folder of the app's own Default profile, sorted by name.
    // QDir::System is needed because a link whose target is missing would otherwise be left out. A
    // folder that does not exist gives an empty list too.
    QStringList linkedExtensions(const QString& appName) const
    {
        return QDir(bundle(appName) + u"/Contents/Profile/Default/Extensions"_s)
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Shared by every chooser a test opens, so what one page leaves behind in it is seen by the
    // next. Several tests check or reset it for that reason.
    ApplicationManager m_manager;
    QString m_data;
    // Neither pointer owns its object. They become null when the page and the window are deleted,
    // which is what chooserLeft() looks at.
    QPointer<VKChooseExtentionsController> m_chooser;
    QPointer<ClassicPageHost> m_window;
};

TEST_F(ExtensionChooserTest, ListsOnlyWhatTheUserInstalledFromTheWebStore)
{
    open();
    // Six records were written and three remain. NoManifest has no manifest, Unpacked is not from
    // the web store and Bundled was installed by default.
    EXPECT_EQ(extensionRows(), (QStringList{u"Alpha Notes 0"_s, u"Beta & Mail 0"_s, u"Delta Tabs 0"_s}));
    // Qt reads a single "&" in a button text as the mark of a shortcut key, so the button needs
    // "&&", while title() above still gives the plain name.
    EXPECT_EQ(extensionRow(1)->titleButton()->text(), u"Beta && Mail"_s) << "an ampersand is shown as itself";
    // "Profile 1" is the last used profile in Local State and its name is "Work", so the page
    // starts there and not on the first entry.
    EXPECT_EQ(m_chooser->userCombobox()->currentText(), u"Work"_s);
    EXPECT_EQ(m_chooser->userCombobox()->count(), 2);
    EXPECT_EQ(m_chooser->sourceProfileKey(), u"Profile 1"_s);
    EXPECT_TRUE(m_manager.currentProfileKey().isEmpty()) << "the page keeps what it read";
    EXPECT_FALSE(m_chooser->findChild<QLabel*>(u"noExtensions"_s)->isVisible());
    // The segmented control switches the pages.
    m_chooser->segControl()->setSelectedSegment(1);
    EXPECT_EQ(m_chooser->tabView()->currentIndex(), 1);
}

TEST_F(ExtensionChooserTest, AnotherSourceProfileShowsItsExtensionsWithTheirRememberedStates)
{
    // The stored value maps a profile key to its extension ids and their states, 1 being ticked.
    // Calendar and Delta start ticked, while Alpha and Beta have no entry and start at 0.
    UserDefaults::standard().setObject(
        VKExtentionsDataSource::UsersExtensionKey,
        QVariantMap{{u"Default"_s, QVariantMap{{Calendar, 1}}}, {u"Profile 1"_s, QVariantMap{{Delta, 1}}}});
    open();
    EXPECT_EQ(extensionRows(), (QStringList{u"Alpha Notes 0"_s, u"Beta & Mail 0"_s, u"Delta Tabs 1"_s}));
    chooseProfile(u"Personal"_s);
    EXPECT_EQ(m_chooser->sourceProfileKey(), u"Default"_s);
    EXPECT_EQ(extensionRows(), (QStringList{u"Calendar Helper 1"_s}));
    // A change made here is remembered for this run when coming back.
    extensionRow(0)->titleButton()->click();
    // The stored value for Calendar is still 1, so finding 0 after going to Work and back shows
    // that the change made on the page wins over the stored state.
    chooseProfile(u"Work"_s);
    chooseProfile(u"Personal"_s);
    EXPECT_EQ(extensionRows(), (QStringList{u"Calendar Helper 0"_s}));
}

// The previous profile's extensions must not stay listed, nor in the generator's document:
// Confirm would build the app from two profiles.
TEST_F(ExtensionChooserTest, AProfileWhosePreferencesCannotBeReadListsNoExtensionAndSaysSo)
{
    // Only the other profile loses its preferences. The page still opens on Work with three rows,
    // so the failure happens during the change of profile.
    QFile::remove(m_data + u"/Default/Secure Preferences"_s);
    ToolRecorder tools;
    AlertRecorder alerts;
    open();
    ASSERT_EQ(extensionRows().size(), 3);
    // Alpha is ticked before the change, so there is a choice that could wrongly be carried into
    // the app built below.
    extensionRow(0)->checkbox()->click();
    chooseProfile(u"Personal"_s);

    EXPECT_TRUE(extensionRows().isEmpty());
    EXPECT_FALSE(m_chooser->settingsJson());
    auto* note = m_chooser->findChild<QLabel*>(u"noExtensions"_s);
    // isHidden() tells the label's own setting, whereas isVisible() would also be false when a
    // parent or the page around it is not showing.
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), u"The extensions of this profile could not be read."_s);
    // The profile table and the combo box come from Local State, so preferences that cannot be
    // read leave both as they were.
    EXPECT_EQ(profileRows().size(), 2);
    EXPECT_EQ(m_chooser->userCombobox()->count(), 2);

    // Confirm still works here. The app is made with no extension and with no Secure Preferences
    // in its Default profile.
    m_chooser->findChild<QPushButton*>(u"appWindowButton"_s)->click();
    ASSERT_TRUE(QFileInfo::exists(bundle(u"Work Mail"_s)));
    EXPECT_TRUE(linkedExtensions(u"Work Mail"_s).isEmpty());
    EXPECT_FALSE(
        QFileInfo::exists(bundle(u"Work Mail"_s) + u"/Contents/Profile/Default/Secure Preferences"_s));

    // A profile that can be read again lists its own and drops the note.
    closeChooserIfOpen();
    // The creation above used up the manager's record, so a new one with another name is needed
    // before the page opens again.
    m_manager.bulkApps() = {record(u"Work Mail 2"_s)};
    open();
    chooseProfile(u"Work"_s);
    EXPECT_EQ(extensionRows().size(), 3);
    EXPECT_EQ(m_chooser->findChild<QLabel*>(u"noExtensions"_s)->text(),
              u"No extension from the web store was found in this profile."_s);
}

// Each browser keeps its own Local State: the profiles offered are those of the browser the
// app is made for, also after another browser's were listed in the same run.
TEST_F(ExtensionChooserTest, TheProfilesAreThoseOfTheChosenBrowser)
{
    ToolRecorder tools;
    AlertRecorder alerts;
    open();
    EXPECT_EQ(profileRows(), (QStringList{u"Personal (Default) 0"_s, u"Work (Profile 1) 0"_s}));
    closeChooser();

    // The profile folder of this kind already ends in a slash, so the file names below are joined
    // to it directly.
    const QString brave =
        TestEnvironment::home() + BrowserKinds::forKind(ApplicationTypeBrave).profileDataFolder;
    TestEnvironment::writeFile(
        brave + u"Local State"_s,
        json({{u"profile"_s,
               QVariantMap{{u"last_used"_s, u"Profile 7"_s},
                           {u"info_cache"_s,
                            QVariantMap{{u"Profile 7"_s, QVariantMap{{u"name"_s, u"Games"_s}}}}}}}}));
    TestEnvironment::writeFile(brave + u"Profile 7/Secure Preferences"_s, "{}");
    TestEnvironment::writeFile(brave + u"Profile 7/Bookmarks"_s, "games");
    // The manager's profiles are not cleared here, so the change of type alone has to make the
    // next page read the other browser's Local State.
    m_manager.setApplicationType(ApplicationTypeBrave);
    open();
    EXPECT_EQ(profileRows(), QStringList{u"Games (Profile 7) 0"_s});
    EXPECT_EQ(m_chooser->userCombobox()->currentText(), u"Games"_s);
    profileRow(0)->checkBox()->click();
    m_chooser->findChild<QPushButton*>(u"appWindowButton"_s)->click();
    // The copy goes into a folder named after the profile's key, "Profile 7", and not after its
    // shown name, "Games".
    EXPECT_EQ(TestEnvironment::readFile(bundle(u"Work Mail"_s) + u"/Contents/Profile/Profile 7/Bookmarks"_s),
              "games");
}

// The app's own Default exists before the profiles are copied; a ticked Default fills it in.
TEST_F(ExtensionChooserTest, ATickedDefaultProfileIsCopied)
{
    TestEnvironment::writeFile(m_data + u"/Default/Bookmarks"_s, "personal");
    ToolRecorder tools;
    AlertRecorder alerts;
    open();
    // The extension comes from one profile and the tick goes to the other. Both end up in the
    // app's Default folder, which is where they could overwrite each other.
    extensionRow(0)->checkbox()->click(); // Alpha, of the work profile
    profileRow(0)->checkBox()->click();   // Personal (Default)
    m_chooser->findChild<QPushButton*>(u"appWindowButton"_s)->click();
    EXPECT_TRUE(alerts.alerts().isEmpty());

    const QString profile = bundle(u"Work Mail"_s) + u"/Contents/Profile"_s;
    EXPECT_EQ(TestEnvironment::readFile(profile + u"/Default/Bookmarks"_s), "personal");
    // What was chosen for the app's Default stays: only the checked extension.
    EXPECT_EQ(linkedExtensions(u"Work Mail"_s), QStringList{Alpha});
    // Personal's own preferences hold Calendar. Finding Alpha as the single key shows that copying
    // the profile did not replace the file made from the checked extension.
    const QJsonObject preferences =
        QJsonDocument::fromJson(TestEnvironment::readFile(profile + u"/Default/Secure Preferences"_s))
            .object();
    EXPECT_EQ(preferences.value(u"extensions"_s).toObject().value(u"settings"_s).toObject().keys(),
              QStringList{Alpha});
}

// A creation stopped at the replace prompt keeps the choice: trying again creates the app
// with the extensions that were checked.
TEST_F(ExtensionChooserTest, ACancelledCreationCanBeTriedAgainWithTheSameChoice)
{
    // Any file inside the bundle's folder makes the app exist already, which brings up the replace
    // prompt.
    TestEnvironment::writeFile(bundle(u"Work Mail"_s) + u"/Contents/Info.plist"_s, "old");
    ToolRecorder tools;
    open();
    extensionRow(0)->checkbox()->click(); // Alpha
    profileRow(1)->checkBox()->click();   // Work
    QPushButton* create = m_chooser->findChild<QPushButton*>(u"appWindowButton"_s);
    {
        // The braces end this recorder before the next one is made, so the first click is answered
        // with "Cancel" and the second with "Replace App".
        AlertRecorder alerts({u"Cancel"_s});
        create->click();
        ASSERT_EQ(alerts.alerts().size(), 1);
    }
    // chooserLeft() also carries out pending deletions, so a page that had merely scheduled its
    // own would be found out here.
    EXPECT_FALSE(chooserLeft());
    EXPECT_TRUE(create->isEnabled());
    {
        AlertRecorder alerts({u"Replace App"_s});
        create->click();
    }
    EXPECT_EQ(linkedExtensions(u"Work Mail"_s), QStringList{Alpha});
    EXPECT_TRUE(
        QFileInfo(bundle(u"Work Mail"_s) + u"/Contents/Profile/Profile 1/Secure Preferences"_s).isFile());
    const QStringList ids = VKAppTracker::appIDsForPath(bundle(u"Work Mail"_s));
    // The list must hold exactly one id before first() is used. It also shows that the replaced
    // app was registered once.
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(AppConfigFile::read(ids.first()).value(AppConfigFile::SelectedExtensions).toStringList(),
              QStringList{Alpha});
    EXPECT_TRUE(chooserLeft());
}

TEST_F(ExtensionChooserTest, ConfirmCreatesTheAppWithTheCheckedExtensionsAndTheTickedProfile)
{
    AlertRecorder alerts;
    ToolRecorder tools;
    open();
    // One row is ticked by its box and the other by its title, and Beta between them stays off.
    // Both ways must reach the same choice, and the unticked row must appear nowhere in the
    // result.
    extensionRow(0)->checkbox()->click();    // Alpha
    extensionRow(2)->titleButton()->click(); // Delta
    profileRow(1)->checkBox()->click();      // Work (Profile 1)
    m_chooser->findChild<QPushButton*>(u"appWindowButton"_s)->click();
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // The remembered choice, and the generator's preferences as they were handed over.
    EXPECT_EQ(UserDefaults::standard().dictionary(VKExtentionsDataSource::UsersExtensionKey),
              (QVariantMap{{u"Profile 1"_s, QVariantMap{{Alpha, qint64(1)}, {Delta, qint64(1)}}}}));
    // The app on disk: its configuration, its Local State, its links and preferences.
    const QStringList ids = VKAppTracker::appIDsForPath(bundle(u"Work Mail"_s));
    ASSERT_EQ(ids.size(), 1);
    const QVariantMap config = AppConfigFile::read(ids.first());
    EXPECT_EQ(config.value(AppConfigFile::SelectedExtensions).toStringList(), (QStringList{Alpha, Delta}));
    EXPECT_EQ(config.value(AppConfigFile::CurrentProfileKey).toString(), u"Profile 1"_s);
    const QString profile = bundle(u"Work Mail"_s) + u"/Contents/Profile"_s;
    const QJsonObject localState =
        QJsonDocument::fromJson(TestEnvironment::readFile(profile + u"/Local State"_s)).object();
    // Work is the one ticked profile, so Personal must be missing from the app's own Local State.
    EXPECT_EQ(localState.value(u"profile"_s).toObject().value(u"info_cache"_s).toObject().keys(),
              (QStringList{u"Profile 1"_s}));
    EXPECT_TRUE(QFileInfo::exists(profile + u"/Profile 1/Secure Preferences"_s));
    // The links lie under the app's Default profile although the extensions were chosen from
    // "Profile 1". The ticked profile is a separate copy in its own folder.
    EXPECT_EQ(linkedExtensions(u"Work Mail"_s), (QStringList{Alpha, Delta}));
    const QJsonObject preferences =
        QJsonDocument::fromJson(TestEnvironment::readFile(profile + u"/Default/Secure Preferences"_s))
            .object();
    EXPECT_EQ(preferences.value(u"extensions"_s).toObject().value(u"settings"_s).toObject().keys(),
              (QStringList{Alpha, Delta}));

    // The page left, and the choice and the record served only this creation: a chooser
    // opened now has nothing to create, so it cannot make this app again.
    EXPECT_TRUE(chooserLeft());
    // The manager outlives the page, so the choice has to be emptied in the manager itself.
    // Anything left there would go into the next app.
    EXPECT_TRUE(m_manager.currentProfileKey().isEmpty());
    EXPECT_FALSE(m_manager.preferenceJson());
    EXPECT_TRUE(m_manager.selectedExtensions().isEmpty());
    EXPECT_TRUE(m_manager.usersArray().isEmpty());
    EXPECT_TRUE(m_manager.bulkApps().isEmpty());
    open();
    EXPECT_FALSE(m_chooser->findChild<QPushButton*>(u"appWindowButton"_s)->isEnabled());
}

TEST_F(ExtensionChooserTest, SelectAllReachesRowsThatAreNotMadeYet)
{
    QVariantMap many;
    // Sixteen letters with two endings give 32 ids: 31 times the letter, then "a" or "p". The
    // first is 32 times "a" and the last 32 times "p", so none repeats.
    for (char letter = 'a'; letter <= 'p'; ++letter) {
        for (char second : {'a', 'p'})
            many.insert(QString(31, QLatin1Char(letter)) + QLatin1Char(second),
                        entry(u"Extension %1%2"_s.arg(letter).arg(second)));
    }
    writeSettings(u"Profile 1"_s, many);
    ToolRecorder tools;
    // The low window keeps part of the 32 rows out of view. The assertion on madeViews() guards
    // this: with every row made, the test would not reach the case it is about.
    open(QSize(560, 300));
    ClassicTableView* table = m_chooser->exctentionslist();
    ASSERT_EQ(table->numberOfRows(), 32);
    ASSERT_LT(table->madeViews().size(), 32) << "some rows are off screen";
    QPushButton* selectAll = m_chooser->selectDeselect();
    // The tick has to go into the data and not just into the row views, because rows without a
    // view must be linked as well.
    selectAll->click();
    EXPECT_EQ(selectAll->text(), u"Deselect all"_s);
    EXPECT_EQ(UserDefaults::standard().object(VKExtentionsDataSource::UsersExtensionKey), QVariant())
        << "remembered only on Confirm";
    m_chooser->findChild<QPushButton*>(u"appWindowButton"_s)->click();
    // The keys of a QVariantMap are sorted, as is the folder listing, so the lists can be compared
    // directly.
    EXPECT_EQ(linkedExtensions(u"Work Mail"_s), many.keys());

    EXPECT_TRUE(chooserLeft());

    // And back: every row off again.
    TestEnvironment::resetHome();
    // Run by hand to write the two profiles anew in the emptied home and to give the manager
    // another record, since the first was used up by Confirm.
    SetUp();
    open();
    // The first click ticks every row and the second unticks them, after which the button offers
    // "Select all" again.
    m_chooser->selectDeselect()->click();
    m_chooser->selectDeselect()->click();
    EXPECT_EQ(m_chooser->selectDeselect()->text(), u"Select all"_s);
    EXPECT_EQ(extensionRows(), (QStringList{u"Alpha Notes 0"_s, u"Beta & Mail 0"_s, u"Delta Tabs 0"_s}));
}

TEST_F(ExtensionChooserTest, BackLeavesWithoutCreatingAndTakesTheChoiceBack)
{
    open();
    extensionRow(0)->checkbox()->click();
    profileRow(0)->checkBox()->click();
    // Shows that there is a choice to take back; without it the empty values checked below would
    // prove nothing.
    ASSERT_TRUE(m_chooser->settingsJson());
    m_chooser->findChild<QPushButton*>(u"backButton"_s)->click();
    EXPECT_TRUE(chooserLeft());
    EXPECT_FALSE(QFileInfo::exists(bundle(u"Work Mail"_s)));
    EXPECT_TRUE(m_manager.currentProfileKey().isEmpty());
    EXPECT_FALSE(m_manager.preferenceJson());
    EXPECT_TRUE(m_manager.selectedExtensions().isEmpty());
    EXPECT_TRUE(m_manager.usersArray().isEmpty());
    EXPECT_EQ(UserDefaults::standard().object(VKExtentionsDataSource::UsersExtensionKey), QVariant());
}

TEST_F(ExtensionChooserTest, HostileKeysAndIdsCopyNothing)
{
    writeLocalState({{u"Default"_s, QVariantMap{{u"name"_s, u"Personal"_s}}},
                     {u"../../outside"_s, QVariantMap{{u"name"_s, u"Sneaky"_s}}},
                     {u"Profile 1"_s, QVariantMap{{u"name"_s, u"Work"_s}}}});
    // From the browser folder, two steps up lead to the test home, so the key "../../outside"
    // names a folder that really exists. Were it absent, nothing could be copied and the checks
    // below would pass for the wrong reason.
    TestEnvironment::writeFile(m_data + u"/../../outside/Secret"_s, "secret");
    writeSettings(u"Profile 1"_s, {{Alpha, entry(u"Alpha Notes"_s)}, {u"../../../evil"_s, entry(u"Evil"_s)}});
    ToolRecorder tools;
    open();
    // The page lists the odd id and the odd key like the others. They are dropped when the app is
    // created, so the test ticks every row first.
    ASSERT_EQ(extensionRows().size(), 2);
    for (int row = 0; row < 2; ++row)
        extensionRow(row)->checkbox()->click();
    for (int row = 0; row < 3; ++row)
        profileRow(row)->checkBox()->click();
    m_chooser->findChild<QPushButton*>(u"appWindowButton"_s)->click();

    const QString profile = bundle(u"Work Mail"_s) + u"/Contents/Profile"_s;
    EXPECT_EQ(linkedExtensions(u"Work Mail"_s), (QStringList{Alpha}));
    const QJsonObject localState =
        QJsonDocument::fromJson(TestEnvironment::readFile(profile + u"/Local State"_s)).object();
    // The key with path steps is missing from the app's Local State too, so the app does not name
    // a profile it has no folder for.
    EXPECT_EQ(localState.value(u"profile"_s).toObject().value(u"info_cache"_s).toObject().keys(),
              (QStringList{u"Default"_s, u"Profile 1"_s}));
    // Joined to the app's Contents/Profile folder, the key "../../outside" would end up here,
    // beside Contents.
    EXPECT_FALSE(QFileInfo::exists(bundle(u"Work Mail"_s) + u"/outside"_s));
    EXPECT_FALSE(QFileInfo::exists(m_applications + u"/outside"_s));
    EXPECT_FALSE(QFileInfo::exists(m_applications + u"/evil"_s));
}

/// Hears what a page tells the object that showed it.
class PageDelegate final : public QObject, public MoveWindowProtocol
{
public:
    // Both lists grow together, so an entry in heard and the entry at the same position in views
    // belong to one call.
    void viewWasRemovedFromSuperView(QWidget* view) override { heard << u"removed"_s, views << view; }
    void viewMoveToMain(QWidget* view) override { heard << u"moved to main"_s, views << view; }

    QStringList heard;
    QList<QWidget*> views;
};

TEST_F(ExtensionChooserTest, APageThatMovesToMainLeavesAsBackDoesAndSaysSo)
{
    // Made before the page, which shows its title through this object when it is not in a
    // ClassicPageHost.
    VKAppDelegate appDelegate;
    QWidget holder;
    PageDelegate pageDelegate;
    // The page is a child of a plain widget here, and the test holds a raw pointer because no
    // window looks after the page.
    auto* chooser = new VKChooseExtentionsController(&holder, &m_manager);
    chooser->setDelegate(&pageDelegate);
    holder.show();
    settle();
    EXPECT_EQ(appDelegate.titleLabel()->text(), u"Customize"_s);
    EXPECT_TRUE(chooser->settingsJson());

    chooser->viewMoveToMain(nullptr);
    // The order matters: the page reports its removal before it reports the move, both times with
    // itself as the view.
    EXPECT_EQ(pageDelegate.heard, (QStringList{u"removed"_s, u"moved to main"_s}));
    EXPECT_EQ(pageDelegate.views, (QList<QWidget*>{chooser, chooser}));
    EXPECT_EQ(chooser->parentWidget(), nullptr);
    EXPECT_FALSE(chooser->settingsJson()) << "the choice is taken back as by Back";
    // The page has no parent any more, so holder will not delete it and the test has to.
    delete chooser;
}

TEST_F(ExtensionChooserTest, WithNothingToCreateConfirmIsOff)
{
    // Must come before open(), as the page is to find no record when it sets up its buttons. Back
    // stays available, or there would be no button left to leave with.
    m_manager.bulkApps().clear();
    open();
    EXPECT_FALSE(m_chooser->findChild<QPushButton*>(u"appWindowButton"_s)->isEnabled());
    EXPECT_FALSE(m_chooser->findChild<QPushButton*>(u"backButton"_s)->isHidden());
}

TEST_F(ExtensionChooserTest, ProfileRowsNameTheProfileAndTheTitleTicksLikeTheBox)
{
    open();
    EXPECT_EQ(profileRows(), (QStringList{u"Personal (Default) 0"_s, u"Work (Profile 1) 0"_s}));
    VKUserDataSource* users = m_chooser->usersDatasource();
    ASSERT_EQ(users->usersArray().size(), 2);

    // One step of the table below: which control is clicked and whether the box is ticked
    // afterwards.
    struct Click
    {
        const char* what;
        bool onTitle;
        bool ticked;
    };
    // The steps build on each other. Each starts from the state the one before left, and the last
    // leaves the row unticked, which the part after the loop relies on.
    const Click clicks[] = {{"title", true, true},
                            {"title again", true, false},
                            {"box", false, true},
                            {"box again", false, false}};
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.what);
        // The row is looked up in each turn rather than kept, so a view replaced by a refresh
        // cannot leave a stale pointer.
        VKProfileCell* row = profileRow(1);
        if (click.onTitle)
            row->titleButton()->click();
        else
            row->checkBox()->click();
        EXPECT_EQ(row->checkBox()->state() == VKCheckBoxButton::OnState, click.ticked);
        // The row's record is the data source's own.
        EXPECT_EQ(users->usersArray().at(1)->shouldImport(), click.ticked);
        // Compares pointers: the row must show the very record the data source holds, because a
        // copy would take the tick without the creation seeing it.
        EXPECT_EQ(row->user(), users->usersArray().at(1));
    }

    // A reload that reads a preferences document (another extension source) makes the
    // records anew; a ticked profile stays ticked, an unticked one unticked.
    profileRow(0)->titleButton()->click();
    chooseProfile(u"Personal"_s);
    EXPECT_EQ(profileRows(), (QStringList{u"Personal (Default) 1"_s, u"Work (Profile 1) 0"_s}));
    // The record is fetched from the array again. A pointer taken before the change of profile
    // would belong to the earlier set of records.
    EXPECT_TRUE(users->usersArray().at(0)->shouldImport());
    chooseProfile(u"Work"_s);
    EXPECT_EQ(profileRows(), (QStringList{u"Personal (Default) 1"_s, u"Work (Profile 1) 0"_s}));
}

TEST_F(ExtensionChooserTest, ALocalStateWithoutInfoCacheLeavesTheProfilesEmpty)
{
    // Leaves out "info_cache", while "last_used" still names a profile. That name alone must not
    // produce a row or a combo box entry.
    writeLocalState({});
    open();
    EXPECT_TRUE(profileRows().isEmpty());
    EXPECT_EQ(m_chooser->userCombobox()->count(), 0);
    EXPECT_FALSE(m_chooser->findChild<QLabel*>(u"noProfiles"_s)->isHidden());
}

// For a Chromium app the chooser reads Chromium's own profiles; a home without Google Chrome's
// data, or without any data of the app's browser, is no fault: the page says what there is.
// Only a Local State that is there and cannot be read is one.
TEST_F(ExtensionChooserTest, ForAChromiumAppItReadsChromiumsDataAndAlertsOnlyForAnUnreadableLocalState)
{
    // Kept because the first case points m_data at Chromium's folder, while the loop has to remove
    // Google Chrome's folder every time.
    const QString chrome = m_data;
    const QString chromium =
        TestEnvironment::home() + BrowserKinds::forKind(ApplicationTypeChromium).profileDataFolder;
    // One home folder and what the page must make of it. The lists are compared with the row
    // strings, so an empty list means an empty table.
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        QStringList profiles;   ///< the profile table's rows
        QStringList extensions; ///< the extension table's rows
        QString extensionNote;  ///< empty: the note is hidden
        QStringList alerts;     ///< how their texts begin
        QStringList linked;     ///< what the app gets with every row checked
    };
    // The cases differ in what prepare() puts in the emptied home. The first writes a full profile
    // and the second writes nothing. The third makes a folder named "Local State", so something is
    // there but cannot be read as a file; it alone expects an alert.
    const Case cases[] = {
        {"Chromium's profiles",
         [&] {
             m_data = chromium;
             writeLocalState({{u"Profile 3"_s, QVariantMap{{u"name"_s, u"Family"_s}}}}, u"Profile 3"_s);
             writeSettings(u"Profile 3"_s, {{Alpha, entry(u"Alpha Notes"_s)}});
         },
         {u"Family (Profile 3) 0"_s},
         {u"Alpha Notes 0"_s},
         {},
         {},
         {Alpha}},
        {"no data of Chromium either", [] {}, {}, {}, u"No browser profile was found."_s, {}, {}},
        {"a Local State that cannot be read",
         [&] { ASSERT_TRUE(QDir().mkpath(chromium + u"Local State"_s)); },
         {},
         {},
         u"No browser profile was found."_s,
         {u"Chrome profile can't be loaded. "_s},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Google Chrome's data from SetUp() goes first, so nothing found later can come from
        // there. Removing a folder that does not exist also counts as success.
        ASSERT_TRUE(QDir(chrome).removeRecursively());
        ASSERT_TRUE(QDir(chromium).removeRecursively());
        // Drops the profiles the previous case left in the manager, which would otherwise hide
        // what this home holds.
        m_manager.setProfiles(std::nullopt);
        m_manager.setApplicationType(ApplicationTypeChromium);
        // Confirm uses up the record, so each case needs its own.
        m_manager.bulkApps() = {record(u"Family Mail"_s)};
        c.prepare();
        ToolRecorder tools;
        // Must exist before open(), because the alert about Local State comes up while the page
        // loads.
        AlertRecorder alerts;
        open();

        EXPECT_EQ(profileRows(), c.profiles) << profileRows().join(u" | "_s).toStdString();
        EXPECT_EQ(extensionRows(), c.extensions) << extensionRows().join(u" | "_s).toStdString();
        auto* note = m_chooser->findChild<QLabel*>(u"noExtensions"_s);
        // An empty extensionNote expects the label to be hidden; the text is compared only where
        // one is expected.
        EXPECT_EQ(note->isHidden(), c.extensionNote.isEmpty());
        if (!c.extensionNote.isEmpty())
            EXPECT_EQ(note->text(), c.extensionNote) << note->text().toStdString();
        EXPECT_EQ(m_chooser->findChild<QLabel*>(u"noProfiles"_s)->isHidden(), !c.profiles.isEmpty());
        const QList<Alert> shown = alerts.alerts();
        // Stops here when the counts differ, since the loop below uses the same index for both
        // lists.
        ASSERT_EQ(shown.size(), c.alerts.size())
            << (shown.isEmpty() ? std::string() : shown.constFirst().informativeText.toStdString());
        for (qsizetype i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown.at(i).informativeText.startsWith(c.alerts.at(i)))
                << shown.at(i).informativeText.toStdString();

        // The app is made from what the page offered.
        for (int row = 0; row < m_chooser->exctentionslist()->numberOfRows(); ++row)
            extensionRow(row)->checkbox()->click();
        // Confirm has to work without any profile as well. The app is then made with no linked
        // extension.
        m_chooser->findChild<QPushButton*>(u"appWindowButton"_s)->click();
        ASSERT_TRUE(QFileInfo::exists(bundle(u"Family Mail"_s)));
        EXPECT_EQ(linkedExtensions(u"Family Mail"_s), c.linked)
            << linkedExtensions(u"Family Mail"_s).join(u" | "_s).toStdString();
        closeChooserIfOpen();
        // Without this the next case would find the app in place and run into the replace prompt.
        ASSERT_TRUE(QDir(bundle(u"Family Mail"_s)).removeRecursively());
    }
}

// Needs no page or home folder, as the data source works on the dictionary it is given.
TEST(UserDataSourceTest, MakesOneUntickedRecordPerProfileAndSkipsWhatIsNoDictionary)
{
    VKUserDataSource users;
    users.setProfilesDictionary(
        QVariantMap{{u"info_cache"_s, QVariantMap{{u"Default"_s, QVariantMap{{u"name"_s, u"Personal"_s}}},
                                                  {u"Profile 2"_s, QVariantMap{{u"name"_s, 7}}},
                                                  {u"Profile 3"_s, u"not a record"_s}}}});
    // Of three entries two become records. "Profile 3" is text and is skipped, while "Profile 2"
    // is a dictionary and is kept with an empty name because its name is the number 7.
    ASSERT_EQ(users.numberOfItemsInComboBox(), 2);
    EXPECT_EQ(users.comboBoxObjectValueForItemAtIndex(0), u"Personal"_s);
    EXPECT_EQ(users.usersArray().at(1)->profileKey(), u"Profile 2"_s);
    EXPECT_TRUE(users.usersArray().at(1)->profileName().isEmpty()) << "a name that is no text is absent";
    EXPECT_FALSE(users.usersArray().at(0)->shouldImport());
    EXPECT_EQ(users.usersArray().at(0)->userDict(), (QVariantMap{{u"name"_s, u"Personal"_s}}));
    // Having no dictionary must also remove the two records made above, not just add none.
    users.setProfilesDictionary(std::nullopt);
    EXPECT_EQ(users.numberOfItemsInComboBox(), 0);
    // A list of profiles that is text instead of a dictionary counts as no profiles.
    users.setProfilesDictionary(QVariantMap{{u"info_cache"_s, u"text"_s}});
    EXPECT_EQ(users.numberOfItemsInComboBox(), 0);
}

TEST_F(ExtensionChooserTest, Pictures)
{
    open();
    // Rows 0 and 2 are ticked and row 1 is not, so one picture shows both states, with the focus
    // on the unticked row.
    extensionRow(0)->checkbox()->click();
    extensionRow(2)->checkbox()->click();
    profileRow(1)->checkBox()->click();
    // The scheme is part of the file name, so the pictures of one appearance do not overwrite
    // those of another. The segment is set in every turn because the turn before ended on the
    // profiles page.
    forEachAppearance([this](const QString& scheme) {
        m_chooser->segControl()->setSelectedSegment(0);
        extensionRow(1)->titleButton()->setFocus();
        saveWindow(m_chooser, u"classic-chooser-extensions-"_s + scheme);
        m_chooser->segControl()->setSelectedSegment(1);
        saveWindow(m_chooser, u"classic-chooser-profiles-"_s + scheme);
    });
    closeChooser();
    writeLocalState({});
    writeSettings(u"Profile 1"_s, {});
    // Needed for the new Local State to count: the manager still holds the two profiles the first
    // page read.
    m_manager.setProfiles(std::nullopt);
    open();
    forEachAppearance([this](const QString& scheme) {
        m_chooser->segControl()->setSelectedSegment(0);
        saveWindow(m_chooser, u"classic-chooser-empty-"_s + scheme);
    });
    closeChooser();
    // The step before showed a profile with no extensions. With the file gone the same profile
    // cannot be read, which is a different picture.
    QFile::remove(m_data + u"/Profile 1/Secure Preferences"_s);
    open();
    forEachAppearance([this](const QString& scheme) {
        m_chooser->segControl()->setSelectedSegment(0);
        saveWindow(m_chooser, u"classic-chooser-unreadable-"_s + scheme);
    });
    closeChooser();
    // A home without the browser's data.
    ASSERT_TRUE(QDir(m_data).removeRecursively());
    m_manager.setProfiles(std::nullopt);
    open();
    forEachAppearance([this](const QString& scheme) {
        m_chooser->segControl()->setSelectedSegment(0);
        saveWindow(m_chooser, u"classic-chooser-nodata-"_s + scheme);
    });
}

} // namespace
