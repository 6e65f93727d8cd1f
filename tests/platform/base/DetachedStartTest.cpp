// Programs started detached by the launcher's tools: in their own session, on null streams,
// and a start that fails is reported as failed.

#include "TestEnvironment.h"

#include "platform/base/DetachedStart.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

TEST(DetachedStartTest, RunsInItsOwnSessionWithoutOurStreams)
{
    TestEnvironment::resetHome();
    const QString record = TestEnvironment::home() + u"/record"_s;
    const QString program = TestEnvironment::home() + u"/bin/record"_s;
    // Its arguments, its session and where its standard input and error lead.
    TestEnvironment::writeExecutable(program, "#!/bin/sh\n"
                                              "{ printf '%s\\n' \"$0\" \"$@\"; cut -d' ' -f6 /proc/$$/stat;\n"
                                              "  readlink /proc/$$/fd/0 /proc/$$/fd/2; } > \"$1.tmp\"\n"
                                              "mv \"$1.tmp\" \"$1\"\n");
    // The script takes $1 as the file to write, and "two words" shows that a blank inside an
    // argument does not split it.
    ASSERT_TRUE(DetachedStart::start(program.toStdString(), {record.toStdString(), "two words"}));
    // The script fills a temporary file and renames it at the end, so once record exists it is
    // complete and can be read at once.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return QFileInfo::exists(record); }));
    const QStringList lines = QString::fromUtf8(TestEnvironment::readFile(record)).split(u'\n');
    // Six lines come from the script: $0, its two arguments, field 6 of its stat entry, which is
    // the session, and the targets of descriptors 0 and 2. The final newline adds an empty
    // seventh.
    ASSERT_GE(lines.size(), 6) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines.mid(0, 3), QStringList({program, record, u"two words"_s}));
    EXPECT_NE(lines.at(3), QString::number(::getsid(0)));
    EXPECT_EQ(lines.at(4), u"/dev/null"_s);
    EXPECT_EQ(lines.at(5), u"/dev/null"_s);
}

TEST(DetachedStartTest, AProgramThatCannotStartIsAFailure)
{
    TestEnvironment::resetHome();
    const QString plain = TestEnvironment::home() + u"/plain"_s;
    TestEnvironment::writeFile(plain, "not a program");
    const std::pair<QString, int> cases[] = {
        {TestEnvironment::home() + u"/missing"_s, ENOENT},
        {plain, EACCES},
    };
    for (const auto& [program, code] : cases) {
        // Cleared for each case, so a code left by the one before cannot pass as this one's. The
        // plain file exists but has no execute permission, hence EACCES.
        errno = 0;
        EXPECT_FALSE(DetachedStart::start(program.toStdString(), {})) << program.toStdString();
        EXPECT_EQ(errno, code) << program.toStdString();
    }
}

} // namespace
