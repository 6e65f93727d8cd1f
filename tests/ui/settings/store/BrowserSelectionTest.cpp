// What a chosen browser stands for: a bundle-shaped folder's executable, or a plain
// executable presented as a bundle-shaped folder of the kind; anything else is refused.

#include "TestEnvironment.h"

#include "ui/settings/store/BrowserSelection.h"

#include "engine/BrowserKind.h"
#include "platform/core/Plist.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Answers like a browser asked for its version. The number in the output has to match the one the
// last test expects in the presented bundle's Info.plist.
const QByteArray Script = "#!/bin/sh\necho 'Opera 120.0.5543.93'\n";

// A bundle-shaped folder whose executable may be named unlike the folder.
QString makeBundle(const QString& folder, const QString& executable, const QVariant& declared = {})
{
    QDir().mkpath(folder + u"/Contents/MacOS"_s);
    // With an empty name only the folders are made, which gives a folder with no program in it.
    if (!executable.isEmpty())
        TestEnvironment::writeExecutable(folder + u"/Contents/MacOS/"_s + executable, Script);
    // An invalid variant means no Info.plist at all. Other values are written with their type, so
    // the number 7 stays a number and tests a declared name that is not text.
    if (declared.isValid())
        Plist::writeXml(folder + u"/Contents/Info.plist"_s, QVariantMap{{u"CFBundleExecutable"_s, declared}});
    return folder;
}

struct SelectionCase
{
    const char* name;
    std::function<QString(const QString& home)> prepare; // gives the chosen path
    QString expected;                                    // relative to home; empty: refused
};

TEST(BrowserSelectionTest, TakesABundlesExecutableAndRefusesWhatIsNoBrowser)
{
    // Without a usable declared name, the executable is looked up under the bundle's own name:
    // Opera.app needs Contents/MacOS/Opera. That is why a bundle holding only "other" is refused.
    const SelectionCase cases[] = {
        // A made app's engine builder starts Contents/MacOS/Opera of the bundle, so one whose
        // program is named otherwise is presented as a bundle of the kind.
        {"bundle naming its executable",
         [](const QString& home) {
             return makeBundle(home + u"/Apps/Opera.app"_s, u"launcher"_s, u"launcher"_s);
         },
         u"/.local/share/Tessavine/ConfiguredBrowsers/Opera.app/Contents/MacOS/Opera"_s},
        {"bundle without Info.plist: its own name",
         [](const QString& home) { return makeBundle(home + u"/Apps/Opera.app"_s, u"Opera"_s); },
         u"/Apps/Opera.app/Contents/MacOS/Opera"_s},
        {"a declared name with a slash is not followed",
         [](const QString& home) {
             // Followed from Contents/MacOS, this name would lead to Opera.app/x, outside the
             // folder for programs. The expected result is the bundle's own Opera, as if nothing
             // were declared.
             return makeBundle(home + u"/Apps/Opera.app"_s, u"Opera"_s, u"../../x"_s);
         },
         u"/Apps/Opera.app/Contents/MacOS/Opera"_s},
        {"a declared name that is not text",
         [](const QString& home) { return makeBundle(home + u"/Apps/Opera.app"_s, u"Opera"_s, 7); },
         u"/Apps/Opera.app/Contents/MacOS/Opera"_s},
        {"bundle without its executable",
         [](const QString& home) { return makeBundle(home + u"/Apps/Opera.app"_s, u"other"_s); },
         {}},
        {"any other folder", [](const QString& home) { return makeBundle(home + u"/Documents"_s, {}); }, {}},
        {"a file that is not executable",
         [](const QString& home) -> QString {
             TestEnvironment::writeFile(home + u"/opera.txt"_s, "text");
             return home + u"/opera.txt"_s;
         },
         {}},
        {"nothing there", [](const QString& home) -> QString { return home + u"/missing"_s; }, {}},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases use the same Apps/Opera.app. An Opera program left over from one would let
        // the case without its executable succeed.
        TestEnvironment::resetHome();
        const QString home = TestEnvironment::home();
        const QString chosen = c.prepare(home);
        QString reason;

        const std::optional<QString> executable =
            BrowserSelection::executableFor(BrowserType::opera, chosen, &reason);

        if (c.expected.isEmpty()) {
            EXPECT_FALSE(executable.has_value());
            // The reason has to name the path the user chose, so that the message shown for it can
            // be understood.
            EXPECT_TRUE(reason.contains(chosen)) << reason.toStdString();
        } else {
            // Ends the test here if there is no value, because the next line reads it.
            ASSERT_TRUE(executable.has_value()) << reason.toStdString();
            EXPECT_EQ(*executable, home + c.expected);
        }
    }
}

TEST(BrowserSelectionTest, PresentsAnExecutableAsABundleApartFromTheInstalledBrowsers)
{
    TestEnvironment::resetHome();
    const QString binary = TestEnvironment::home() + u"/opt/opera/opera"_s;
    TestEnvironment::writeExecutable(binary, Script);

    const std::optional<QString> executable = BrowserSelection::executableFor(BrowserType::opera, binary);

    ASSERT_TRUE(executable.has_value());
    const QString bundle = BrowserSelection::configuredBrowsersFolder() + u"/Opera.app"_s;
    EXPECT_EQ(*executable, bundle + u"/Contents/MacOS/Opera"_s);
    // The program is linked, not copied, so the presented bundle works only while the chosen
    // executable stays in place.
    EXPECT_EQ(QFileInfo(*executable).symLinkTarget(), binary);
    EXPECT_EQ(
        Plist::readDictionary(bundle + u"/Contents/Info.plist"_s).value(u"CFBundleShortVersionString"_s),
        QVariant(u"120.0.5543.93"_s));
    // The slash keeps a sibling whose name merely begins alike from counting as inside: "A/BC"
    // starts with "A/B" but not with "A/B/". Equal paths pass this check, so they are ruled out
    // separately below.
    EXPECT_FALSE(
        BrowserSelection::configuredBrowsersFolder().startsWith(BrowserKinds::browsersFolder() + u"/"_s));
    EXPECT_NE(BrowserSelection::configuredBrowsersFolder(), BrowserKinds::browsersFolder());
}

} // namespace
