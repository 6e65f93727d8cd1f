// The start-up pass that rebuilds apps still holding the retired extension's folder, on apps
// made by the generator.

#include "ShellTestSupport.h"
#include "TestEnvironment.h"
#include "TestMainBundle.h"

#include "engine/RetiredExtension.h"
#include "engine/VKAppTracker.h"
#include "engine/VKUpdaterHelper.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Plist.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Has the shape the pass accepts: 32 lower-case letters, all from a to p. The last test spoils one
// of these points at a time.
const QString RetiredID = u"abcdefghijklmnopabcdefghijklmnop"_s;

class MigrationPassTest : public ::testing::Test
{
protected:
    // The home is emptied first, since what follows is installed into it. The identifier is set
    // before a delegate exists, so both the pass and the rebuild see it.
    void SetUp() override
    {
        TestEnvironment::resetHome();
        TestMainBundle::install();
        TestMainBundle::installBrowsers();
        RetiredExtension::setIdentifierForTesting(RetiredID);
        m_folder = Paths::defaultApplicationsFolder();
    }
    // The identifier is set through a static function and would outlive the test, so the override
    // is taken back here.
    void TearDown() override { RetiredExtension::setIdentifierForTesting(std::nullopt); }

    static QString retiredFolder(const QString& bundle, const QString& name = RetiredID)
    {
        return bundle + u"/Contents/Resources/"_s + name;
    }
    // Writing one file is enough, because the folder comes into being with it. The name can be
    // changed to make near matches of the identifier.
    static void leaveRetiredFolder(const QString& bundle, const QString& name = RetiredID)
    {
        TestEnvironment::writeFile(retiredFolder(bundle, name) + u"/manifest.json"_s, "{}");
    }

    /// Runs the pass with the real rebuild; returns the bundles rebuilt, in order.
    static QStringList runPass(VKAppDelegate& delegate)
    {
        QStringList rebuilt;
        // The path is noted before the rebuild runs, so a failed rebuild would be listed as well.
        // The closure refers to the local list, so the delegate must not run the pass again after
        // this function returns.
        delegate.setAppRebuilder([&rebuilt](const QString& path) {
            rebuilt << QFileInfo(path).fileName();
            return VKUpdaterHelper::updateApp(path);
        });
        delegate.updateTessavineExtensionPath();
        return rebuilt;
    }

    QString m_folder;
};

TEST_F(MigrationPassTest, RebuildsAppsWithTheRetiredFolderOnceAndNotAgainAtTheNextLaunch)
{
    const QString plain = createApp(m_folder, u"Plain"_s);
    const QString withExtension = createApp(m_folder, u"Allowed"_s, true);
    const QString clean = createApp(m_folder, u"Clean"_s);
    leaveRetiredFolder(plain);
    leaveRetiredFolder(withExtension);
    // A second folder carrying the identifier goes with the first rebuild.
    leaveRetiredFolder(withExtension, RetiredID + u"_1"_s);
    // A file of that name is no folder of the extension.
    TestEnvironment::writeFile(clean + u"/Contents/Resources/"_s + RetiredID, "file");

    VKAppDelegate delegate;
    LogCapture log;
    QStringList rebuilt = runPass(delegate); // in registry order, which follows the appIDs
    // The appIDs decide the order of the pass, so the names are sorted before they are compared.
    rebuilt.sort();
    EXPECT_EQ(rebuilt, (QStringList{u"Allowed.app"_s, u"Plain.app"_s}));
    for (const QString& bundle : {plain, withExtension}) {
        EXPECT_FALSE(QFileInfo::exists(retiredFolder(bundle))) << bundle.toStdString();
        EXPECT_FALSE(QFileInfo::exists(retiredFolder(bundle, RetiredID + u"_1"_s))) << bundle.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(withExtension + u"/Contents/Resources/Tessavine_Extension"_s))
        << "the app keeps its current extension";
    EXPECT_TRUE(QFileInfo(clean + u"/Contents/Resources/"_s + RetiredID).isFile());
    EXPECT_TRUE(log.contains(u"Nestlet.app"_s)) << "each folder is named in the log";

    // A new delegate works on the same records and bundles. The list stays empty because the
    // folders are gone from disk, not because a delegate remembers its work.
    VKAppDelegate nextLaunch;
    EXPECT_EQ(runPass(nextLaunch), QStringList());
}

// Four records lead to a single call of the rebuilder: the second record of Mail, the bundle
// without a name and the missing bundle must all drop out.
TEST_F(MigrationPassTest, EachBundleIsLookedAtOnceAndOnlyWithItsAppName)
{
    const QString bundle = createApp(m_folder, u"Mail"_s);
    leaveRetiredFolder(bundle);
    // A second record of the same bundle, and records of what is not there or not an app.
    VKAppTracker::writeRecordQuietly(VKAppTracker::uuid(), bundle);
    const QString nameless = m_folder + u"/Nameless.app"_s;
    // The retired folder is present here too, so the missing app name alone keeps this bundle out
    // of the pass.
    leaveRetiredFolder(nameless);
    Plist::writeXml(nameless + u"/Contents/Info.plist"_s,
                    QVariantMap{{u"CFBundleIdentifier"_s, u"com.Quenzel.TessavineNameless"_s}});
    VKAppTracker::writeRecordQuietly(VKAppTracker::uuid(), nameless);
    VKAppTracker::writeRecordQuietly(VKAppTracker::uuid(), m_folder + u"/Gone.app"_s);
    // Mail twice, Nameless and Gone. Without this check a record that was never written would make
    // the test pass for the wrong reason.
    ASSERT_EQ(VKAppTracker::getTracker().size(), 4);

    QStringList looked;
    VKAppDelegate delegate;
    delegate.setAppRebuilder([&looked](const QString& path) {
        looked << QFileInfo(path).fileName();
        // Reports failure and leaves the folder in place, so Mail still qualifies when its second
        // record comes up. A second entry in the list would show that it was tried again.
        return false;
    });
    delegate.updateTessavineExtensionPath();
    EXPECT_EQ(looked, QStringList{u"Mail.app"_s}) << "a failed rebuild is not tried again in the pass";
    EXPECT_TRUE(QFileInfo::exists(retiredFolder(nameless)));
}

TEST_F(MigrationPassTest, AnIdentifierThatIsNoExtensionIdentifierTurnsThePassAndTheRemovalOff)
{
    const QString bundle = createApp(m_folder, u"Mail"_s, true);
    // Matched by an empty or short identifier, were it used.
    const QString bystander = u"abcKeep"_s;
    leaveRetiredFolder(bundle, bystander);
    // Each entry breaks the shape in one way: empty, 3 letters, upper case, a final q outside a to
    // p, and 33 letters.
    const QStringList unusable{QString(), u"abc"_s, u"ABCDEFGHIJKLMNOPABCDEFGHIJKLMNOP"_s,
                               u"abcdefghijklmnopabcdefghijklmnoq"_s, RetiredID + u"a"_s};
    for (const QString& identifier : unusable) {
        SCOPED_TRACE(identifier.toStdString());
        RetiredExtension::setIdentifierForTesting(identifier);
        LogCapture log;
        VKAppDelegate delegate;
        EXPECT_EQ(runPass(delegate), QStringList());
        // The capture is new in each round, so the count of one belongs to this pass alone.
        EXPECT_EQ(log.systemLines().filter(u"Retired extension pass skipped"_s).size(), 1);
        // The skipped pass rebuilds nothing, so the update is called directly to test the removal
        // inside it. It has to succeed, or the surviving folder would prove nothing.
        ASSERT_TRUE(VKUpdaterHelper::updateApp(bundle));
        EXPECT_TRUE(QFileInfo::exists(retiredFolder(bundle, bystander)));
    }
}

} // namespace
