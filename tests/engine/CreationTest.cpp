// Whole creations through the generator: scripted alerts, a temporary home, the launcher
// resources of the build and bundle-shaped stand-ins of the installed browsers.

#include "FakeEngineRecord.h"
#include "FolderSnapshot.h"
#include "GeneratorFixture.h"
#include "PrivateMounts.h"
#include "TestEnvironment.h"
#include "TestMainBundle.h"

#include "engine/AppConfigFile.h"
#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"
#include "engine/VKAppScriptHelper.h"
#include "engine/VKAppTracker.h"

#include "platform/core/BrowserBundles.h"
#include "platform/core/DesktopEntries.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Paths.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// One set of options for a creation, together with what the creation is expected to make of it. A
// default CreationCase is a plain app named "Mail Box", and most tests below use it unchanged. The
// options reach the generator by three routes: record() puts the app's own on the record, the
// browser kind is set on the manager, and the profile key and extensions travel in the Choices.
struct CreationCase
{
    const char* label; ///< also the name of the golden configuration
    int kind = 0;
    QString name = u"Mail Box"_s;
    QString address = u"example.com/inbox"_s;
    QStringList tabs;
    bool tabbedApp = false;
    bool incognito = false;
    bool whitelisting = false;
    // Not part of the record. The option test turns it into the AutoIncludeWhitelisting preference
    // before the creation, and with it expects the extension lines of the manifest and the
    // allow_rules entry in data.json.
    bool autoInclude = false;
    bool registerAsBrowser = false;
    bool icon = false;
    // Handed over in the Choices, as is selectedExtensions. Neither is seen by record(), so a test
    // that builds only a record from a case leaves both out.
    QString profileKey;
    QStringList selectedExtensions;

    // What the creation settles.
    bool expectTabbed = false;
    // The tabs as they would be typed, not as they end up: the test passes them through
    // VKTabModel::initWithUrlString, as record() does with the entered ones, before it builds the
    // expected script.
    QStringList expectTabs;
};

// The table behind CreatesCompleteAppsForEveryOptionSet. A new case needs a label of its own and a
// golden file engine/created/<label>.config, because the label picks the configuration it is
// compared with.
std::vector<CreationCase> creationCases()
{
    std::vector<CreationCase> cases;
    // Each case starts from a fresh CreationCase, so a lambda names just what differs from the
    // defaults and nothing carries over from the case before it.
    auto add = [&cases](const char* label, auto configure) {
        CreationCase c;
        c.label = label;
        configure(c);
        cases.push_back(c);
    };
    add("standard", [](CreationCase& c) { c.icon = true; });
    // One address has a scheme and the other has none, so both forms go through the tab list. The
    // expected tabs are the entered ones, in the same order.
    add("tabbed", [](CreationCase& c) {
        c.name = u"Work Tabs"_s;
        c.tabbedApp = true;
        c.tabs = {u"https://one.example/a"_s, u"two.example"_s};
        c.expectTabbed = true;
        c.expectTabs = c.tabs;
    });
    add("incognito", [](CreationCase& c) {
        c.incognito = true;
        c.expectTabbed = true;
        c.expectTabs = {u"http://example.com/inbox"_s};
    });
    // The address already has a scheme, and the allow-list option is combined with the automatic
    // extension preference, so the script is compared with both flags set.
    add("allow-list", [](CreationCase& c) {
        c.whitelisting = true;
        c.autoInclude = true;
        c.address = u"https://mail.example.com/inbox"_s;
    });
    add("register-as-browser", [](CreationCase& c) { c.registerAsBrowser = true; });
    // Hands over a key and an extension ID but neither preferences nor a list of profiles. The
    // golden configuration covers the choices themselves; the tests that start from
    // writeSourceBrowser() cover the copying.
    add("source-profile", [](CreationCase& c) {
        c.profileKey = u"Profile 1"_s;
        c.selectedExtensions = {u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"_s};
    });
    add("canary", [](CreationCase& c) { c.kind = ApplicationTypeCanary; });
    add("brave", [](CreationCase& c) { c.kind = ApplicationTypeBrave; });
    add("edge", [](CreationCase& c) { c.kind = ApplicationTypeEdge; });
    // Settles as incognito does: the app becomes tabbed and its address the one tab, though the
    // case sets nothing but the browser kind.
    add("opera", [](CreationCase& c) {
        c.kind = ApplicationTypeOpera;
        c.expectTabbed = true;
        c.expectTabs = {u"http://example.com/inbox"_s};
    });
    add("chromium", [](CreationCase& c) { c.kind = ApplicationTypeChromium; });
    return cases;
}

using TestEnvironment::writeExecutable;

/// Every entry below the bundle as "<kind> <mode> <relative path>", sorted.
QStringList bundleManifest(const QString& bundle)
{
    // The mode is part of each line, so a lost execute bit shows up as one unexpected and one
    // missing line. Links are listed but not entered, since the iterator is not told to follow
    // them; what they point at stays out of the manifest.
    QStringList lines;
    QDirIterator it(bundle, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status
        {
        };
        // lstat describes the link itself, where stat would describe its target and fail on a link
        // that leads nowhere. An entry that cannot be examined is left out, and the comparison
        // then reports it as missing.
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            continue;
        // The link test comes first. Whatever is neither a link nor a folder counts as "f".
        const char* kind = S_ISLNK(status.st_mode) ? "l" : S_ISDIR(status.st_mode) ? "d" : "f";
        // The mask keeps the permission bits with setuid, setgid and sticky, and drops the file
        // type: a regular file with st_mode 0100755 gives "0755", padded to four octal digits.
        // Cutting bundle.size() + 1 characters also removes the slash, so a line reads "f 0755
        // Contents/MacOS/Mail Box".
        lines << u"%1 %2 %3"_s.arg(QLatin1String(kind))
                     .arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'))
                     .arg(path.mid(bundle.size() + 1));
    }
    lines.sort();
    return lines;
}

/// The manifest fixture for an app, with the lines its options call for.
QStringList expectedManifest(const QString& name, bool icon, bool extension)
{
    // The fixture is one text for all option sets. Lines starting with # are skipped, and a line
    // marked [icon] or [extension] counts only when that option is on. The marker is then cut off,
    // so the rest has the form bundleManifest() produces.
    QStringList lines;
    const QString text = QString::fromUtf8(
        TestEnvironment::readFile(TestEnvironment::dataPath("engine/created/bundle-manifest.txt")));
    for (QString line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1String("[icon] "))) {
            if (!icon)
                continue;
            // The marker with its blank is 7 characters long, the [extension] one below 12. The
            // number has to change together with the marker, or the kind letter at the start of
            // the line is damaged.
            line = line.mid(7);
        } else if (line.startsWith(QLatin1String("[extension] "))) {
            if (!extension)
                continue;
            line = line.mid(12);
        }
        // {name} is replaced wherever it stands in the line, since the app's name can occur more
        // than once in a path.
        lines << line.replace(u"{name}"_s, name);
    }
    lines.sort();
    return lines;
}

/// Compares with a golden file; on a difference the actual bytes are left beside the
/// build for a person to look at.
void expectGolden(const QByteArray& actual, const QString& golden)
{
    // The comparison is byte for byte, so a change in the order of keys or in white space counts
    // as a difference too. The failure is not fatal: the option test goes on and reports the
    // remaining cases in the same run.
    const QByteArray expected = TestEnvironment::readFile(TestEnvironment::dataPath(golden));
    if (actual == expected)
        return;
    // The golden's relative path is kept below the temporary folder, for example
    // tessavine-golden/engine/created/brave.config, so the outputs of several failing cases do not
    // overwrite each other.
    const QString saved = QDir::tempPath() + u"/tessavine-golden/"_s + golden;
    TestEnvironment::writeFile(saved, actual);
    ADD_FAILURE() << golden.toStdString() << " differs; actual output saved at " << saved.toStdString();
}

// Lets a test drop the refresh of the desktop database from the recorded calls when it is
// interested in the signing alone.
const QString DatabaseTool = u"/usr/bin/update-desktop-database"_s;

// The exact sequence of tools for one creation, compared position by position: four calls for an
// ordinary app, and eight for one registered as a browser (three queries and a refresh more). A
// tool added to the creation, or moved, has to be added or moved here.
std::vector<ToolRunner::Call> expectedToolCalls(const QString& bundle, bool registersAsBrowser)
{
    // The identity "-" asks codesign for an ad hoc signature, which needs no certificate.
    const QStringList sign{u"--force"_s, u"--deep"_s, u"--sign"_s, u"-"_s};
    // The order matters. The inner app is signed first because the signature of the outer bundle
    // covers its contents, and the extended attributes are removed before the outer signing
    // because codesign rejects bundles that carry them. The last flag says that the final signing
    // runs detached, so the creation does not wait for it.
    std::vector<ToolRunner::Call> calls{
        {u"/usr/bin/codesign"_s, sign + QStringList{bundle + u"/Contents/Resources/Nestlet.app"_s}, false},
        {u"/usr/bin/xattr"_s, {u"-dr"_s, u"com.apple.FinderInfo"_s, bundle}, false},
        {u"/usr/bin/xattr"_s, {u"-dr"_s, u"com.apple.ResourceFork"_s, bundle}, false},
        {u"/usr/bin/codesign"_s, sign + QStringList{bundle}, true},
    };
    // Only the entry of an app registered as a browser declares MIME types: the desktop's
    // defaults are read before it is written (so that it takes none over) and the database is
    // refreshed after; for any other app neither tool runs.
    if (registersAsBrowser) {
        // One query for each type, in this order. The comparison is sensitive to it.
        for (const QString& type : {u"x-scheme-handler/http"_s, u"x-scheme-handler/https"_s, u"text/html"_s})
            calls.push_back({u"/usr/bin/xdg-mime"_s, {u"query"_s, u"default"_s, type}, false});
        calls.push_back({u"/usr/bin/update-desktop-database"_s,
                         {Paths::applicationSupport() + u"/applications"_s},
                         false});
    }
    return calls;
}

/// The calls with the place where the bundle was built named as its final place: the steps
/// that sign it run while it is built beside it.
std::vector<ToolRunner::Call> inFinalPlace(std::vector<ToolRunner::Call> calls)
{
    // For example /Apps/.Mail Box.app.building-4711-a1b2/Contents/Resources/Nestlet.app becomes
    // /Apps/Mail Box.app/Contents/Resources/Nestlet.app. The name part cannot contain a slash, so
    // the match stays within one path component. The pattern has to follow the form of the hidden
    // folder's name: if that changes, the building path stays in the arguments and the comparisons
    // fail.
    static const QRegularExpression building(u"/\\.([^/]+\\.app)\\.building-[0-9]+-[0-9a-z]+"_s);
    for (ToolRunner::Call& call : calls)
        for (QString& argument : call.arguments)
            argument.replace(building, u"/\\1"_s);
    return calls;
}

// Text for a failure message, one call to a line. The arguments are joined with " | " because
// paths such as "Mail Box.app" contain blanks, and the detached flag is shown because the
// comparison looks at it too.
std::string describe(const std::vector<ToolRunner::Call>& calls)
{
    QStringList lines;
    for (const ToolRunner::Call& call : calls)
        lines << (call.detached ? u"detached "_s : QString()) + call.program + QLatin1Char(' ') +
                     call.arguments.join(u" | "_s);
    return lines.join(QLatin1Char('\n')).toStdString();
}

// Has the form of a Chrome extension ID: 32 letters from a to p.
const QString SourceExtension = u"abcdefghijklmnopabcdefghijklmnop"_s;

// Fixture for whole creations. A test arranges a source browser if it needs one, builds records
// from a CreationCase, puts them into bulkApps() and calls create(). The helpers that return a
// value use EXPECT, because ASSERT can only leave a function that returns void.
class CreationTest : public GeneratorFixture
{
protected:
    /// The data folder of an installed Chrome whose last used profile, "Profile 1", has one
    /// web-store extension and the extension data items; returns the folder.
    static QString writeSourceBrowser()
    {
        // The extension is named in the preferences, but no Extensions folder is written for it. A
        // link to it in a created app therefore leads nowhere, and the tests look at the link
        // itself and not at what it points to.
        const QString data = TestEnvironment::home() + u"/.config/google-chrome"_s;
        // Two profiles are listed though one of them is imported, so a test can tell a filtered
        // list from one that was copied whole.
        TestEnvironment::writeFile(
            data + u"/Local State"_s,
            R"({"profile": {"last_used": "Profile 1", "info_cache": {"Default": {"name": "Personal"},)"
            R"( "Profile 1": {"name": "Work"}}}})");
        TestEnvironment::writeFile(data + u"/Profile 1/Secure Preferences"_s,
                                   R"({"extensions": {"settings": {")" + SourceExtension.toUtf8() +
                                       R"(": {"from_webstore": true}}}})");
        // Each item is a folder with one file in it, so that a copy has contents that can be
        // looked for and whose mode can be checked.
        for (const char* item : {"Extension Rules", "Local Extension Settings", "Sync Extension Settings",
                                 "Extension State", "Shortcuts"})
            TestEnvironment::writeFile(data + u"/Profile 1/"_s + QLatin1String(item) + u"/LOG"_s, "x");
        TestEnvironment::writeFile(data + u"/Profile 1/Bookmarks"_s, "{}");
        return data;
    }

    /// What the profile chooser hands to the creation: the source profile read, its
    /// preferences loaded and "Profile 1" ticked for copying.
    static ApplicationManager::Choices chooseSourceProfile(ApplicationManager& manager, const QString& data)
    {
        // Reading the file leaves the preferences and the key of the last used profile in the
        // manager. Both are copied into the Choices before forgetChoices() clears them; after that
        // the creation has nothing to work from but what the caller passes in.
        const std::optional<QVariantMap> profiles = manager.getProfilesFromPath(data + u"/Local State"_s);
        EXPECT_TRUE(profiles);
        ApplicationManager::Choices choices;
        choices.preferenceJson = manager.getPreferenceJson();
        EXPECT_TRUE(choices.preferenceJson);
        choices.currentProfileKey = manager.currentProfileKey();
        manager.forgetChoices();
        // Checked only after the manager has been cleared, so a failed read leaves no choice
        // behind in it either. The EXPECT above has already reported the failure.
        if (!profiles)
            return choices;
        QList<Profile> users;
        const QVariantMap cache = profiles->value(u"info_cache"_s).toMap();
        // A QVariantMap is walked in key order, so "Default" comes before "Profile 1". Both go
        // into the list and only the second is ticked, as when a user leaves the other one
        // unticked.
        for (auto it = cache.cbegin(); it != cache.cend(); ++it) {
            Profile profile;
            profile.setProfileKey(it.key());
            profile.setProfileName(it.value().toMap().value(u"name"_s).toString());
            profile.setUserDict(it.value().toMap());
            profile.setShouldImport(it.key() == QLatin1String("Profile 1"));
            users << profile;
        }
        choices.usersArray = users;
        return choices;
    }

    /// Creates "Mail Box" with what the chooser hands over: the source profile read,
    /// "Profile 1" ticked, the source's extension chosen.
    void createWithTheSourceProfile(ApplicationManager& manager, const QString& data) const
    {
        // The ASSERT below ends this helper and not the test that called it, so a caller that
        // depends on the created app checks for it again.
        ApplicationManager::Choices choices = chooseSourceProfile(manager, data);
        choices.selectedExtensions = {SourceExtension};
        manager.bulkApps() = {record(CreationCase())};
        ASSERT_TRUE(manager.create(
            false, [] {}, nullptr, choices));
    }

    // Turns a case into the record the generator takes. The browser kind, the automatic extension
    // preference and the source choices are not on the record, so a test that needs them sets them
    // itself.
    VKBulkAppPtr record(const CreationCase& c) const
    {
        auto app = std::make_shared<VKBulkApp>();
        app->setAppName(c.name);
        app->setAppURL(c.address);
        app->setCreationPath(m_applications);
        app->setTabbedApp(c.tabbedApp);
        app->setIncognito(c.incognito);
        app->setWhitelistingEnabled(c.whitelisting);
        app->setRegisterAsBrowser(c.registerAsBrowser);
        VKTabListPtr tabs = makeTabList();
        for (const QString& tab : c.tabs)
            tabs->append(VKTabModel::initWithUrlString(tab));
        app->setTabsList(tabs);
        // Without the option no icon is set at all. That differs from an icon that holds no
        // bitmap, which IconWithoutRepresentationStopsTheCreation uses and which makes the
        // creation fail.
        if (c.icon) {
            // Small and of one colour, so the picture stored in the configuration can be told by
            // its size from the 256 pixel one in the bundle, and a single pixel is enough to check
            // its colour.
            QImage picture(16, 16, QImage::Format_ARGB32);
            picture.fill(QColor(0x20, 0x80, 0xc0));
            app->setAppIcon(Image(picture));
        }
        return app;
    }

    /// A creation of the app that must fail: it reports false and never calls back.
    static ApplicationManager::Outcome createFailing(ApplicationManager& manager, const VKBulkAppPtr& app)
    {
        // The outcome starts as Created, the one value a failed creation must not report. If
        // create() left it unset, a caller that compares it with Failed would notice.
        manager.bulkApps() = {app};
        ApplicationManager::Outcome outcome = ApplicationManager::Outcome::Created;
        EXPECT_FALSE(manager.create(
            false, [] { FAIL() << "no callback for a failed creation"; }, &outcome));
        return outcome;
    }
};

// All cases run within one test, so each iteration resets the home and calls SetUp() itself.
// Without that the registry would still list the apps of earlier cases, and the check for exactly
// one entry would fail from the second case on.
TEST_F(CreationTest, CreatesCompleteAppsForEveryOptionSet)
{
    // Read once, before the loop. Each created app's executable must be a byte for byte copy of
    // it, under the app's own name.
    const QByteArray launcher =
        TestEnvironment::readFile(TestMainBundle::resources() + u"/Launcher.app/Contents/MacOS/Launcher"_s);
    ASSERT_FALSE(launcher.isEmpty());
    for (const CreationCase& c : creationCases()) {
        SCOPED_TRACE(c.label);
        TestEnvironment::resetHome();
        SetUp();
        if (c.autoInclude)
            UserDefaults::standard().setBool(u"AutoIncludeWhitelisting"_s, true);

        AlertRecorder alerts;
        ToolRecorder tools;
        // The desktop's tools answer as on a desktop without a default browser.
        tools.fake(u"/usr/bin/xdg-mime"_s, ToolResult{true, 0, {}, {}});
        tools.fake(u"/usr/bin/update-desktop-database"_s, ToolResult{true, 0, {}, {}});
        LogCapture log;
        ApplicationManager manager;
        manager.setApplicationType(c.kind);
        // The preferences and the list of profiles stay unset, so the source-profile case records
        // its choice without a source to copy from.
        ApplicationManager::Choices choices;
        choices.currentProfileKey = c.profileKey;
        choices.selectedExtensions = c.selectedExtensions;
        manager.bulkApps() = {record(c)};
        int callbacks = 0;
        ASSERT_TRUE(manager.create(
            false, [&] { ++callbacks; }, nullptr, choices));
        EXPECT_EQ(callbacks, 1);
        EXPECT_TRUE(alerts.alerts().isEmpty());

        const QString app = bundle(c.name);
        const QStringList manifest = bundleManifest(app);
        // Compared by membership in both directions and not as whole lists, so that a failure
        // names the very lines that are too many or missing.
        const QStringList expectedEntries = expectedManifest(c.name, c.icon, c.autoInclude);
        for (const QString& line : manifest)
            EXPECT_TRUE(expectedEntries.contains(line)) << "unexpected: " << line.toStdString();
        for (const QString& line : expectedEntries)
            EXPECT_TRUE(manifest.contains(line)) << "missing: " << line.toStdString();

        // The registry holds the app under the ID that names its configuration.
        const QVariantMap registry = VKAppTracker::getTracker();
        // Must be fatal: firstKey() and first() below may not be called on an empty map.
        ASSERT_EQ(registry.size(), 1);
        const QString appID = registry.firstKey();
        EXPECT_TRUE(VKAppTracker::isValidAppID(appID));
        EXPECT_EQ(registry.first().toMap().value(u"appPath"_s).toString(), app);
        expectGolden(TestEnvironment::readFile(AppConfigFile::configPath(appID)),
                     u"engine/created/%1.config"_s.arg(QLatin1String(c.label)));

        // The script is the builder's text for the settled options.
        EXPECT_EQ(manager.needTab(), c.expectTabbed);
        // Stays empty for an app that is not expected to be tabbed.
        VKTabList tabs;
        for (const QString& tab : c.expectTabs)
            tabs << VKTabModel::initWithUrlString(tab);
        // The expected script is built from the settled options, with the address after
        // modifyURL(), while the record was given the raw one. The comparison therefore covers how
        // the creation prepares the arguments and not how the builder words the script. The app's
        // ID is an argument too, so the script has to be built after the registry was read.
        const QString script = VKAppScriptHelper::createExecutableScriptWithAppName(
            c.name, VKBulkApp::modifyURL(c.address), BrowserKinds::forKind(c.kind).token, c.expectTabbed,
            c.whitelisting, c.incognito, tabs, appID, QString(), c.autoInclude);
        EXPECT_EQ(TestEnvironment::readFile(app + u"/Contents/Resources/script"_s), script.toUtf8());

        EXPECT_EQ(TestEnvironment::readFile(app + u"/Contents/MacOS/"_s + c.name), launcher);
        EXPECT_EQ(Plist::readDictionary(app + u"/Contents/Info.plist"_s).value(u"CFBundleExecutable"_s),
                  QVariant(c.name));
        if (c.autoInclude) {
            EXPECT_TRUE(TestEnvironment::readFile(app + u"/Contents/Resources/data.json"_s)
                            .contains(R"("allow_rules":true)"));
        }
        EXPECT_EQ(Plist::readDictionary(app + u"/Contents/Resources/Nestlet.app/Contents/Info.plist"_s)
                      .value(u"CFBundleIdentifier"_s),
                  QVariant(u"com.Quenzel.TessavineX.Nestlet"_s));

        // The recorded calls name the hidden building folder, whose numbers the test cannot
        // predict, so they are translated before the comparison.
        const std::vector<ToolRunner::Call> calls = inFinalPlace(tools.calls());
        const std::vector<ToolRunner::Call> expected = expectedToolCalls(app, c.registerAsBrowser);
        // The form with four iterators also compares the lengths, so an extra call at the end
        // fails and a missing one is not read past the end.
        EXPECT_TRUE(std::equal(calls.cbegin(), calls.cend(), expected.cbegin(), expected.cend(),
                               [](const ToolRunner::Call& a, const ToolRunner::Call& b) {
                                   return a.program == b.program && a.arguments == b.arguments &&
                                          a.detached == b.detached;
                               }))
            << describe(calls);

        // Expected for each option set, the one with the automatic extension included. The check
        // after it tells the two settings apart, and by comparing with the flag it also requires
        // that the line is absent when the preference is off.
        EXPECT_TRUE(log.contains(
            u"📦 Extension: Automatic extension installation disabled for %1 - users install manually "
            "from browser store"_s.arg(BrowserKinds::forKind(c.kind).shortName)));
        EXPECT_EQ(
            log.contains(
                u"📦 Extension: User manually enabled automatic extension installation via preferences"_s),
            c.autoInclude);
        for (const char* line :
             {"Executable created successfully.", "Permissions changed successfully.",
              "Nestlet copied successfully.", "Nestlet bundle ID set to: com.Quenzel.TessavineX.Nestlet",
              "Nestlet signed successfully."})
            EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line;
    }
}

// Follows one 16 by 16 picture to its two destinations: the bundle's icon file, where the first
// image read is 256 pixels wide, and the configuration, which keeps the original size.
TEST_F(CreationTest, AnIconIsWrittenAndStoredAsTiff)
{
    CreationCase c;
    c.icon = true;
    AlertRecorder alerts;
    ApplicationManager manager;
    manager.bulkApps() = {record(c)};
    ASSERT_TRUE(manager.create(false, [] {}));
    QImageReader icon(bundle(c.name) + u"/Contents/Resources/icon.icns"_s, "icns");
    EXPECT_EQ(icon.read().size(), QSize(256, 256));
    const QVariantMap config = AppConfigFile::read(VKAppTracker::getTracker().firstKey());
    // The configuration holds the TIFF as Base64 text, so it is decoded before it is read as an
    // image. The colour can be compared exactly because the picture is of one colour and is not
    // scaled on this way.
    const QImage stored =
        QImage::fromData(QByteArray::fromBase64(config.value(u"appIcon"_s).toByteArray()), "TIFF");
    EXPECT_EQ(stored.size(), QSize(16, 16));
    EXPECT_EQ(stored.pixelColor(0, 0), QColor(0x20, 0x80, 0xc0));
}

TEST_F(CreationTest, WithoutTheInnerAppTheCreationStopsAfterTheScript)
{
    // Takes away the inner app the generator copies from and returns the text the alert is
    // expected to give as the reason, so the wording is not repeated here.
    const QString reason = TestMainBundle::removeInnerApp();
    ASSERT_FALSE(reason.isEmpty());
    AlertRecorder alerts;
    ToolRecorder tools;
    LogCapture log;
    ApplicationManager manager;
    createFailing(manager, record(CreationCase()));

    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, u"Tessavine Error"_s);
    EXPECT_EQ(alerts.alerts().first().informativeText, reason);
    EXPECT_TRUE(log.contains(u"Resource URL Invalid"_s));
    // Nothing of the app that could not be made stays: no bundle in its place or beside it,
    // no record that would list it.
    EXPECT_EQ(QDir(m_applications).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_TRUE(VKAppTracker::getTracker().isEmpty());
    EXPECT_TRUE(tools.calls().empty()) << "nothing signed";
}

// A creation that the disk refuses tells the user why, in the system's words, and where: the
// app's own place in the folder they chose, never the hidden place it is built in.
TEST_F(CreationTest, ACreationTheDiskRefusesSaysWhyAndWhere)
{
    // Launcher.app is a link to the build's launcher, so the path is resolved before the size is
    // taken. The sizes of the disks below are derived from it. A program that is not there gives 0
    // and stops the test at the next line.
    const qint64 launcher =
        QFileInfo(QFileInfo(TestMainBundle::resources() + u"/Launcher.app/Contents/MacOS/Launcher"_s)
                      .canonicalFilePath())
            .size();
    ASSERT_GT(launcher, 0);
    // Taken from the system at run time and not written out, so the expected text is in the same
    // words and language as the message the creation shows.
    const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
    const QString place = bundle(u"Mail Box"_s);
    enum class Disk
    {
        ReadOnly,
        Filling
    };
    struct Case
    {
        const char* label;
        Disk disk;
        // What is left on the small disk before the creation starts. It is of no use to the
        // read-only case.
        qint64 freeBytes = 0;
        /// Bytes our inner app is made larger by, so that the disk fills up with its copy.
        qint64 largerInnerApp = 0;
        QString message; ///< a regular expression
    };
    // The amounts choose the step that fails. With half the launcher's size free, the launcher's
    // program cannot be copied. With its size and 2 MiB free the launcher files fit, but the inner
    // app, enlarged by 8 MiB, does not: for a launcher of 1 MiB, 3 MiB are free, about 2 remain
    // after it, and 8 are needed. If the launcher files grow by more than 2 MiB beyond the
    // program, the second case would fail too early.
    const Case cases[] = {
        {"full while the launcher files are copied", Disk::Filling, launcher / 2, 0,
         u"^The app's launcher files could not be copied: .+: "_s + noSpace + u"$"_s},
        {"full while the inner app is copied", Disk::Filling, launcher + 2 * 1024 * 1024, 8 * 1024 * 1024,
         u"^The app could not be created: .+: "_s + noSpace + u"$"_s},
        {"a read-only applications folder", Disk::ReadOnly, 0, 0,
         QRegularExpression::escape(u"The folder \"%1\" could not be created: %2"_s.arg(
             place, QString::fromLocal8Bit(std::strerror(EROFS))))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        // The folder is what the disk is mounted on or made read-only, so it must exist before the
        // child starts.
        ASSERT_TRUE(QDir().mkpath(m_applications));
        if (c.largerInnerApp > 0)
            TestEnvironment::writeFile(TestMainBundle::resources() +
                                           u"/Nestlet.app/Contents/Resources/picture"_s,
                                       QByteArray(c.largerInnerApp, 'x'));
        // The mounts and the creation happen in the child, and its verdict comes back as a number:
        // 0 as expected, 1 the creation succeeded, 2 the wrong message or number of alerts, 3 the
        // disk could not be prepared. Details go to standard error, because the parent learns
        // nothing else from it.
        const std::optional<int> result = PrivateMounts::runInChild([&] {
            const bool prepared =
                c.disk == Disk::ReadOnly
                    ? PrivateMounts::makeReadOnly(m_applications)
                    : PrivateMounts::mountSmallFileSystem(m_applications, 2 * launcher + 32 * 1024 * 1024) &&
                          PrivateMounts::leaveFree(m_applications, c.freeBytes);
            // perror() reports the error of the last system call, so nothing may run between the
            // failed preparation and this line.
            if (!prepared) {
                std::perror("failing disk");
                return 3;
            }
            AlertRecorder alerts;
            ApplicationManager manager;
            manager.bulkApps() = {record(CreationCase())};
            if (manager.create(false, [] {})) {
                std::fprintf(stderr, "the creation reported success\n");
                return 1;
            }
            const QString told =
                alerts.alerts().isEmpty() ? QString() : alerts.alerts().first().informativeText;
            // Exactly one alert, with the expected reason, and without the name of the hidden
            // building folder. The last check is needed because the ".+" in the patterns for the
            // full disk would accept any path.
            if (alerts.alerts().size() != 1 || !QRegularExpression(c.message).match(told).hasMatch() ||
                told.contains(u".building-"_s)) {
                std::fprintf(stderr, "%d alerts; told \"%s\"\n", int(alerts.alerts().size()),
                             qPrintable(told));
                return 2;
            }
            return 0;
        });
        // No result means that the child could not get its private mounts. The skip leaves the
        // whole test, so the remaining cases are not tried either.
        if (!result)
            GTEST_SKIP() << "no private mount namespace on this machine";
        EXPECT_EQ(*result, 0) << "see the child's report above";
    }
}

// Replaces the launcher the build provides by a bare folder that holds just Contents/MacOS, then
// lets each case put something different in the program's place.
TEST_F(CreationTest, WithoutAStartableLauncherProgramTheCreationFails)
{
    const QString launcher = TestMainBundle::resources() + u"/Launcher.app"_s;
    const QString program = launcher + u"/Contents/MacOS/Launcher"_s;
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        QString why;
    };
    // The copy of the launcher's files checks the program it copies, so a creation without a
    // startable program fails there, before anything is moved into place; the first piece
    // missing is told.
    const auto notCopied = [&](const QString& missing) {
        // The whole text of the alert for a missing piece, with the path in the launcher it was to
        // be copied from.
        return u"The app's launcher files could not be copied: Could not copy \"%1/Contents/%2\": %3"_s.arg(
            launcher, missing, QString::fromLocal8Bit(std::strerror(ENOENT)));
    };
    // In the first case the program itself is the first piece missing. In the other two something
    // stands at its path, so the piece named is Resources/MainMenu.nib, which the bare launcher
    // does not have either.
    const std::vector<Case> cases = {
        {"missing", [] {}, notCopied(u"MacOS/Launcher"_s)},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(program)); }, notCopied(u"Resources/MainMenu.nib"_s)},
        {"not executable", [&] { TestEnvironment::writeFile(program, "#!/bin/sh\n"); },
         notCopied(u"Resources/MainMenu.nib"_s)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        TestEnvironment::resetHome();
        TestMainBundle::install();
        TestMainBundle::installBrowsers();
        // Removes the link and leaves the build's launcher behind it alone. Without this step the
        // folders made below would be created inside the build's own output.
        ASSERT_TRUE(QFile::remove(launcher)) << "the link to the build's launcher";
        ASSERT_TRUE(QDir().mkpath(launcher + u"/Contents/MacOS"_s));
        // Runs after the folders exist, since "not executable" writes its file into
        // Contents/MacOS.
        test.arrange();
        AlertRecorder alerts;
        ToolRecorder tools;
        // The signing step's mode change, whose outcome nobody checks, is what would make a
        // copy executable: here it fails.
        tools.fake(u"/bin/chmod"_s, ToolResult{true, 1, {}, {}});
        ApplicationManager manager;
        EXPECT_EQ(createFailing(manager, record(CreationCase())), ApplicationManager::Outcome::Failed);
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts().first().messageText, u"Tessavine Error"_s);
        EXPECT_EQ(alerts.alerts().first().informativeText, test.why);
        EXPECT_TRUE(manager.bulkInstalledApps().isEmpty());
    }
}

// The same file damaged in two ways: contents that cannot be read are replaced and the creation
// succeeds, while a registry that cannot be written makes it fail.
TEST_F(CreationTest, ADamagedRegistryIsStartedAfreshAndAnUnwritableOneFailsTheCreation)
{
    VKAppTracker::setupConfig();
    TestEnvironment::writeFile(VKAppTracker::trackerPath(), "not a plist");
    {
        AlertRecorder alerts;
        ApplicationManager manager;
        manager.bulkApps() = {record(CreationCase())};
        ASSERT_TRUE(manager.create(false, [] {}));
        EXPECT_TRUE(alerts.alerts().isEmpty());
        EXPECT_EQ(VKAppTracker::appIDsForPath(bundle(u"Mail Box"_s)).size(), 1) << "the app is listed";
    }

    // A registry that cannot be written: the app would never be listed.
    TestEnvironment::resetHome();
    TestMainBundle::install();
    TestMainBundle::installBrowsers();
    // A folder at the registry's path cannot be written as a file, whoever runs the test.
    // Withdrawn permissions would not stop root.
    ASSERT_TRUE(QDir().mkpath(VKAppTracker::trackerPath()));
    AlertRecorder alerts;
    QObject context;
    int heard = 0;
    // Counts the announcements of a changed registry. The creation fails while registering, so
    // none may be sent.
    NotificationCenter::defaultCenter().addObserver(VKAppTracker::UpdateNotification, &context,
                                                    [&](const Notification&) { ++heard; });
    ApplicationManager manager;
    EXPECT_EQ(createFailing(manager, record(CreationCase())), ApplicationManager::Outcome::Failed);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(alerts.alerts().first().informativeText.startsWith(u"The app could not be registered"_s))
        << alerts.alerts().first().informativeText.toStdString();
    EXPECT_EQ(heard, 0) << "no record was written";
}

// The nested creation is started from within the answer to the first one's prompt, which is the
// one moment when the test has control while a creation is running.
TEST_F(CreationTest, ACreationAskedForInsideTheReplacePromptIsRefusedAndChangesNothing)
{
    TestEnvironment::writeFile(bundle(u"Mail Box"_s) + u"/old"_s, "old");
    ApplicationManager manager;
    manager.bulkApps() = {record(CreationCase())};
    // Sets the label and leaves the other members at their defaults; the name is changed so that
    // the two apps would get different bundles.
    CreationCase other{"other"};
    other.name = u"News"_s;

    QList<Alert> alerts;
    std::optional<bool> nestedResult;
    // Starts as the opposite of what is expected, as outcome does further down, so a value that
    // create() never wrote cannot pass for a result.
    ApplicationManager::Outcome nestedOutcome = ApplicationManager::Outcome::Created;
    // Written by hand because the answer has to call back into the generator. The refusal of the
    // nested creation raises an alert of its own, which comes through this same function. It has
    // no "Replace App" button, so it does not start a further creation.
    Alert::setResponder([&](const Alert& alert) {
        alerts << alert;
        if (alert.buttons.contains(u"Replace App"_s)) {
            // What a second window's creation asks for while this prompt is up.
            EXPECT_TRUE(manager.isCreating());
            // Also overwrites the list of records while the first creation is using it. The checks
            // at the end show that the first one still finishes with the record it started with.
            manager.bulkApps() = {record(other)};
            nestedResult = manager.create(
                false, [] { FAIL() << "the refused creation made an app"; }, &nestedOutcome);
        }
        return Alert::FirstButtonReturn;
    });
    // The responder refers to local variables of this test, so it has to be removed also when an
    // ASSERT leaves the test early.
    const auto restore = qScopeGuard([] { Alert::setResponder({}); });
    int callbacks = 0;
    ApplicationManager::Outcome outcome = ApplicationManager::Outcome::Failed;
    EXPECT_TRUE(manager.create(
        false, [&] { ++callbacks; }, &outcome));

    EXPECT_EQ(outcome, ApplicationManager::Outcome::Created);
    EXPECT_EQ(nestedResult, std::optional<bool>(false));
    EXPECT_EQ(nestedOutcome, ApplicationManager::Outcome::Refused);
    // The prompt is the first alert and the refusal the second, since each is recorded before it
    // is answered.
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts.at(1).messageText, u"Tessavine Error"_s);
    EXPECT_EQ(alerts.at(1).informativeText,
              u"Another app is being created. Please wait until it is finished, then try again."_s);
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(manager.isCreating());
    ASSERT_EQ(manager.bulkInstalledApps().size(), 1);
    EXPECT_EQ(manager.bulkInstalledApps().first()->appName(), u"Mail Box"_s);
    // The app was made whole, once; the other one not at all.
    const QString app = bundle(u"Mail Box"_s);
    EXPECT_FALSE(QFileInfo::exists(app + u"/old"_s));
    EXPECT_TRUE(QFileInfo(app + u"/Contents/MacOS/Mail Box"_s).isExecutable());
    EXPECT_TRUE(QFileInfo(app + u"/Contents/Resources/Nestlet.app"_s).isDir());
    EXPECT_EQ(VKAppTracker::getTracker().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(bundle(u"News"_s)));
}

// The fake answers both signing calls with exit status 1. The creation is expected to log the
// failure of the inner one, show no alert and still report success.
TEST_F(CreationTest, AFailedInnerAppSignatureStillCreatesTheApp)
{
    AlertRecorder alerts;
    ToolRecorder tools;
    tools.fake(u"/usr/bin/codesign"_s, ToolResult{true, 1, {}, {}});
    LogCapture log;
    ApplicationManager manager;
    manager.bulkApps() = {record(CreationCase())};
    EXPECT_TRUE(manager.create(false, [] {}));
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_TRUE(log.contains(u"Warning: Nestlet signing failed with status 1"_s));
}

TEST_F(CreationTest, TheBundlePathLosesOnlyTheTrailingExecutableFolder)
{
    // An applications folder that itself lies inside another bundle's executable folder.
    m_applications = TestEnvironment::home() + u"/Outer.app/Contents/MacOS/Apps"_s;
    // The path of the app now contains /Contents/MacOS twice:
    // .../Outer.app/Contents/MacOS/Apps/Mail Box.app/Contents/MacOS. Cutting at the first one
    // would register Outer.app, so the check on appPath fails if anything but the end is removed.
    AlertRecorder alerts;
    ToolRecorder tools;
    ApplicationManager manager;
    manager.bulkApps() = {record(CreationCase())};
    ASSERT_TRUE(manager.create(false, [] {}));
    const QString app = bundle(u"Mail Box"_s);
    EXPECT_EQ(VKAppTracker::getTracker().first().toMap().value(u"appPath"_s).toString(), app);
    // The signing of the whole bundle names it.
    std::vector<ToolRunner::Call> calls = inFinalPlace(tools.calls());
    // A refresh of the desktop database may follow the signing. Without it the last call left is
    // the signing of the whole bundle, whose last argument is the path to check.
    std::erase_if(calls, [](const ToolRunner::Call& call) { return call.program == DatabaseTool; });
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().arguments.last(), app);
}

// Listeners may read the registry and the configuration as soon as they are told, so the
// notification must come after both are written, and on the thread that asked for the creation
// although a worker did the writing.
TEST_F(CreationTest, ObserversHearOfTheNewRecordOnTheCreatingThreadOnceItsConfigurationIsWritten)
{
    AlertRecorder alerts;
    ApplicationManager manager;
    auto app = record(CreationCase());
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    app->setAppIcon(Image(picture));
    manager.bulkApps() = {app};

    // The record and the configuration (with the icon's text) are written on a worker.
    QObject context;
    int heard = 0;
    bool onCreatingThread = false;
    QVariantMap configuration;
    // The configuration is read inside the callback and not after create() returns. Read later, it
    // would be complete even if the notification had come too early.
    NotificationCenter::defaultCenter().addObserver(
        VKAppTracker::UpdateNotification, &context, [&](const Notification&) {
            ++heard;
            // The context object was made by this test, so its thread is the one that calls
            // create().
            onCreatingThread = QThread::currentThread() == context.thread();
            const QStringList appIDs = VKAppTracker::getTracker().keys();
            if (appIDs.size() == 1)
                configuration = AppConfigFile::read(appIDs.first());
        });
    ASSERT_TRUE(manager.create(false, [] {}));
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(onCreatingThread);
    EXPECT_EQ(configuration.value(AppConfigFile::AppName), QVariant(u"Mail Box"_s));
    EXPECT_FALSE(configuration.value(AppConfigFile::AppIcon).toString().isEmpty());
}

TEST_F(CreationTest, IconWithoutRepresentationStopsTheCreation)
{
    AlertRecorder alerts;
    ApplicationManager manager;
    auto app = record(CreationCase());
    // An icon is set but holds no bitmap, so the creation gets as far as making the icon and fails
    // there.
    app->setAppIcon(Image(QList<QImage>{}));
    createFailing(manager, app);

    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().informativeText, u"Error creating icon."_s);
    EXPECT_FALSE(QFileInfo::exists(bundle(u"Mail Box"_s) + u"/Contents/Info.plist"_s));
    EXPECT_TRUE(VKAppTracker::getTracker().isEmpty()) << "the launcher step never ran";
    EXPECT_TRUE(manager.bulkInstalledApps().isEmpty());
}

// The choices name no extension here; the one listed in the source's Secure Preferences is
// expected to be linked all the same.
TEST_F(CreationTest, TheChosenProfilesAndExtensionsOfTheSourceBrowserAreImported)
{
    const QString data = writeSourceBrowser();

    AlertRecorder alerts;
    ApplicationManager manager;
    const ApplicationManager::Choices choices = chooseSourceProfile(manager, data);
    manager.bulkApps() = {record(CreationCase())};
    ASSERT_TRUE(manager.create(
        false, [] {}, nullptr, choices));

    const QString profile = bundle(u"Mail Box"_s) + u"/Contents/Profile"_s;
    // The extension is linked into the Default profile and not copied. The target is read from the
    // link, as the test writes no folder at that place.
    EXPECT_EQ(QFileInfo(profile + u"/Default/Extensions/"_s + SourceExtension).symLinkTarget(),
              data + u"/Profile 1/Extensions/"_s + SourceExtension);
    EXPECT_TRUE(QFileInfo(profile + u"/Profile 1/Bookmarks"_s).isFile());
    EXPECT_EQ(Plist::readDictionary(AppConfigFile::configPath(VKAppTracker::getTracker().firstKey()))
                  .value(u"currentProfileKey"_s),
              QVariant(u"Profile 1"_s));
    const QVariantMap localState =
        QJsonDocument::fromJson(TestEnvironment::readFile(profile + u"/Local State"_s))
            .object()
            .toVariantMap();
    // The source listed "Default" as well. Only the ticked profile may remain, or the new app
    // would name a profile whose data it was not given.
    EXPECT_EQ(localState.value(u"profile"_s).toMap().value(u"info_cache"_s).toMap().keys(),
              QStringList{u"Profile 1"_s});
}

// The profile holds copies of the user's browser data: whatever the creation writes or copies
// there is the user's alone, also when the source's files were readable by others.
TEST_F(CreationTest, EverythingTheCreationPutsInTheProfileIsOwnerOnly)
{
    const QString data = writeSourceBrowser();
    TestEnvironment::writeFile(data + u"/Profile 1/Cookies"_s, "session=1");
    // Sets the mode outright, so that the file is readable by others whatever umask the test runs
    // under. The copy must then end up as 0600 and not keep 0644.
    ASSERT_EQ(::chmod(QFile::encodeName(data + u"/Profile 1/Cookies"_s).constData(), 0644), 0);
    AlertRecorder alerts;
    ToolRecorder tools;
    ApplicationManager manager;
    createWithTheSourceProfile(manager, data);

    const QString profile = bundle(u"Mail Box"_s) + u"/Contents/Profile"_s;
    const QMap<QString, uint> modes = modesBelow(profile);
    // What the import and the creation's own steps write, among the rest.
    for (const char* item : {"Default", "Default/Secure Preferences", "Default/Extension State/LOG",
                             "Local State", "First Run", "Profile 1/Cookies", "NativeMessagingHosts"})
        EXPECT_TRUE(modes.contains(QLatin1String(item))) << item;
    // The profile folder is not an entry of its own listing, so its mode is looked up in the
    // listing of the bundle. A missing entry gives 0 and fails.
    EXPECT_EQ(modesBelow(bundle(u"Mail Box"_s)).value(u"Contents/Profile"_s), 0700u);
    for (const auto& [relative, mode] : modes.asKeyValueRange()) {
        const bool folder = QFileInfo(profile + QLatin1Char('/') + relative).isDir();
        EXPECT_EQ(mode, folder ? 0700u : 0600u) << relative.toStdString();
    }
    EXPECT_TRUE(QFileInfo(profile + u"/Default/Extensions/"_s + SourceExtension).isSymLink());
    EXPECT_EQ(QFileInfo(data + u"/Profile 1/Cookies"_s).permissions() & QFileDevice::ReadOther,
              QFileDevice::ReadOther)
        << "the source is the browser's: its modes stay";
}

// What a caller chose for one creation (a source profile, ticked profiles, extensions)
// must not reach the next app the same generator makes.
TEST_F(CreationTest, AnAppCreatedAfterAProfileImportCopiesNothing)
{
    const QString data = writeSourceBrowser();
    AlertRecorder alerts;
    ApplicationManager manager;
    createWithTheSourceProfile(manager, data);
    const QString firstID = VKAppTracker::appIDsForPath(bundle(u"Mail Box"_s)).value(0);
    ASSERT_TRUE(QFileInfo(bundle(u"Mail Box"_s) + u"/Contents/Profile/Profile 1"_s).isDir())
        << "the first app has the import";

    // The same manager is used again, this time without Choices. Whatever it had kept from the
    // first creation would show up in this app.
    CreationCase second;
    second.name = u"Plain"_s;
    manager.bulkApps() = {record(second)};
    ASSERT_TRUE(manager.create(false, [] {}));

    const QString profile = bundle(u"Plain"_s) + u"/Contents/Profile"_s;
    EXPECT_TRUE(QDir(profile + u"/Default/Extensions"_s).isEmpty()) << "no extension linked";
    // The items the import puts into the Default profile, by the names writeSourceBrowser() gives
    // them.
    for (const char* item : {"Secure Preferences", "Extension Rules", "Local Extension Settings",
                             "Sync Extension Settings", "Extension State", "Shortcuts"})
        EXPECT_FALSE(QFileInfo::exists(profile + u"/Default/"_s + QLatin1String(item))) << item;
    EXPECT_FALSE(QFileInfo::exists(profile + u"/Profile 1"_s)) << "no profile copied";
    const QVariantMap localState =
        QJsonDocument::fromJson(TestEnvironment::readFile(profile + u"/Local State"_s))
            .object()
            .toVariantMap();
    EXPECT_TRUE(localState.value(u"profile"_s).toMap().value(u"info_cache"_s).toMap().isEmpty());

    const QStringList ids = VKAppTracker::appIDsForPath(bundle(u"Plain"_s));
    ASSERT_EQ(ids.size(), 1);
    const QVariantMap config = Plist::readDictionary(AppConfigFile::configPath(ids.first()));
    EXPECT_FALSE(config.contains(u"currentProfileKey"_s));
    EXPECT_FALSE(config.contains(u"selectedExtensions"_s));
    // Looked at after the second creation, to show that it did not rewrite the first app's
    // configuration.
    EXPECT_EQ(Plist::readDictionary(AppConfigFile::configPath(firstID)).value(u"selectedExtensions"_s),
              QVariant(QVariantList{SourceExtension}))
        << "the first app keeps what was chosen for it";
}

// A creation that fails or is cancelled keeps its records, so the caller that made the
// choice can try again with it; the generator keeps no choice, and the records made are
// used up, so nothing of them reaches a later creation.
TEST_F(CreationTest, AFailedCreationKeepsTheRecordsForARetryWithTheCallersChoice)
{
    // Runs the same creation twice, first cancelled at the prompt and then confirmed. Record and
    // choices are prepared once: the record must still be in the manager, while the choices are
    // passed in again.
    const QString data = writeSourceBrowser();
    ApplicationManager manager;
    ApplicationManager::Choices choices = chooseSourceProfile(manager, data);
    choices.selectedExtensions = {SourceExtension};
    manager.bulkApps() = {record(CreationCase())};
    // An app of the same name is there already; the first answer to the prompt is Cancel.
    TestEnvironment::writeFile(bundle(u"Mail Box"_s) + u"/Contents/Info.plist"_s, "old");
    {
        AlertRecorder alerts({u"Cancel"_s});
        EXPECT_FALSE(manager.create(
            false, [] {}, nullptr, choices));
        ASSERT_EQ(alerts.alerts().size(), 1);
    }
    // After the cancelled attempt each of the four choices is gone from the manager, and the
    // record alone is kept. The same four are checked again after the successful one, when the
    // record must be gone too.
    EXPECT_TRUE(manager.currentProfileKey().isEmpty());
    EXPECT_FALSE(manager.preferenceJson());
    EXPECT_TRUE(manager.selectedExtensions().isEmpty());
    EXPECT_TRUE(manager.usersArray().isEmpty());
    EXPECT_EQ(manager.bulkApps().size(), 1);

    {
        // The old bundle is still in place because the first attempt changed nothing, so the
        // prompt comes up again and this time is answered with the replacement.
        AlertRecorder alerts({u"Replace App"_s});
        ASSERT_TRUE(manager.create(
            false, [] {}, nullptr, choices));
    }
    const QString profile = bundle(u"Mail Box"_s) + u"/Contents/Profile"_s;
    EXPECT_TRUE(QFileInfo(profile + u"/Default/Extensions/"_s + SourceExtension).isSymLink());
    EXPECT_TRUE(QFileInfo(profile + u"/Profile 1/Bookmarks"_s).isFile());
    const QStringList ids = VKAppTracker::appIDsForPath(bundle(u"Mail Box"_s));
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(Plist::readDictionary(AppConfigFile::configPath(ids.first())).value(u"selectedExtensions"_s),
              QVariant(QVariantList{SourceExtension}));

    EXPECT_TRUE(manager.bulkApps().isEmpty()) << "a later Create would make this app again";
    EXPECT_TRUE(manager.currentProfileKey().isEmpty());
    EXPECT_FALSE(manager.preferenceJson());
    EXPECT_TRUE(manager.selectedExtensions().isEmpty());
    EXPECT_TRUE(manager.usersArray().isEmpty());
}

// The launcher step writes the app it is handed: the address and profile folder it gets
// decide the script, the configuration and the native-messaging manifest.
TEST_F(CreationTest, TheLauncherStepUsesTheAddressAndProfileFolderItIsHanded)
{
    // Turns the automatic extension on, since data.json is one of the places where the address is
    // looked for below.
    UserDefaults::standard().setBool(u"AutoIncludeWhitelisting"_s, true);
    AlertRecorder alerts;
    ToolRecorder tools;
    ApplicationManager manager;
    const QString app = bundle(u"Handed"_s);
    const QString profile = TestEnvironment::home() + u"/Elsewhere/Profile"_s;
    // The test calls the launcher step directly, so it makes the folders the step writes into
    // itself.
    ASSERT_TRUE(QDir().mkpath(app + u"/Contents/MacOS"_s));
    ASSERT_TRUE(QDir().mkpath(app + u"/Contents/Resources"_s));
    ASSERT_TRUE(QDir().mkpath(profile));
    manager.setAppName(u"Handed"_s);
    // The manager's own address and profile folder differ from the arguments below on purpose. If
    // the step used its stored values, "stale.example" would be in the script or the manifest
    // would lie inside the bundle.
    manager.setAppURL(u"http://stale.example"_s);
    manager.setResourceDirectory(app + u"/Contents/Resources"_s);
    manager.setProfileDirectory(app + u"/Contents/Profile"_s);

    Error error;
    ASSERT_TRUE(manager.createExecutableWithDestinationDirectory(
        app + u"/Contents/MacOS"_s, u"https://handed.example/start"_s, profile, &error))
        << error.localizedDescription.toStdString();

    const QString script =
        QString::fromUtf8(TestEnvironment::readFile(app + u"/Contents/Resources/script"_s));
    EXPECT_TRUE(script.contains(u"https://handed.example/start"_s));
    EXPECT_FALSE(script.contains(u"stale.example"_s));
    const QVariantMap config =
        Plist::readDictionary(AppConfigFile::configPath(VKAppTracker::appIDsForPath(app).value(0)));
    EXPECT_EQ(config.value(u"appURL"_s), QVariant(u"https://handed.example/start"_s));
    EXPECT_TRUE(
        TestEnvironment::readFile(app + u"/Contents/Resources/data.json"_s).contains("handed.example"));
    // Checked from both sides: the manifest is in the folder that was handed over, and none was
    // written to the one stored in the manager.
    EXPECT_TRUE(QFileInfo::exists(profile + u"/NativeMessagingHosts/com.quenzel.tessavine.helper.json"_s));
    EXPECT_FALSE(QFileInfo::exists(app + u"/Contents/Profile/NativeMessagingHosts"_s));
}

// The created app's executable, started as the desktop would, starts the engine from the
// app's own engine copy with the app's profile folder.
TEST_F(CreationTest, TheCreatedAppStartsItsOwnEngineCopy)
{
    const QString engineLog = TestEnvironment::home() + u"/engine-argv"_s;
    const QString helperLog = TestEnvironment::home() + u"/helper-argv"_s;
    const QString binary = QStringLiteral(TESSAVINE_FAKE_ENGINE);
    const BrowserKindInfo& chrome = BrowserKinds::forKind(ApplicationTypeChrome);
    QDir(chrome.bundleFolder()).removeRecursively();
    ASSERT_TRUE(BrowserBundles::present(BrowserKinds::browsersFolder(),
                                        {chrome.displayName, chrome.bundleIdentifier, {binary}}));

    AlertRecorder alerts;
    ApplicationManager manager;
    manager.bulkApps() = {record(CreationCase())};
    ASSERT_TRUE(manager.create(false, [] {}));
    const QString app = bundle(u"Mail Box"_s);
    const QString resources = app + u"/Contents/Resources"_s;

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variables reach the fake engine through the app's own process, so the log tells with
    // what the launcher really started it.
    environment.insert(u"ENGINE_LOG"_s, engineLog);
    environment.insert(u"HELPER_LOG"_s, helperLog);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(TestEnvironment::home());
    process.start(app + u"/Contents/MacOS/Mail Box"_s, {});
    ASSERT_TRUE(process.waitForStarted());
    std::optional<FakeEngineRecord> started;
    // Waits up to 30 seconds while events are processed. The condition also stores the record it
    // reads, so the variable is filled as soon as the wait ends with success.
    TestEnvironment::processEventsUntil(
        [&] { return (started = FakeEngineRecord::read(engineLog)).has_value(); }, 30000);
    // Closes the app's standard input and gives it 10 seconds to end before it is killed. This
    // comes before the check on the record, so a failing test does not leave the process running.
    process.closeWriteChannel();
    if (!process.waitForFinished(10000))
        process.kill();
    ASSERT_TRUE(started.has_value()) << "the engine never started: "
                                     << process.readAllStandardError().toStdString();

    const QStringList& argv = started->arguments;
    const QString& workingFolder = started->workingFolder;
    ASSERT_FALSE(argv.isEmpty());
    // The engine is started from a bundle inside the app, named after the app. Its program is a
    // path in there, and the link beside it leads to the installed browser's executable.
    const QString slot = resources + u"/Mail Box.app/Contents"_s;
    EXPECT_EQ(argv.first(), slot + u"/MacOS/Google Chrome"_s);
    EXPECT_EQ(QFileInfo(slot + u"/Engine/Google Chrome"_s).symLinkTarget(), chrome.defaultExecutable());
    EXPECT_TRUE(argv.contains(u"--app=http://example.com/inbox"_s)) << argv.join(' ').toStdString();
    // An absent argument gives an empty string here, which the next line reports together with the
    // whole command line.
    const QString profileArgument = argv.filter(u"--user-data-dir="_s).value(0);
    ASSERT_FALSE(profileArgument.isEmpty()) << argv.join(' ').toStdString();
    // Takes everything after the first "=", so a path that contains one itself stays whole. A
    // relative path is resolved against the folder the engine ran in, and an absolute one is left
    // as it is.
    const QString profile =
        QDir(workingFolder).absoluteFilePath(profileArgument.section(QLatin1Char('='), 1));
    // Both sides are resolved to their real paths, since the launcher may name the folder by
    // another route, through a link or "..".
    EXPECT_EQ(QFileInfo(profile).canonicalFilePath(),
              QFileInfo(app + u"/Contents/Profile"_s).canonicalFilePath());
}

} // namespace
