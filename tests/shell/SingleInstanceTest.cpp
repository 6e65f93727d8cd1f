// The channel between a later start and the running application.

#include "TestEnvironment.h"

#include "shell/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct MessageCase
{
    const char* name;
    QByteArray message;
    QStringList received; // empty: refused
};

TEST(SingleInstanceTest, TheRunningApplicationTakesOnlyAListOfTexts)
{
    SingleInstance running;
    ASSERT_EQ(running.start({u"/opt/Tessavine X"_s}), SingleInstance::Role::Primary);
    // Masks out the read bits of group and others; an empty result means that neither may read the
    // folder.
    EXPECT_EQ(QFileInfo(SingleInstance::folderPath()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());

    // The last message is a valid list of one text, so only its length can refuse it: the text
    // alone fills MaxMessageBytes, and brackets, quotes and newline add 5 bytes.
    const MessageCase cases[] = {
        {"arguments",
         R"(["/opt/Tessavine X","checkInRequired","/a.app"])"
         "\n",
         {u"/opt/Tessavine X"_s, u"checkInRequired"_s, u"/a.app"_s}},
        {"not json", "hello\n", {}},
        {"an object", "{\"a\":1}\n", {}},
        {"a number among the texts", "[\"x\",1]\n", {}},
        {"an empty list", "[]\n", {}},
        {"over the size limit", "[\"" + QByteArray(SingleInstance::MaxMessageBytes, 'a') + "\"]\n", {}},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The spy is new for each case while the application stays the same, so a refused message
        // must not stop it from serving the next client.
        QSignalSpy received(&running, &SingleInstance::argumentsReceived);
        QLocalSocket client;
        client.connectToServer(SingleInstance::folderPath() + u"/socket"_s);
        ASSERT_TRUE(client.waitForConnected(TestEnvironment::PatienceMs));
        client.write(c.message);
        // A refusal ends in a closed connection and an accepted message in a signal. Waiting for
        // either lets both kinds of case finish without running into the time limit.
        ASSERT_TRUE(TestEnvironment::processEventsUntil(
            [&] { return client.state() == QLocalSocket::UnconnectedState || !received.isEmpty(); }));
        if (c.received.isEmpty()) {
            EXPECT_TRUE(received.isEmpty());
        } else {
            ASSERT_EQ(received.size(), 1);
            EXPECT_EQ(received.first().first().toStringList(), c.received);
        }
    }
}

TEST(SingleInstanceTest, ALaterStartForwardsAndEnds)
{
    SingleInstance running;
    ASSERT_EQ(running.start({u"/opt/Tessavine X"_s}), SingleInstance::Role::Primary);
    QSignalSpy received(&running, &SingleInstance::argumentsReceived);

    // The later start waits for the answer, which the running one gives from its event loop.
    std::optional<SingleInstance::Role> role;
    // A thread of its own keeps this one free to process events; calling start here would block
    // the loop that has to answer.
    std::unique_ptr<QThread> later(QThread::create([&role] {
        role = SingleInstance().start({u"/opt/Tessavine X"_s, u"x"_s});
    }));
    later->start();
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return !received.isEmpty(); }));
    // The role is written by the other thread, so it is read only after that thread has finished.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return later->isFinished(); }));
    EXPECT_EQ(role, SingleInstance::Role::Forwarded);
    EXPECT_EQ(received.first().first().toStringList(), (QStringList{u"/opt/Tessavine X"_s, u"x"_s}));
}

} // namespace
