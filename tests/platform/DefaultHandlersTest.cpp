#include "ScopedVariable.h"
#include "TestEnvironment.h"

#include "platform/core/DefaultHandlers.h"
#include "platform/core/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString Entry = u"tessavine-0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9.desktop"_s;

// A list of the user's as a desktop's settings and the user's own hand leave it (not all of it
// UTF-8): the entry alone, first and last of several, spaced, in a comment and in the groups
// that are no defaults.
const QByteArray ChosenByHand =
    "# chosen by hand, in Latin-1: caf\xe9\n"
    "[Default Applications]\n"
    "text/html=tessavine-0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9.desktop\n"
    "x-scheme-handler/http = tessavine-0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9.desktop;\n"
    "x-scheme-handler/https=tessavine-0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9.desktop;"
    "other.desktop;\n"
    "x-scheme-handler/about=other.desktop;tessavine-0A1B2C3D-4E5F-6071-8293-"
    "A4B5C6D7E8F9.desktop\n"
    "x-scheme-handler/unknown=tessavine-0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9.desktop\n"
    "application/pdf=viewer.desktop\n"
    "#text/xml=tessavine-0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9.desktop\n"
    "\n"
    "[Added Associations]\n"
    "text/html=tessavine-0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9.desktop;other.desktop;\n"
    "\n"
    "[Removed Associations]\n"
    "image/png=tessavine-0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9.desktop;\n";

const QByteArray OneLine = "[Default Applications]\n"
                           "text/html=tessavine-0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9.desktop\n";

// The defaults a registration wrote down, one of them this very entry (kept while it was the
// default no one had chosen).
const QByteArray Kept = "[Default Applications]\n"
                        "image/png=tessavine-0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9.desktop\n"
                        "text/html=kept.desktop\n"
                        "x-scheme-handler/http=kept.desktop\n";

std::string text(const QString& path)
{
    return TestEnvironment::readFile(path).toStdString();
}

// When an entry goes, no default of the user's names it in any list of theirs, whichever
// desktop reads it: a line that named it alone gets the kept default back, or goes; every other
// line, comment and group stays to the byte, and so does a file that is no list.
TEST(DefaultHandlersTest, AReleasedEntryLeavesEveryListOfTheUsersAndNothingElse)
{
    const ScopedVariable desktop("XDG_CURRENT_DESKTOP", QByteArray("X-Generic"));
    const QString config = Paths::preferences();
    const QString linkedList = TestEnvironment::home() + u"/dotfiles/generic.list"_s;
    TestEnvironment::writeFile(DefaultHandlers::keptDefaultsPath(), Kept);
    TestEnvironment::writeFile(config + u"/mimeapps.list"_s, ChosenByHand);
    // Another desktop's list, the deprecated place, and a list kept elsewhere and linked.
    const QStringList oneLineLists{config + u"/kde-mimeapps.list"_s,
                                   Paths::applicationSupport() + u"/applications/mimeapps.list"_s,
                                   linkedList};
    for (const QString& path : oneLineLists)
        TestEnvironment::writeFile(path, OneLine);
    ASSERT_TRUE(QFile::link(linkedList, config + u"/x-generic-mimeapps.list"_s));
    TestEnvironment::writeFile(config + u"/mimeapps.list.bak"_s, OneLine);

    DefaultHandlers::release(Entry);

    EXPECT_EQ(text(config + u"/mimeapps.list"_s),
              "# chosen by hand, in Latin-1: caf\xe9\n"
              "[Default Applications]\n"
              "text/html=kept.desktop\n"
              "x-scheme-handler/http=kept.desktop;\n"
              "x-scheme-handler/https=other.desktop;\n"
              "x-scheme-handler/about=other.desktop\n"
              "application/pdf=viewer.desktop\n"
              "#text/xml=tessavine-0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9.desktop\n"
              "\n"
              "[Added Associations]\n"
              "text/html=tessavine-0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9.desktop;"
              "other.desktop;\n"
              "\n"
              "[Removed Associations]\n"
              "image/png=tessavine-0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9.desktop;\n");
    for (const QString& path : oneLineLists)
        EXPECT_EQ(text(path), "[Default Applications]\ntext/html=kept.desktop\n") << path.toStdString();
    EXPECT_EQ(QFileInfo(config + u"/x-generic-mimeapps.list"_s).symLinkTarget().toStdString(),
              linkedList.toStdString());
    EXPECT_EQ(text(config + u"/mimeapps.list.bak"_s), OneLine.toStdString());
    EXPECT_EQ(text(DefaultHandlers::keptDefaultsPath()),
              "[Default Applications]\ntext/html=kept.desktop\nx-scheme-handler/http=kept.desktop\n");
}

} // namespace
