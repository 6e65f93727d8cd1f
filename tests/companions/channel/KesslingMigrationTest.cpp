/*
 * Checks the one-time copying of old message files from an application group's container into the
 * shared message folder, judged by what is left on disk. A MigrationCase describes the files and
 * markers present beforehand; the single parameterised test writes them with chosen modification
 * times, creates a KesslingFileTransiting, asks for its directory and compares the markers and
 * remaining files with the case. The outcome depends on file times and markers, so all of them
 * must be written before the transport is created.
 */
#include "TestEnvironment.h"

#include "companions/channel/HelperQuitMessage.h"
#include "companions/channel/KesslingFileTransiting.h"

#include "platform/core/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString Group = HelperQuitMessage::GroupIdentifier;
const QString Completed = u".migration_completed"_s;
const QString Failed = u".migration_failed"_s;

struct FileSpec
{
    QString name;
    QByteArray content;
    qint64 ageMs = 0; // how long before the test's reference time it was last changed
};

// The defaults stand for an existing container without files, no markers and nothing expected, so
// a case names just what differs. An absent expectedReport is a check too: no completed marker may
// exist then. Old files need a group that has a container, since their path is built from it.
struct MigrationCase
{
    const char* what;
    QString group = Group;
    bool containerExists = true;
    std::vector<FileSpec> oldFiles = {};
    std::vector<FileSpec> newFiles = {};
    std::optional<qint64> failedMarkerAgeSeconds = {};
    std::optional<QString> expectedReport = {}; // the completed marker, its date replaced by <date>
    bool expectFailedMarker = false;
    QMap<QString, QByteArray> expectedFiles = {}; // every other entry of the message folder
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const MigrationCase& c, std::ostream* out)
{
    *out << c.what;
}

void writeDated(const QString& path, const QByteArray& content, const QDateTime& modified)
{
    // Writing stamps the file with the current time, so the wanted time has to be set afterwards,
    // on an open file.
    TestEnvironment::writeFile(path, content);
    QFile file(path);
    // A failed ASSERT leaves only this helper; the calling test records the failure and goes on.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

QString withoutDate(QString report)
{
    // The time of the pass cannot be known beforehand, so it is replaced by a fixed word. The
    // pattern is anchored at the start and demands the offset +0000; a report without such a line,
    // like "No archive files found", comes back unchanged.
    static const QRegularExpression date(u"^Migration completed on [0-9-]+ [0-9:]+ \\+0000\\n"_s);
    return report.replace(date, u"Migration completed on <date>\n"_s);
}

QString report(qint64 migrated, qint64 skipped, const QStringList& details)
{
    // The details go in last, so a percent sign and digit in a file name would not be taken for a
    // placeholder.
    return u"Migration completed on <date>\nMigrated: %1 files\nSkipped: %2 files\nDetails:\n%3"_s
        .arg(migrated)
        .arg(skipped)
        .arg(details.join(QLatin1Char('\n')));
}

class KesslingMigrationTest : public ::testing::TestWithParam<MigrationCase>
{
protected:
    // A completed marker left by one case would stop the pass of the next, hence a fresh start for
    // each.
    void SetUp() override { TestEnvironment::resetHome(); }
};

TEST_P(KesslingMigrationTest, CopiesOldMessagesOnceAndRecordsTheOutcome)
{
    const MigrationCase& c = GetParam();
    // One common moment for old and new files makes their age differences exact, however long the
    // writing takes.
    const QDateTime reference = QDateTime::currentDateTime().addSecs(-3600);
    const QString folder = KesslingFileTransiting::sharedMessagesFolder();
    const QString container = Paths::applicationGroupContainer(c.group).value_or(QString());
    // An empty path means the group cannot have a container, so there is nothing to create.
    if (c.containerExists && !container.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(container));
    }
    for (const FileSpec& f : c.oldFiles)
        writeDated(container + QLatin1Char('/') + f.name, f.content, reference.addMSecs(-f.ageMs));
    for (const FileSpec& f : c.newFiles)
        writeDated(folder + QLatin1Char('/') + f.name, f.content, reference.addMSecs(-f.ageMs));
    // This age counts from now, not from the reference. 86000 s is 400 s short of a day; counted
    // from the reference an hour ago it would be 89600 s, beyond the 86400 s of a day, and the
    // case would test the opposite.
    if (c.failedMarkerAgeSeconds)
        writeDated(folder + QLatin1Char('/') + Failed, "Migration failed on then: why",
                   QDateTime::currentDateTime().addSecs(-*c.failedMarkerAgeSeconds));

    KesslingFileTransiting transport(c.group, QString());
    EXPECT_EQ(transport.messagePassingDirectoryPath(), folder);

    const QString completedPath = folder + QLatin1Char('/') + Completed;
    if (c.expectedReport) {
        EXPECT_EQ(withoutDate(QString::fromUtf8(TestEnvironment::readFile(completedPath))),
                  *c.expectedReport);
    } else {
        EXPECT_FALSE(QFile::exists(completedPath));
    }
    EXPECT_EQ(QFile::exists(folder + QLatin1Char('/') + Failed), c.expectFailedMarker);

    QMap<QString, QByteArray> files;
    // Hidden entries are listed so that a stray dot file left by the pass is noticed as well.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (name != Completed && name != Failed)
            files.insert(name, TestEnvironment::readFile(folder + QLatin1Char('/') + name));
    }
    // Comparing whole maps catches a file too many, one missing and changed content alike.
    EXPECT_EQ(files, c.expectedFiles);

    // Once recorded, the outcome stands: later resolutions copy nothing more.
    if (c.expectedReport) {
        writeDated(container + u"/late.archive"_s, "late", reference);
        transport.messagePassingDirectoryPath();
        EXPECT_FALSE(QFile::exists(folder + u"/late.archive"_s));
    }
}

const QString NewFile = u"a.archive"_s;
const QString Other = u"b.archive"_s;

// Ages count backwards, so the larger ageMs is the older file. With the source at 0, a destination
// aged 900 is only 0.9 s older and is kept, while one aged 2000 is 2 s older and is replaced. Kept
// files count as skipped; a failed copy counts as neither, hence report(0, 0). Test names come
// from the index, because a test name may not hold the spaces of the descriptions, so a case
// inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, KesslingMigrationTest,
    ::testing::Values(
        MigrationCase{
            .what = "a new file is copied, a destination within 1.0 s is kept",
            .oldFiles = {{NewFile, "old a"}, {Other, "old b"}, {u"notes.txt"_s, "n"}},
            .newFiles = {{Other, "new b", 900}},
            .expectedReport = report(1, 1, {u"a.archive: copied_new"_s, u"b.archive: kept_newer"_s}),
            .expectedFiles = {{NewFile, "old a"}, {Other, "new b"}}},
        MigrationCase{.what = "a newer destination is kept",
                      .oldFiles = {{NewFile, "old a", 5000}},
                      .newFiles = {{NewFile, "new a"}},
                      .expectedReport = report(0, 1, {u"a.archive: kept_newer"_s}),
                      .expectedFiles = {{NewFile, "new a"}}},
        MigrationCase{
            .what = "a source newer by more than 1.0 s replaces the destination, which is kept as a backup",
            .oldFiles = {{NewFile, "old a"}},
            .newFiles = {{NewFile, "new a", 2000}},
            .expectedReport = report(1, 0, {u"a.archive: replaced_with_backup"_s}),
            .expectedFiles = {{NewFile, "old a"}, {u"a.archive.backup"_s, "new a"}}},
        MigrationCase{.what = "an existing backup is not replaced and the copy fails",
                      .oldFiles = {{NewFile, "old a"}},
                      .newFiles = {{NewFile, "new a", 2000}, {u"a.archive.backup"_s, "older backup"}},
                      .expectedReport = report(0, 0, {u"a.archive: failed - Destination file exists"_s}),
                      .expectedFiles = {{NewFile, "new a"}, {u"a.archive.backup"_s, "older backup"}}},
        MigrationCase{.what = "no container folder",
                      .containerExists = false,
                      .expectedReport = u"No old data to migrate"_s},
        MigrationCase{.what = "a container without archives",
                      .oldFiles = {{u"a.archive.txt"_s, "x"}},
                      .expectedReport = u"No archive files found"_s},
        MigrationCase{.what = "a group that cannot have a container",
                      .group = u"bad/group"_s,
                      .expectedReport = u"No App Group available"_s},
        MigrationCase{.what = "the channel's own group never migrates",
                      .group = u"tessavineHelper.kessling"_s,
                      .oldFiles = {{NewFile, "old a"}}},
        MigrationCase{.what = "no group never migrates", .group = QString()},
        MigrationCase{.what = "a failed marker younger than a day prevents the pass",
                      .oldFiles = {{NewFile, "old a"}},
                      .failedMarkerAgeSeconds = 86000,
                      .expectFailedMarker = true},
        MigrationCase{.what = "a failed marker older than a day is removed and the pass runs",
                      .oldFiles = {{NewFile, "old a"}},
                      .failedMarkerAgeSeconds = 90000,
                      .expectedReport = report(1, 0, {u"a.archive: copied_new"_s}),
                      .expectedFiles = {{NewFile, "old a"}}},
        MigrationCase{.what = "a completed marker stops every pass",
                      .oldFiles = {{NewFile, "old a"}},
                      .newFiles = {{Completed, "No old data to migrate"}},
                      .expectedReport = u"No old data to migrate"_s}),
    [](const ::testing::TestParamInfo<MigrationCase>& info) { return "Case" + std::to_string(info.index); });

} // namespace
