// The classic page that edits a generated app's name, address and icon: saves on apps the
// generator makes and on older apps whose executable is the launcher, read back from every
// file they touch; the refusals that write nothing; the clipboard, the icon file and the
// favicon search; the road through Debug ▸ "Classic Windows"; pictures of each state.

#include "ClassicTestSupport.h"
#include "FolderSnapshot.h"
#include "LoopbackHttpServer.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"
#include "TestPictures.h"
#include "tests/support/GeneratorFixture.h"

#include "ui/classic/ClassicAppChooser.h"
#include "ui/classic/ClassicEntryPoints.h"
#include "ui/classic/ClassicImageView.h"
#include "ui/classic/ClassicPageHost.h"
#include "ui/classic/VKEditAppController.h"
#include "ui/classic/VKIconPlaceHolder.h"
#include "ui/kit/ActivitySpinner.h"

#include "shell/MainMenu.h"
#include "shell/ShellEntryPoints.h"
#include "shell/VKAppDelegate.h"

#include "engine/AppConfigFile.h"
#include "engine/AppIconPicture.h"
#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"
#include "engine/LauncherReader.h"
#include "engine/VKAppTracker.h"
#include "engine/VKBulkApp.h"
#include "engine/VKRecentAppsManager.h"
#include "platform/core/DesktopEntries.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/gui/Alert.h"
#include "platform/gui/Appearance.h"
#include "platform/gui/ImageLoader.h"
#include "platform/gui/OpenPanel.h"
#include "platform/widgets/WidgetPresenters.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives the edit page as a user does, through its fields and its buttons found by object name,
// and judges a save by what is on disk afterwards. create() makes an app with the generator,
// open() finds it in the tracker and shows the page for it, and the test then fills fields,
// presses a button and reads the launcher, property list, icon, registry and desktop entry. Alerts
// and file panels are answered by responders that hold for the whole process, so the fixture
// installs and removes them around each test. The favicon tests add a loopback server whose
// answers can be held back.
QPushButton* button(QWidget* page, const char* name)
{
    return page->findChild<QPushButton*>(QString::fromLatin1(name));
}

// The executable of an early app: the launcher itself, single-site or tabbed.
QString oldStyleLauncher(const QString& name, bool tabbed)
{
    const QString escaped = QString(name).replace(u" "_s, u"\\ "_s);
    QString text =
        u"#!/bin/sh\nDIR=\"$(cd \"$(dirname \"$0\")\" && pwd)\"\npgrepResult=$(pgrep -f \"$DIR/"_s + escaped +
        u"\")\n"_s;
    // $Tabs stands unquoted in the exec line so that the shell splits it into two addresses. The
    // single-site form gives its address with --app instead. Neither form ends its addresses with
    // a slash, and the save test counts on that when it checks what the page lists.
    if (tabbed)
        text += u"Tabs=\"https://a.example.com https://b.example.com\"\nexec \"$PWD\"/"_s + escaped +
                u".app/Contents/MacOS/Google\\ Chrome --no-sandbox --test-type  --args $Tabs "
                "--user-data-dir=\"$PWD\"/../Profile\n"_s;
    else
        text += u"exec \"$PWD\"/"_s + escaped +
                u".app/Contents/MacOS/Google\\ Chrome --no-sandbox --test-type  --args "
                "--app=\"https://old.example.com\" --user-data-dir=\"$PWD\"/../Profile\n"_s;
    return text;
}

// Adds two things to the generator's fixture: external tools are recorded, and each alert is
// answered with its first button while its text is kept. Tests check refusals through m_alerts,
// and an empty list means that the page raised no objection.
class EditAppControllerTest : public GeneratorFixture
{
protected:
    void SetUp() override
    {
        GeneratorFixture::SetUp();
        m_tools = std::make_unique<ToolRecorder>();
        // The canned result stands in for the real program, so a save does not depend on whether
        // the machine has it.
        m_tools->fake(u"/usr/bin/update-desktop-database"_s, ToolResult{true, 0, {}, {}});
        Alert::setResponder([this](const Alert& alert) {
            m_alerts << alert.informativeText;
            return Alert::FirstButtonReturn;
        });
    }

    void TearDown() override
    {
        // The responders hold references to the fixture or to a test's local variables and would
        // dangle in the next test.
        Alert::setResponder({});
        OpenPanel::setResponder({});
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
        // Closing a window may only queue its deletion with deleteLater(). Sending the deferred
        // deletes here destroys the pages while the fixture still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The clipboard is shared by the process; text left by the paste test would otherwise be
        // there for the next one.
        QApplication::clipboard()->clear();
    }

    /// Creates the app with the generator; an old-style app has its launcher as its executable.
    QString create(const QString& name, bool tabbed, bool oldStyle = false)
    {
        auto record = std::make_shared<VKBulkApp>();
        record->setAppName(name);
        record->setAppURL(u"https://old.example.com/"_s);
        // The dark cyan is the mark of the old icon. Tests put another colour on the page and tell
        // by one pixel which picture was written.
        record->setAppIcon(Image(TestPictures::solid(256, 256, Qt::darkCyan)));
        // As if drawn on a circle: the app keeps that picture.
        record->setIconPicture(
            AppIconPicture{Image(TestPictures::solid(64, 64, Qt::darkCyan)), u"circle"_s, QColor(Qt::red)});
        record->setCreationPath(m_applications);
        record->setTabbedApp(tabbed);
        if (tabbed) {
            // These are the two addresses that oldStyleLauncher() writes, so a tabbed app lists
            // the same first site in either style, apart from the closing slash.
            VKTabList tabs{VKTabModel::initWithUrlString(u"https://a.example.com/"_s),
                           VKTabModel::initWithUrlString(u"https://b.example.com/"_s)};
            record->setTabsList(makeTabList(std::move(tabs)));
        }
        // Questions asked during creation are answered without being recorded, so m_alerts holds
        // only what the page itself says. The recording responder comes back right after.
        Alert::setResponder([](const Alert&) { return Alert::FirstButtonReturn; });
        // A generator of its own, and not the shared one, ends with this function and carries no
        // choices into the next app.
        ApplicationManager generator;
        generator.setApplicationType(ApplicationTypeChromium);
        generator.bulkApps() = {record};
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(generator.create(false, [] {}));
        Alert::setResponder([this](const Alert& alert) {
            m_alerts << alert.informativeText;
            return Alert::FirstButtonReturn;
        });
        const QString path = bundle(name);
        if (oldStyle) {
            // The separate script is removed and the launcher text takes the executable's place.
            // In Qt's flags 0x7555 is read, write and run for the owner and read and run for the
            // rest, the usual 0755.
            QFile::remove(LauncherReader::scriptPath(path));
            FileUtils::writeAtomically(path + u"/Contents/MacOS/"_s + name,
                                       oldStyleLauncher(name, tabbed).toUtf8(), nullptr,
                                       QFile::Permissions(0x7555));
        }
        // An app that has run once: the inner app waits in the engine copy's place.
        TestEnvironment::writeFile(path + u"/Contents/Resources/"_s + name + u".app/Contents/Info.plist"_s,
                                   "x");
        return path;
    }

    static VKAppItemPtr listed(const QString& bundle)
    {
        // An app the tracker does not know fails the test and gives null rather than reading the
        // first entry of an empty list.
        const QStringList appIDs = VKAppTracker::appIDsForPath(bundle);
        EXPECT_FALSE(appIDs.isEmpty());
        return appIDs.isEmpty() ? nullptr
                                : VKRecentAppsManager::appItemForRecord(appIDs.constFirst(), bundle);
    }

    VKEditAppController* open(const QString& bundle)
    {
        // The event round after showing lets the window be laid out and painted before a test
        // presses anything.
        VKEditAppController* page = VKEditAppController::showForApp(listed(bundle));
        QCoreApplication::processEvents();
        return page;
    }

    // Created after the base fixture's SetUp and destroyed with this object, so tools stay
    // recorded through TearDown too.
    std::unique_ptr<ToolRecorder> m_tools;
    // The texts in the order shown. They pile up over a test, so one that checks several refusals
    // clears the list before each.
    QStringList m_alerts;
};

// One kind of app to save. The name becomes the end of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct SaveCase
{
    const char* name;
    bool tabbed;
    bool oldStyle;
};

class SaveTest : public EditAppControllerTest, public ::testing::WithParamInterface<SaveCase>
{
};

INSTANTIATE_TEST_SUITE_P(Apps, SaveTest,
                         ::testing::Values(SaveCase{"SingleSite", false, false},
                                           SaveCase{"Tabbed", true, false},
                                           SaveCase{"OldStyleSingleSite", false, true},
                                           SaveCase{"OldStyleTabbed", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(SaveTest, NameAddressAndIconReachEveryFile)
{
    const SaveCase& c = GetParam();
    const QString before = create(u"Old Mail"_s, c.tabbed, c.oldStyle);
    // The ID is looked up under the old path, before the rename. It stays the app's key, and the
    // registry, the desktop entry and the kept picture are all found through it afterwards.
    const QString appID = VKAppTracker::appIDsForPath(before).value(0);
    const QByteArray oldIcon = TestEnvironment::readFile(before + u"/Contents/Resources/icon.icns"_s);
    VKEditAppController* page = open(before);
    ASSERT_NE(page, nullptr);
    // Holding the item keeps it alive after the page is gone, and the end of the test checks that
    // this same object was updated.
    const VKAppItemPtr item = page->appItem();
    EXPECT_EQ(page->appName()->text(), u"Old Mail"_s);
    // The generator was given addresses with a closing slash and lists them so; the old launcher's
    // text has none. A tabbed app shows its first tab.
    const QString listedAddress = c.tabbed ? u"https://a.example.com"_s : u"https://old.example.com"_s;
    EXPECT_EQ(page->appURL()->text(), c.oldStyle ? listedAddress : listedAddress + u"/"_s);

    // Spaces, quotes and a dollar sign all mean something to a shell. The name must stand
    // unchanged in file names and be escaped in the launcher, and the address brings a dollar sign
    // of its own.
    const QString newName = u"New \"Mail\" $x"_s;
    const QString address = u"https://new.example.com/in?a=$b"_s;
    page->appName()->setText(newName);
    page->appURL()->setText(address);
    page->appIcon()->setImage(Image(TestPictures::solid(128, 128, Qt::darkMagenta)));
    // Turns null when the window is destroyed, which is how the test knows that the page has
    // closed. The page pointer must not be used after that.
    QPointer<QWidget> window = page->window();
    LogCapture log;
    button(page, "saveButton")->click();
    EXPECT_TRUE(m_alerts.isEmpty()) << m_alerts.join(u'\n').toStdString();
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return window.isNull(); })) << "the page closes";

    const QString after = m_applications + QLatin1Char('/') + newName + u".app"_s;
    EXPECT_FALSE(QFileInfo::exists(before));
    const QString contents = after + u"/Contents/"_s;
    // Comparing the whole listing also shows that no executable was left under the old name. The
    // property list must name this same file, or the bundle could not be started.
    EXPECT_EQ(QDir(contents + u"MacOS"_s).entryList(QDir::Files), QStringList{newName});
    EXPECT_EQ(Plist::readDictionary(contents + u"Info.plist"_s).value(u"CFBundleExecutable"_s).toString(),
              newName);
    EXPECT_TRUE(QFileInfo(contents + u"Resources/"_s + newName + u".app"_s).isDir()) << "the engine copy";
    EXPECT_EQ(VKAppTracker::getTracker().value(appID).toMap().value(u"appPath"_s).toString(), after);

    const QString launcherPath =
        c.oldStyle ? QString(contents + u"MacOS/"_s + newName) : QString(contents + u"Resources/script"_s);
    const QString launcher = QString::fromUtf8(TestEnvironment::readFile(launcherPath));
    // The dollar sign is percent-encoded, as the shell would expand "$b" inside double quotes and
    // lose it from the address.
    const QString encoded = u"https://new.example.com/in?a=%24b"_s;
    if (c.oldStyle) {
        // Tabbed or not, an older app becomes single-site with the new address.
        EXPECT_TRUE(launcher.contains(u"--args --app=\""_s + encoded + u"\" --user-data-dir="_s))
            << launcher.toStdString();
        // Outside inner quotes each space, quote and dollar sign of the name gets a backslash, so
        // the pattern still finds the process under its real name.
        EXPECT_TRUE(launcher.contains(u"pgrepResult=$(pgrep -f \"$DIR/New\\ \\\"Mail\\\"\\ \\$x\")"_s));
    } else {
        EXPECT_TRUE(launcher.contains(u"\nHOMEPAGE=\""_s + encoded + u"\"\n"_s)) << launcher.toStdString();
        // Here the name stands in double quotes, so quotes and the dollar sign are escaped but
        // spaces are not.
        EXPECT_TRUE(launcher.contains(u"sh ./createEngine.sh \"New \\\"Mail\\\" \\$x\" \"$PWD\""_s));
        // The comparison with !tabbed works both ways: a single-site launcher must have the --app
        // argument, and a tabbed one must not gain it.
        EXPECT_EQ(launcher.contains(u"launchArray[4]=\"--app="_s + encoded + u"\""_s), !c.tabbed);
    }
    // With -n bash parses the script without running it, so a quote left open by the name or the
    // address would show as a non-zero exit.
    EXPECT_EQ(QProcess::execute(u"/bin/bash"_s, {u"-n"_s, launcherPath}), 0);
    EXPECT_TRUE(QFileInfo(launcherPath).isExecutable());

    const QByteArray icon = TestEnvironment::readFile(contents + u"Resources/icon.icns"_s);
    EXPECT_NE(icon, oldIcon);
    const Image written = ImageLoader::fromFile(contents + u"Resources/icon.icns"_s);
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.largestRepresentation().pixelColor(10, 10), QColor(Qt::darkMagenta));
    EXPECT_TRUE(log.contains(u"Images successfully converted."_s));
    // The next edit draws a style over the new picture, not over the old one on its circle.
    const std::optional<AppIconPicture> kept = AppIconPicture::read(appID);
    ASSERT_TRUE(kept);
    // create() recorded a picture on a red circle for this app. No shape here means that record
    // was replaced, not merely left in place.
    EXPECT_FALSE(kept->isShaped()) << "a picture given here is the icon as it is";
    EXPECT_EQ(kept->picture.largestRepresentation().pixelColor(10, 10), QColor(Qt::darkMagenta));

    const QString entry = QString::fromUtf8(TestEnvironment::readFile(DesktopEntries::entryPath(appID)));
    EXPECT_TRUE(entry.contains(u"\nName="_s + newName + u"\n"_s)) << entry.toStdString();

    EXPECT_EQ(item->path(), after);
    EXPECT_EQ(item->name(), newName);
    // The item and the export record keep the address as typed, with "$b"; only the launcher has
    // the encoded form.
    EXPECT_EQ(item->urls(), QStringList{address});
    EXPECT_EQ(AppConfigFile::read(appID).value(AppConfigFile::AppURL), address)
        << "the export window lists the edited address";
    EXPECT_EQ(item->appIcon().largestRepresentation().pixelColor(10, 10), QColor(Qt::darkMagenta));
}

// An address typed without a scheme reaches the launcher with "http://" in front, as creation
// writes it: the engine would open its new-tab page for "--app=example.com".
TEST_F(EditAppControllerTest, AddressWithoutSchemeIsSavedOverHttp)
{
    struct Case
    {
        const char* name;
        bool oldStyle;
        QString line; // in the launcher after the save
    };
    // Both rows get the same address, and each names the line its style of launcher must have. The
    // apps need different names because both stay in one folder until the test ends.
    const Case cases[] = {
        {"Mail", false, u"launchArray[4]=\"--app=http://mail.example.com/inbox\""_s},
        {"Post", true, u"--args --app=\"http://mail.example.com/inbox\" --user-data-dir="_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        const QString path = create(name, false, c.oldStyle);
        VKEditAppController* page = open(path);
        ASSERT_NE(page, nullptr);
        const VKAppItemPtr item = page->appItem();
        page->appURL()->setText(u"mail.example.com/inbox"_s);
        QPointer<QWidget> window = page->window();
        button(page, "saveButton")->click();
        EXPECT_TRUE(m_alerts.isEmpty()) << m_alerts.join(u'\n').toStdString();
        ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return window.isNull(); }));
        // The name was not edited, so the bundle is still at the path it was created under.
        const QString launcher = QString::fromUtf8(TestEnvironment::readFile(
            c.oldStyle ? path + u"/Contents/MacOS/"_s + name : LauncherReader::scriptPath(path)));
        EXPECT_TRUE(launcher.contains(c.line)) << launcher.toStdString();
        EXPECT_FALSE(launcher.contains(u"--app=mail.example.com"_s));
        // The listed address has the scheme too, so the item agrees with the launcher and not with
        // what was typed.
        EXPECT_EQ(item->urls(), QStringList{u"http://mail.example.com/inbox"_s});
    }
}

TEST_F(EditAppControllerTest, AppNamesThatCannotBeBundleNamesAreRefused)
{
    // The check needs no app, so a page that was never opened for one will do.
    VKEditAppController page;
    // The length limit lies between 219 and 220 and counts UTF-8 bytes: 110 times "é" is only 110
    // characters but 220 bytes, and is refused. The last two rows would be valid file names and
    // are refused all the same.
    const QList<std::pair<QString, bool>> cases{
        {u"Mail"_s, true},
        {u"Mail (Work)"_s, true},
        {u"A \"b\" $c"_s, true},
        {QString(219, u'n'), true},
        {QString(), false},
        {u"."_s, false},
        {u".."_s, false},
        {u"a/b"_s, false},
        {u"a\nb"_s, false},
        {u"tab\there"_s, false},
        {QString(220, u'n'), false},
        {QString(251, u'n'), false},
        {QString(110, u'é'), false}, // 220 bytes
        {u"Nestlet"_s, false},
        {u"tessavinehelper"_s, false},
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(page.validateAppName(name), valid) << name.toStdString();
}

// What the page refuses writes nothing: every file of both apps stays as it was.
TEST_F(EditAppControllerTest, RefusedSavesChangeNothing)
{
    // Mail is the app being edited; Chat is there so that its name is taken.
    const QString mail = create(u"Mail"_s, false);
    create(u"Chat"_s, false);
    struct Case
    {
        const char* name;
        QString newName;
        QString address;
        QString alert;
    };
    // Each row breaks one rule and has an alert of its own. In the last row the name is valid and
    // free, so it would show a rename done before the address is checked.
    const Case cases[] = {
        {"invalid name", u"a/b"_s, u"https://a.example.com/"_s,
         u"Invalid Application Name. Please correct the name."_s},
        {"a name too long for a bundle", QString(220, u'n'), u"https://a.example.com/"_s,
         u"The app name is too long."_s},
        {"onto another app", u"Chat"_s, u"https://a.example.com/"_s,
         u"Application already exists with that name."_s},
        {"an address that is none", u"Mail 2"_s, u"javascript:alert(1)"_s, u"Please enter a valid URL"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the page opens, so that opening it counts as well. As no row saves
        // anything, the same path can be opened again in the next round.
        const auto before = folderSnapshot(m_applications);
        const QVariantMap registry = VKAppTracker::getTracker();
        VKEditAppController* page = open(mail);
        page->appName()->setText(c.newName);
        page->appURL()->setText(c.address);
        // A new picture goes along with every refused save; an icon written before the checks
        // would change the snapshot.
        page->appIcon()->setImage(Image(TestPictures::solid(64, 64, Qt::red)));
        m_alerts.clear();
        // Return in a field saves as the button does.
        if (&c == &cases[0])
            QTest::keyClick(page->appName(), Qt::Key_Return);
        else
            button(page, "saveButton")->click();
        EXPECT_EQ(m_alerts, QStringList{c.alert});
        EXPECT_TRUE(page->isVisible()) << "the page stays open";
        EXPECT_EQ(folderSnapshot(m_applications), before);
        EXPECT_EQ(VKAppTracker::getTracker(), registry);
        page->window()->close();
    }
}

// A launcher the conversion must leave alone is left alone, the icon and the name still
// change, and the failure is shown before the page closes.
TEST_F(EditAppControllerTest, LauncherThatCannotBeConvertedIsReportedAndKept)
{
    const QString mail = create(u"Mail"_s, false);
    // A valid shell script without a line that starts an engine, so the conversion finds nowhere
    // to put the new address.
    const QByteArray odd = "#!/bin/sh\necho no engine here\n";
    FileUtils::writeAtomically(LauncherReader::scriptPath(mail), odd, nullptr, QFile::Permissions(0x7555));
    VKEditAppController* page = open(mail);
    const VKAppItemPtr item = page->appItem();
    // Copied before the save, to compare with the item's list afterwards.
    const QStringList listed = item->urls();
    page->appName()->setText(u"Mail 2"_s);
    page->appURL()->setText(u"https://new.example.com/"_s);
    button(page, "saveButton")->click();
    ASSERT_EQ(m_alerts.size(), 1);
    EXPECT_TRUE(m_alerts.constFirst().contains(u"left unchanged"_s)) << m_alerts.constFirst().toStdString();
    const QString renamed = m_applications + u"/Mail 2.app"_s;
    // The script is looked up under the new name, so this one check shows both that the bundle was
    // renamed and that the launcher kept each of its bytes.
    EXPECT_EQ(TestEnvironment::readFile(LauncherReader::scriptPath(renamed)), odd);
    EXPECT_EQ(item->urls(), listed) << "the addresses follow a written launcher";
    EXPECT_EQ(item->path(), renamed);
}

TEST_F(EditAppControllerTest, PasteTakesTheClipboardsTextOnly)
{
    VKEditAppController page;
    page.appURL()->setText(u"https://kept.example.com/"_s);
    // The clipboard takes ownership of this object, so the test does not delete it. It carries a
    // picture and no text, and the address field must keep its content rather than be emptied.
    auto* image = new QMimeData;
    image->setImageData(TestPictures::solid(8, 8, Qt::red));
    QApplication::clipboard()->setMimeData(image);
    button(&page, "pasteButton")->click();
    EXPECT_EQ(page.appURL()->text(), u"https://kept.example.com/"_s);

    QApplication::clipboard()->setText(u"https://pasted.example.com/"_s);
    button(&page, "pasteButton")->click();
    EXPECT_EQ(page.appURL()->text(), u"https://pasted.example.com/"_s);
}

TEST_F(EditAppControllerTest, IconFileMustBeSquare)
{
    const QString square = TestEnvironment::home() + u"/square.png"_s;
    const QString wide = TestEnvironment::home() + u"/wide.png"_s;
    TestEnvironment::writeFile(square, TestPictures::qtPng(TestPictures::solid(64, 64, Qt::blue)));
    TestEnvironment::writeFile(wide, TestPictures::qtPng(TestPictures::solid(64, 32, Qt::blue)));
    VKEditAppController page;
    QString answer;
    // The responder reads the answer by reference, so the test changes which file the panel gives
    // between two presses. It also checks the offered file types at each opening.
    OpenPanel::setResponder([&](const OpenPanel& panel) -> std::optional<QString> {
        EXPECT_EQ(panel.allowedFileTypes, QStringList({"jpg", "gif", "icns", "png", "tiff"}));
        return answer;
    });
    answer = square;
    button(&page, "browseForIconButton")->click();
    EXPECT_FALSE(page.appIcon()->image().isNull());
    EXPECT_TRUE(m_alerts.isEmpty());
    answer = wide;
    button(&page, "browseForIconButton")->click();
    EXPECT_EQ(m_alerts, QStringList{u"The image you provided is not square."_s});
    EXPECT_TRUE(page.appIcon()->image().isNull()) << "a refused picture empties the icon";
}

TEST_F(EditAppControllerTest, UnreadableOrCancelledIconFileKeepsTheIcon)
{
    const QString square = TestEnvironment::home() + u"/square.png"_s;
    const QString broken = TestEnvironment::home() + u"/broken.png"_s;
    TestEnvironment::writeFile(square, TestPictures::qtPng(TestPictures::solid(64, 64, Qt::blue)));
    TestEnvironment::writeFile(broken, "not a picture"_ba);
    VKEditAppController page;
    // An empty optional is what a cancelled panel returns, so this variable can play all three
    // outcomes: a good file, a broken one and none.
    std::optional<QString> answer = square;
    OpenPanel::setResponder([&](const OpenPanel&) { return answer; });
    button(&page, "browseForIconButton")->click();
    // Kept for comparison. Unlike a picture that is read but not square, which empties the icon, a
    // file that cannot be read must leave this one in place.
    const Image shown = page.appIcon()->image();
    ASSERT_FALSE(shown.isNull());

    answer = broken;
    button(&page, "browseForIconButton")->click();
    EXPECT_EQ(m_alerts, QStringList{u"The image could not be opened."_s});
    EXPECT_EQ(page.appIcon()->image(), shown) << "nothing usable was read";
    answer = std::nullopt;
    button(&page, "browseForIconButton")->click();
    // The count still being 1 shows that cancelling raised no alert of its own.
    EXPECT_EQ(m_alerts.size(), 1);
    EXPECT_EQ(page.appIcon()->image(), shown) << "a cancelled panel changes nothing";
}

class FaviconTest : public EditAppControllerTest
{
protected:
    void SetUp() override
    {
        EditAppControllerTest::SetUp();
        // Every made-up site is served by the loopback server, as a proxy.
        m_server.standInForNetwork();
        // The page names its icon by a path only, so the search has to resolve "/icon.png" against
        // the page's address and make a second request. Both answers are registered for http
        // alone.
        m_server.setResponse("http://site.test/page",
                             LoopbackHttpServer::Response::ok(
                                 "<html><head><link rel=\"icon\" href=\"/icon.png\"></head></html>"));
        m_server.setResponse("http://site.test/icon.png",
                             LoopbackHttpServer::Response::ok(
                                 TestPictures::qtPng(TestPictures::solid(32, 32, Qt::green)), "image/png"));
    }

    LoopbackHttpServer m_server;
};

TEST_F(FaviconTest, AddressWithoutSchemeIsFetchedOverHttp)
{
    struct Case
    {
        QString typed;
        QString fetched;
        bool found;
    };
    // A missing scheme is filled in, and one that is given is kept, so the https row asks for an
    // address with no answer set up. In the last row the capital letters do not count as a scheme
    // and a second one is put in front.
    const Case cases[] = {
        {u"site.test/page"_s, u"http://site.test/page"_s, true},
        {u"http://site.test/page"_s, u"http://site.test/page"_s, true},
        {u"https://site.test/page"_s, u"https://site.test/page"_s, false},
        // The scheme is compared as written.
        {u"HTTP://site.test/page"_s, u"http://HTTP://site.test/page"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        VKEditAppController page;
        // The red icon makes both results visible: green after a hit, and empty after a miss. A
        // search that did nothing would leave it red.
        page.appIcon()->setImage(Image(TestPictures::solid(16, 16, Qt::red)));
        page.appURL()->setText(c.typed);
        // The spy must exist before the press, or an early end of the search would be missed.
        QSignalSpy ended(&page, &VKEditAppController::faviconFetched);
        button(&page, "fetchFaviconButton")->click();
        EXPECT_EQ(page.appURL()->text(), c.fetched);
        EXPECT_EQ(page.lastIconURL(), QUrl(c.fetched));
        EXPECT_TRUE(page.iconBeingFetched());
        // The page is never shown, so isVisible() would be false in any case. isVisibleTo() asks
        // whether the indicator would show if the page did.
        EXPECT_TRUE(page.faviconIndicator()->isVisibleTo(&page));
        ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return ended.count() == 1; }, 30000));
        EXPECT_FALSE(page.iconBeingFetched());
        EXPECT_FALSE(page.faviconIndicator()->isVisibleTo(&page));
        if (c.found)
            EXPECT_EQ(page.appIcon()->image().largestRepresentation().pixelColor(4, 4), QColor(Qt::green));
        else
            EXPECT_TRUE(page.appIcon()->image().isNull()) << "a search without result empties the icon";
    }
}

TEST_F(FaviconTest, EachPressLooksOnceForANewAddress)
{
    VKEditAppController page;
    page.appURL()->setText(u"http://site.test/page"_s);
    QSignalSpy ended(&page, &VKEditAppController::faviconFetched);
    // Holding the answer keeps the first search running for as long as the test needs, so the
    // second press surely falls into it.
    m_server.setHoldAnswers(true);
    button(&page, "fetchFaviconButton")->click();
    ASSERT_TRUE(m_server.waitForRequests(1));
    button(&page, "fetchFaviconButton")->click(); // still running
    m_server.setHoldAnswers(false);
    m_server.releaseHeld();
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return ended.count() == 1; }, 30000));
    // Counted once the search has ended. The third press asks for the address already looked up
    // and must add neither a request nor a signal; the event round after it gives a wrongly
    // started search the chance to show.
    const int requests = m_server.requests().size();
    button(&page, "fetchFaviconButton")->click(); // the same address
    QCoreApplication::processEvents();
    EXPECT_EQ(m_server.requests().size(), requests);
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(FaviconTest, ResultForAPageThatIsGoneIsDropped)
{
    auto* page = new VKEditAppController;
    page->appURL()->setText(u"http://site.test/page"_s);
    m_server.setHoldAnswers(true);
    button(page, "fetchFaviconButton")->click();
    ASSERT_TRUE(m_server.waitForRequests(1));
    // The page goes while its request is still unanswered, so the result arrives with no page to
    // receive it. There is nothing to compare at the end: the test passes if this does not crash.
    delete page;
    m_server.setHoldAnswers(false);
    m_server.releaseHeld();
    // Two answers are the page and then its icon, so the search runs on to its end without the
    // page. The event round after the wait lets the last result be delivered.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return m_server.answeredCount() >= 2; }, 30000));
    QCoreApplication::processEvents();
}

TEST_F(EditAppControllerTest, OpensFromTheClassicWindowsMenuForTheChosenApp)
{
    const QString mail = create(u"Mail"_s, false);
    // Installing the entry points changes a shared object, so a copy is kept and put back at the
    // end. The inner block makes the delegate and its menu go before that.
    ShellEntryPoints previous = ShellEntryPoints::shared();
    ClassicEntryPoints::install(ShellEntryPoints::shared());
    // A bundle is a folder, so the panel must allow folders to be chosen.
    OpenPanel::setResponder([&](const OpenPanel& panel) -> std::optional<QString> {
        EXPECT_TRUE(panel.canChooseDirectories);
        return mail;
    });
    {
        VKAppDelegate delegate;
        QAction* item = delegate.mainMenu().action(u"showClassicEditAppController"_s);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), u"Edit Name, Address and Icon…"_s);
        item->trigger();
        QCoreApplication::processEvents();
        VKEditAppController* page = nullptr;
        // The menu action returns no page, so it is looked for among the visible windows that host
        // a classic page.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && qobject_cast<ClassicPageHost*>(window))
                page = window->findChild<VKEditAppController*>();
        }
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->window()->windowTitle(), u"Edit Name, Address and Icon"_s);
        EXPECT_EQ(page->appName()->text(), u"Mail"_s);
        QPointer<QWidget> window = page->window();
        button(page, "backButton")->click();
        EXPECT_TRUE(TestEnvironment::processEventsUntil([&] { return window.isNull(); }))
            << "Back closes the page and its window";
    }
    ShellEntryPoints::shared() = previous;
}

class EditAppPicturesTest : public EditAppControllerTest,
                            public ::testing::WithParamInterface<Appearance::Scheme>
{
};

INSTANTIATE_TEST_SUITE_P(Schemes, EditAppPicturesTest,
                         ::testing::Values(Appearance::Scheme::Light, Appearance::Scheme::Dark),
                         [](const auto& info) {
                             return info.param == Appearance::Scheme::Dark ? std::string("Dark")
                                                                           : std::string("Light");
                         });

TEST_P(EditAppPicturesTest, EveryStateIsPhotographed)
{
    // The palette belongs to the whole application; the last line sets the light one again for the
    // tests that follow.
    QApplication::setPalette(Appearance::standardPalette(GetParam()));
    const QString suffix = GetParam() == Appearance::Scheme::Dark ? u"dark"_s : u"light"_s;
    const QString mail = create(u"Mail Box"_s, false);
    VKEditAppController* page = open(mail);
    QWidget* window = page->window();
    saveScreenshot(window, u"edit-app-filled-"_s + suffix);

    page->appIcon()->setImage(Image());
    saveScreenshot(window, u"edit-app-empty-icon-"_s + suffix);

    // Shown by hand, so the picture needs neither a server nor a search caught halfway.
    page->faviconIndicator()->show();
    saveScreenshot(window, u"edit-app-fetching-"_s + suffix);
    page->faviconIndicator()->hide();

    // The refusal as the application shows it: the real alert window over the page.
    Alert::setResponder({});
    WidgetPresenters::install();
    bool shown = false;
    // Queued before the press because the alert runs its own event loop inside click(), which does
    // not return until the box is closed. The timer fires in that loop, takes the picture and
    // accepts the box. The captured locals are still alive then, as this function is waiting in
    // click().
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                saveScreenshot(box, u"edit-app-refusal-"_s + suffix);
                shown = true;
                box->accept();
            }
        }
    });
    page->appName()->setText(u"a/b"_s);
    button(page, "saveButton")->click();
    EXPECT_TRUE(shown);
    // Without the presenter, alerts in later tests no longer open a real window.
    Alert::setPresenter({});
    QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
}

} // namespace
