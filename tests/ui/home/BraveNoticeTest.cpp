// The Brave compatibility notice: which versions need it, where Brave is found, the check
// made once, the sheet's texts and its way to Brave's update page.

#include "TestEnvironment.h"

#include "ui/home/BraveCompatibility.h"
#include "ui/home/BraveNoticeSheet.h"

#include "engine/BrowserKind.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/UserDefaults.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks which version strings call for the notice, where the installed bundle is looked up, that
// the answer is computed once and kept, and what the sheet says and starts. A parameterised test
// covers the versions as plain strings; the fixture below it covers the rest by writing small
// bundles under a reset home folder. The kept answer is shared by the whole process, so the
// fixture drops it before and after each test. Tests that depend on a bundle or setting must
// therefore put it in place before the first question is asked.
struct VersionCase
{
    const char* version;
    bool needsUpdate;
};

class BraveVersionTest : public ::testing::TestWithParam<VersionCase>
{
};

// Runs once per table entry. The raw string is streamed into the failure message because the
// parameter alone would not show which version broke.
TEST_P(BraveVersionTest, OnlyBrave192To19470NeedsTheNotice)
{
    EXPECT_EQ(BraveCompatibility::versionNeedsUpdate(QString::fromLatin1(GetParam().version)),
              GetParam().needsUpdate)
        << GetParam().version;
}

INSTANTIATE_TEST_SUITE_P(Versions, BraveVersionTest,
                         ::testing::Values(VersionCase{"140.1.92.0", true}, VersionCase{"140.1.94.70", true},
                                           VersionCase{"140.1.93.5", true}, VersionCase{"140.1.94.71", false},
                                           VersionCase{"140.1.95.0", false},
                                           VersionCase{"140.1.91.999", false},
                                           VersionCase{"140.2.93.0", false}, VersionCase{"1.93.5", false},
                                           VersionCase{"140..1.93.5", true},
                                           VersionCase{"140.1.93.5b", false},
                                           VersionCase{"140.+1.93.0", true}, VersionCase{"", false},
                                           VersionCase{"140.1.92.-1", false}));

class BraveNoticeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The home folder is emptied of earlier bundles and settings before the answer is dropped,
        // so the next question is worked out from this test's files alone.
        TestEnvironment::resetHome();
        BraveCompatibility::forgetAnswer();
    }
    // A forced or outdated answer from one test would otherwise be handed to whichever test runs
    // next in the same process.
    void TearDown() override { BraveCompatibility::forgetAnswer(); }

    // A bundle-shaped Brave with the identifier and version given, and a program inside.
    static QString writeBrave(const QString& bundle, const QString& identifier, const QString& version)
    {
        // Writing to the same path again replaces the property list, which is how the tests below
        // change the version or identifier of a bundle already in place.
        TestEnvironment::writeFile(bundle + u"/Contents/Info.plist"_s,
                                   Plist::toXml(QVariantMap{{u"CFBundleIdentifier"_s, identifier},
                                                            {u"CFBundleShortVersionString"_s, version},
                                                            {u"CFBundleExecutable"_s, u"Brave Browser"_s}}));
        // The file name has to equal CFBundleExecutable above, since the tests build the program's
        // path from it.
        TestEnvironment::writeExecutable(bundle + u"/Contents/MacOS/Brave Browser"_s, "#!/bin/sh\n");
        return bundle;
    }
};

TEST_F(BraveNoticeTest, BraveIsFoundThroughItsSettingElseItsPresentedFolder)
{
    // The value of bundleFolder() is used as the bundle itself, not as its parent: writeBrave
    // appends /Contents directly to it.
    const BrowserKindInfo& brave = BrowserKinds::forKind(ApplicationTypeBrave);
    EXPECT_TRUE(BraveCompatibility::braveBundleLocation().isEmpty());

    writeBrave(brave.bundleFolder(), u"com.brave.Browser"_s, u"140.1.93.0"_s);
    EXPECT_EQ(BraveCompatibility::braveBundleLocation(), brave.bundleFolder());

    const QString custom =
        writeBrave(TestEnvironment::home() + u"/Mine/Brave.app"_s, u"com.brave.Browser"_s, u"140.1.95.0"_s);
    // The setting holds the path of the program, while the expected answer is the bundle around
    // it, three levels up: Mine/Brave.app/Contents/MacOS/Brave Browser gives Mine/Brave.app. The
    // bundle in the presented folder still exists here, so this also proves that the setting goes
    // first.
    UserDefaults::standard().setString(brave.pathSetting, custom + u"/Contents/MacOS/Brave Browser"_s);
    EXPECT_EQ(BraveCompatibility::braveBundleLocation(), custom);

    // A bundle of another identifier is not Brave, wherever it lies.
    writeBrave(custom, u"org.chromium.Chromium"_s, u"140.1.93.0"_s);
    // Both places now carry a foreign identifier. Leaving either one as com.brave.Browser would
    // not show that the identifier is checked on both routes.
    writeBrave(brave.bundleFolder(), u"com.example.Other"_s, u"140.1.93.0"_s);
    EXPECT_TRUE(BraveCompatibility::braveBundleLocation().isEmpty());
}

TEST_F(BraveNoticeTest, TheCheckIsWorkedOutOnce)
{
    writeBrave(BrowserKinds::forKind(ApplicationTypeBrave).bundleFolder(), u"com.brave.Browser"_s,
               u"140.1.93.0"_s);
    // The counter is compared as a difference, so the test does not depend on how many
    // computations earlier tests caused.
    const int before = BraveCompatibility::computationCount();
    EXPECT_TRUE(BraveCompatibility::braveNeedsUpdate());
    // An update of Brave shows at the next launch only.
    writeBrave(BrowserKinds::forKind(ApplicationTypeBrave).bundleFolder(), u"com.brave.Browser"_s,
               u"140.1.95.0"_s);
    EXPECT_TRUE(BraveCompatibility::braveNeedsUpdate());
    EXPECT_EQ(BraveCompatibility::computationCount(), before + 1);
}

TEST_F(BraveNoticeTest, ForcedWithoutBraveTheNoticeShowsAndUpdateDoesNothing)
{
    // The setting has to be written before the first question, because the answer is kept from
    // then on. With no bundle written, only this setting can make it true.
    UserDefaults::standard().setBool(u"ForceBraveNotice"_s, true);
    EXPECT_TRUE(BraveCompatibility::braveNeedsUpdate());
    // The recorder has to exist before the click so that a launch, if there were one, would be
    // noted.
    ToolRecorder tools;
    BraveNoticeSheet sheet({});
    sheet.updateButton()->click();
    EXPECT_TRUE(tools.calls().empty());
}

TEST_F(BraveNoticeTest, UpdateBraveAsksBraveForItsUpdatePage)
{
    const QString bundle = writeBrave(BrowserKinds::forKind(ApplicationTypeBrave).bundleFolder(),
                                      u"com.brave.Browser"_s, u"140.1.93.0"_s);
    ToolRecorder tools;
    // The fake is registered under the full program path, the same string that the recorded call
    // is compared with below.
    tools.fake(bundle + u"/Contents/MacOS/Brave Browser"_s, ToolResult{true, 0, {}, {}});
    int dismissed = 0;
    BraveNoticeSheet sheet([&dismissed] { ++dismissed; });
    sheet.updateButton()->click();
    // A fatal check, because taking front() of an empty list is undefined.
    ASSERT_EQ(tools.calls().size(), 1u);
    const ToolRunner::Call call = tools.calls().front();
    EXPECT_EQ(call.program, bundle + u"/Contents/MacOS/Brave Browser"_s);
    EXPECT_EQ(call.arguments, QStringList{u"brave://settings/help"_s});
    EXPECT_TRUE(call.detached);
    // Asking for the update page leaves the sheet open; only the close button runs the callback.
    EXPECT_EQ(dismissed, 0);

    // Being the default button, Close is what the Return key presses in a dialog, so Return does
    // not start the browser.
    EXPECT_TRUE(sheet.closeButton()->isDefault());
    sheet.closeButton()->click();
    EXPECT_EQ(dismissed, 1);
}

TEST_F(BraveNoticeTest, TheSheetSaysWhatItMustByteForByte)
{
    EXPECT_EQ(BraveNoticeSheet::title().toUtf8(), QByteArray("Update Brave to clear the yellow message"));
    // Comparing UTF-8 bytes makes the dash and the curly quotes count exactly. They are written as
    // escapes so that the expectation does not depend on the encoding of the source file.
    EXPECT_EQ(BraveNoticeSheet::explanation().toUtf8(),
              QByteArray(
                  "Brave 1.92 shipped with a bug that made every Brave-based app crash the moment it opened. "
                  "Tessavine works around it on affected versions of Brave, so your apps open normally "
                  "\xE2\x80\x94 but the workaround makes Brave show a yellow \xE2\x80\x9Cunsupported "
                  "command-line flag\xE2\x80\x9D message at the top of each app window. It\xE2\x80\x99s "
                  "harmless; just dismiss it."));
    EXPECT_EQ(
        BraveNoticeSheet::fixedVersionText().toUtf8(),
        QByteArray("Brave fixed the bug in version 1.94.71, and your copy is older. Update Brave (Brave menu "
                   "\xE2\x86\x92 About Brave) and the yellow message and this notice go away the next time "
                   "your apps open."));
    EXPECT_EQ(
        BraveNoticeSheet::afterUpdateText().toUtf8(),
        QByteArray("Still seeing it after updating Brave? Run the App Updater in Tessavine so apps made "
                   "with an older Tessavine pick up the change."));
    // The texts above are static and need no sheet; the button labels and the width can be read
    // only from an instance, which need not be shown.
    BraveNoticeSheet sheet({});
    EXPECT_EQ(sheet.updateButton()->text().toUtf8(), QByteArray("Update Brave\xE2\x80\xA6"));
    EXPECT_EQ(sheet.closeButton()->text(), u"Close"_s);
    EXPECT_EQ(sheet.width(), 470);
}

} // namespace
