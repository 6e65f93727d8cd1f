/*
 * Exercises the message channel end to end: a message is stored as a file in the shared folder, a
 * notification wakes the listeners, and each listener reads the file when it handles the
 * notification. One test uses a real second process; the others stay in this process and run the
 * event loop until delivery. Further tests write message files directly to see which contents are
 * refused, and check how long registrations, queued calls and stored files live. The fixture
 * empties the message and notification state first, since several tests compare whole folder
 * listings.
 */
#include "ChildPeak.h"
#include "HostilePlists.h"
#include "TestEnvironment.h"

#include "companions/channel/HelperQuitMessage.h"
#include "companions/channel/Kessling.h"

#include "platform/core/KeyedArchive.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/SystemNotificationCenter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString Group = HelperQuitMessage::GroupIdentifier;
const QString Identifier = HelperQuitMessage::Identifier;
using TestEnvironment::PatienceMs;

// Hidden and system entries are included and the order is by name, so tests can compare exact
// listings. A folder that does not exist gives an empty list, the same as an empty folder.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The listener program in a process of its own, as the host runs beside the helper.
class ListenerProcess
{
public:
    explicit ListenerProcess(const QString& identifier = Identifier)
    {
        // The start is not waited for; a program that fails to start shows up in the first
        // nextLine().
        m_process.start(QStringLiteral(TESSAVINE_KESSLING_LISTENER), {identifier});
    }
    ~ListenerProcess()
    {
        // End of input is the listener's signal to quit: its read returns 0 and it leaves its
        // event loop. Killing is left for a process that does not end in time.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(PatienceMs))
            m_process.kill();
    }
    QString nextLine()
    {
        // One deadline covers the whole loop, so output that arrives in pieces does not start the
        // waiting time anew.
        QDeadlineTimer deadline(PatienceMs);
        while (!m_process.canReadLine()) {
            // Returning a text instead of failing here lets the caller's comparison show the
            // listener's error output.
            if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime())))
                return u"(no line: %1)"_s.arg(QString::fromUtf8(m_process.readAllStandardError()));
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

private:
    QProcess m_process;
};

class KesslingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Tests such as the one for empty identifiers expect an empty notification folder, so
        // files from an earlier test must be gone.
        TestEnvironment::resetHome();
        // Keep the folder itself: this process may already watch it.
        const QString notifications = SystemNotificationCenter::folderPath();
        for (const QString& name : entries(notifications))
            QFile::remove(notifications + QLatin1Char('/') + name);
    }
    QString folder() const { return KesslingFileTransiting::sharedMessagesFolder(); }
    QString notificationFile(const QString& name) const
    {
        return SystemNotificationCenter::folderPath() + QLatin1Char('/') + name;
    }
};

TEST_F(KesslingTest, SendsToAListenerInAnotherProcessOnItsMainThread)
{
    ListenerProcess listener;
    // Sending has to wait for this line: before it the listener may not be registered yet, and a
    // notification would pass unheard.
    ASSERT_EQ(listener.nextLine(), u"ready"_s);
    Kessling sender(Group, QString());

    HelperQuitMessage::send(sender, u"/home/u/Applications/Mail.app/Contents/Resources/Mail.app"_s);
    EXPECT_EQ(
        listener.nextLine(),
        u"main=1 message=TessavineHelperQuit;/home/u/Applications/Mail.app/Contents/Resources/Mail.app"_s);

    // A listener gets what the file holds when the notification is handled; sending no
    // message writes nothing and still wakes it.
    ASSERT_TRUE(sender.messenger().writeMessageObject(u"written later"_s, Identifier));
    // Taken before the empty send, so the comparison below shows that this send left the file
    // untouched byte for byte.
    const QByteArray stored = TestEnvironment::readFile(sender.messenger().filePathForIdentifier(Identifier));
    sender.passMessageObject(std::nullopt, Identifier);
    EXPECT_EQ(listener.nextLine(), u"main=1 message=written later"_s);
    EXPECT_EQ(TestEnvironment::readFile(sender.messenger().filePathForIdentifier(Identifier)), stored);

    // Clearing removes the content but not the listener's registration: the next empty send still
    // wakes it, and it finds no message.
    sender.clearMessageContentsForIdentifier(Identifier);
    sender.passMessageObject(std::nullopt, Identifier);
    EXPECT_EQ(listener.nextLine(), u"main=1 message=(none)"_s);
}

TEST_F(KesslingTest, StoresEachMessageAsAKeyedArchiveInThePrivateSharedFolder)
{
    Kessling channel(Group, QString());
    channel.passMessageObject(u"TessavineHelperQuit;/a/b.app"_s, Identifier);

    // The path is spelled out here instead of being asked from the channel, so that a change of
    // folder or file name, which other processes would have to follow, makes the test fail.
    const QString expectedFolder =
        qEnvironmentVariable("XDG_DATA_HOME") + u"/tessavinemessaginghost/KesslingMessages"_s;
    EXPECT_EQ(folder(), expectedFolder);
    const QString file = expectedFolder + u"/from:group.Quenzel.TessavineHelper.sharedData.archive"_s;
    EXPECT_EQ(KeyedArchive::unarchivedRootString(TestEnvironment::readFile(file)),
              u"TessavineHelperQuit;/a/b.app"_s);
    // These eight characters open every binary property list; an archive written as XML would fail
    // here.
    EXPECT_TRUE(TestEnvironment::readFile(file).startsWith("bplist00"));
    EXPECT_EQ(channel.messageWithIdentifier(Identifier), u"TessavineHelperQuit;/a/b.app"_s);
    // The parent folder is checked as well as the message folder itself.
    for (const QString& path : {expectedFolder, QFileInfo(expectedFolder).path()}) {
        // The word struct is needed because the function stat hides the type of the same name.
        struct stat status
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        // The mask drops the file type bits and leaves the permissions; 0700 gives access to the
        // owner alone.
        EXPECT_EQ(status.st_mode & 0777, 0700u) << qPrintable(path);
    }
    EXPECT_TRUE(QFileInfo::exists(notificationFile(Identifier))) << "the send was posted";
    // The listing must match exactly, so a leftover temporary file would be noticed. The migration
    // marker is there because the channel's folder has been resolved, and its leading dot sorts it
    // first.
    EXPECT_EQ(entries(expectedFolder), (QStringList{u".migration_completed"_s, QFileInfo(file).fileName()}));
}

TEST_F(KesslingTest, AnEmptyIdentifierWritesAndPostsNothing)
{
    Kessling channel(Group, QString());
    // A null and an empty string are both tried, with and without a message, since both must count
    // as no identifier.
    channel.passMessageObject(u"x"_s, QString());
    channel.passMessageObject(u"x"_s, u""_s);
    channel.passMessageObject(std::nullopt, QString());

    // Only archives are looked for, because the folder may hold the migration marker.
    EXPECT_TRUE(entries(folder()).filter(u".archive"_s).isEmpty());
    EXPECT_TRUE(entries(SystemNotificationCenter::folderPath()).isEmpty());
    EXPECT_EQ(channel.messageWithIdentifier(QString()), std::nullopt);
    EXPECT_FALSE(channel.messenger().writeMessageObject(u"x"_s, QString()));
    EXPECT_TRUE(channel.messenger().filePathForIdentifier(QString()).isEmpty());
}

TEST_F(KesslingTest, AnAbsentMessagePostsWithoutWriting)
{
    Kessling channel(Group, QString());
    std::vector<KesslingMessage> received;
    channel.listenForMessageWithIdentifier(Identifier,
                                           [&](const KesslingMessage& m) { received.push_back(m); });

    channel.passMessageObject(std::nullopt, Identifier);
    // The listener is called from the event loop, not from within the send, so events have to be
    // processed before anything is received.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received.front(), std::nullopt);
    // A file here would mean that the absent message had been stored as an empty one.
    EXPECT_FALSE(QFileInfo::exists(channel.messenger().filePathForIdentifier(Identifier)));
}

TEST_F(KesslingTest, ListeningTwiceKeepsOneRegistrationAndTheLatestListener)
{
    auto& system = SystemNotificationCenter::shared();
    Kessling silent(Group, QString());
    Kessling channel(Group, QString());
    int first = 0;
    int silentCalls = 0;
    std::vector<KesslingMessage> second;
    silent.listenForMessageWithIdentifier(Identifier, [&](const KesslingMessage&) { ++silentCalls; });
    // Replaces the counting listener by an empty one. The registration stays, so this channel is
    // still notified of the message below and must cope with having nothing to call.
    silent.listenForMessageWithIdentifier(Identifier, nullptr);
    channel.listenForMessageWithIdentifier(Identifier, [&](const KesslingMessage&) { ++first; });
    channel.listenForMessageWithIdentifier(Identifier,
                                           [&](const KesslingMessage& m) { second.push_back(m); });
    // Registrations are counted per channel address and identifier, so the two channels do not add
    // up although they share an identifier.
    EXPECT_EQ(system.registrationCount(&channel, Identifier), 1);
    EXPECT_EQ(system.registrationCount(&silent, Identifier), 1) << "an empty listener keeps the registration";

    channel.passMessageObject(u"m"_s, Identifier);
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return !second.empty(); }));
    // One more round gives a duplicate delivery, or a call to a replaced listener, the chance to
    // show before the counts are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(second, std::vector<KesslingMessage>{u"m"_s});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(silentCalls, 0);

    channel.stopListeningForMessageWithIdentifier(Identifier);
    EXPECT_EQ(system.registrationCount(&channel, Identifier), 0);

    // A destroyed channel leaves no registration behind.
    const void* goneAddress = nullptr;
    {
        Kessling gone(Group, QString());
        gone.listenForMessageWithIdentifier(u"a"_s, [](const KesslingMessage&) {});
        gone.listenForMessageWithIdentifier(u"b"_s, [](const KesslingMessage&) {});
        // Kept only as a key for the counts below; it is not followed once the channel is gone.
        goneAddress = &gone;
        EXPECT_EQ(system.registrationCount(goneAddress, u"a"_s), 1);
    }
    EXPECT_EQ(system.registrationCount(goneAddress, u"a"_s), 0);
    EXPECT_EQ(system.registrationCount(goneAddress, u"b"_s), 0);
}

TEST_F(KesslingTest, ListenerCallsAreQueuedOnTheChannelAndGoWithIt)
{
    // Held by pointer so that the test can end the channel's life while a call is still queued.
    auto channel = std::make_unique<Kessling>(Group, QString());
    // What the listener's owner holds; it goes together with the channel, as the host's does.
    auto owned = std::make_unique<std::vector<KesslingMessage>>();
    // The listener holds a plain pointer on purpose: a call after the owner is gone would touch
    // freed memory, which the sanitizers can report.
    std::vector<KesslingMessage>* received = owned.get();
    int calls = 0;
    std::thread::id calledOn;
    channel->listenForMessageWithIdentifier(Identifier,
                                            [&calls, &calledOn, received](const KesslingMessage& m) {
                                                ++calls;
                                                calledOn = std::this_thread::get_id();
                                                received->push_back(m);
                                            });
    // Writes through the messenger, which posts nothing, so the deliveries below are the only
    // cause of listener calls.
    ASSERT_TRUE(channel->messenger().writeMessageObject(u"first"_s, Identifier));
    // What the machine-wide notification does on its delivery thread.
    const auto deliver = [&channel] {
        // The notification names the channel and the identifier but not the message; the text
        // received later comes from the file.
        NotificationCenter::defaultCenter().post(Kessling::NotificationName,
                                                 QVariant::fromValue<QObject*>(channel.get()),
                                                 {{u"identifier"_s, Identifier}});
    };
    // Joining first makes the next check exact: the post has finished, yet this thread has not run
    // its event loop, so a correct channel has called nothing.
    std::thread(deliver).join();
    EXPECT_EQ(calls, 0) << "never on the delivery thread";
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return calls > 0; }));
    EXPECT_EQ(*received, std::vector<KesslingMessage>{u"first"_s});
    EXPECT_EQ(calledOn, std::this_thread::get_id()) << "on the channel's thread";

    // A call still queued when the channel goes is dropped with it: its listener's owner is
    // gone too (the sanitizers report the use of what it held).
    std::thread(deliver).join();
    // No events run between the join and this line, so the second call is still waiting when its
    // channel is destroyed.
    channel.reset();
    owned.reset();
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
    // The one call is from the first delivery; a second would mean that the queued call outlived
    // its channel.
    EXPECT_EQ(calls, 1);
}

TEST_F(KesslingTest, ReadsOnlySmallArchivesOfAText)
{
    Kessling channel(Group, QString());
    const QString path = channel.messenger().filePathForIdentifier(Identifier);
    struct Case
    {
        const char* what;
        QByteArray bytes;
        KesslingMessage expected;
    };
    // 60 KiB of text is 61,440 characters, which leaves room under the cap for the archive's own
    // structure, so it must be read back whole.
    const QString nearCap(60 * 1024, QLatin1Char('a'));
    // As many characters as the cap has bytes: the text alone fills the cap and the archive around
    // it goes beyond.
    const QString overCap(KesslingFileTransiting::MaxMessageBytes, QLatin1Char('a'));
    const std::vector<Case> cases{
        {"archive near the cap", KeyedArchive::archivedDataWithRootString(nearCap), nearCap},
        {"archive over the cap", KeyedArchive::archivedDataWithRootString(overCap), std::nullopt},
        {"plain text", QByteArray("TessavineHelperQuit;/a"), std::nullopt},
        {"empty file", QByteArray(), std::nullopt},
        // Within the size cap, but trees beyond the property-list limits.
        {"shared references", HostilePlists::binarySharedReferences(64), std::nullopt},
        {"deep nesting", HostilePlists::binaryNesting(8000), std::nullopt},
        {"deep xml nesting", HostilePlists::xmlNesting(4000), std::nullopt},
    };
    for (const Case& c : cases) {
        // Written past the channel, which would only ever store proper archives. Each case
        // overwrites the file of the one before.
        TestEnvironment::writeFile(path, c.bytes);
        EXPECT_EQ(channel.messageWithIdentifier(Identifier), c.expected) << c.what;
    }
    // A file that was never written reads like a refused one: no message.
    EXPECT_EQ(channel.messageWithIdentifier(u"never-sent"_s), std::nullopt);
}

// Message files within the channel's size cap that stand for far more than any message (one
// value named from many places, many values named once) are refused in memory that follows
// the message, not the tree: the host reads every message of every app's helper. Each read
// runs in a child whose memory may not grow past a ceiling, so a reader that expands the file
// ends the child instead of the machine; the figures are printed, the time is not asserted.
TEST_F(KesslingTest, HostileMessageFilesAreRefusedInSmallMemory)
{
    using HostilePlists::Shared;
    using HostilePlists::Top;
    // The transport alone, which reads every message a channel delivers: a channel's watching
    // thread would keep the test from forking until it ends.
    KesslingFileTransiting transport(Group, QString());
    const QString path = transport.filePathForIdentifier(Identifier);
    // Expanding 2,000 references to 16 KiB each would take 32,768,000 bytes, about 31 MiB and
    // nearly four times the bound below. The last case shares a tiny value instead, so there the
    // number of entries is what costs.
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"2,000 references to 16 KiB of text",
         HostilePlists::binarySharedValue(Shared::AsciiString, 16 * 1024, 2'000, Top::Dictionary)},
        {"2,000 references to 16 KiB of UTF-16 text",
         HostilePlists::binarySharedValue(Shared::Utf16String, 16 * 1024, 2'000, Top::Dictionary)},
        {"2,000 references to 16 KiB of data",
         HostilePlists::binarySharedValue(Shared::Data, 16 * 1024, 2'000, Top::Dictionary)},
        {"60,000 references to one value",
         HostilePlists::binarySharedValue(Shared::True, 0, 60'000, Top::Dictionary)},
    };
    // The bound is what a correct reader must stay under; the far higher ceiling is only there to
    // stop a reader that runs away.
    constexpr qint64 PeakBound = 8 * 1024 * 1024;
    constexpr qint64 Ceiling = 1024 * 1024 * 1024;
    for (const auto& [label, bytes] : cases) {
        SCOPED_TRACE(label);
        // A larger file would be turned away by its size, and the case would say nothing about how
        // its content is handled.
        ASSERT_LE(bytes.size(), KesslingFileTransiting::MaxMessageBytes) << "the size cap would refuse it";
        TestEnvironment::writeFile(path, bytes);
        // The callable yields true when no message comes back, so true stands for a refusal.
        const ChildPeak::Figures figures =
            ChildPeak::measure([&] { return !transport.messageObjectForIdentifier(Identifier); }, Ceiling);
        ChildPeak::expectBounded(figures, PeakBound, label, bytes.size(), "refused in", "read as a message");
    }
}

TEST_F(KesslingTest, ClearingAllMessagesTouchesOnlyAChannelsOwnDirectory)
{
    Kessling shared(Group, QString());
    // This channel's directory lies inside the shared folder, so clearing the shared one
    // carelessly would take its messages along.
    Kessling own(Group, u"own"_s);
    shared.passMessageObject(u"kept"_s, u"a"_s);
    own.passMessageObject(u"gone"_s, u"b"_s);
    // A file in a nested folder shows that clearing goes below the top level.
    TestEnvironment::writeFile(folder() + u"/own/sub/c.archive"_s, "c");

    // Changes nothing: a channel without a directory of its own uses the folder it shares with
    // others, whose messages must stay.
    shared.clearAllMessageContents();
    EXPECT_EQ(shared.messageWithIdentifier(u"a"_s), u"kept"_s);
    EXPECT_EQ(own.messageWithIdentifier(u"b"_s), u"gone"_s);

    own.clearAllMessageContents();
    EXPECT_EQ(shared.messageWithIdentifier(u"a"_s), u"kept"_s);
    EXPECT_EQ(entries(folder() + u"/own"_s), QStringList{}) << "its marker goes too";

    // The file is already gone by now, so this also runs the clearing of a message that does not
    // exist.
    own.clearMessageContentsForIdentifier(u"b"_s);
    shared.clearMessageContentsForIdentifier(u"a"_s);
    EXPECT_EQ(shared.messageWithIdentifier(u"a"_s), std::nullopt);
}

} // namespace
