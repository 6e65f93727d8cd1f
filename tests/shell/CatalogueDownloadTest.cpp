// The catalogue download against a loopback server: records, the one notification, icons,
// failures and hostile documents.

#include "TestEnvironment.h"
#include "TestPictures.h"

#include "shell/CatalogueDocument.h"
#include "shell/CatalogueDownload.h"
#include "shell/VKAppDelegate.h"

#include "LoopbackHttpServer.h"
#include "engine/VKAppTracker.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/MainBundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OneShotTimer.h"
#include "platform/core/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs catalogue downloads against a loopback HTTP server and checks the list they fill. The
// fixture points the download at the server and collects its notifications in posted. A typical
// test sets the document with serve(), lets run() start the download and process events until a
// notification is there, and then reads the shared list that was handed in. Tests about timing or
// replacement hold the server's answers back and take these steps one by one. Test pictures differ
// in width, which later tells where an icon came from.
QByteArray pngOfWidth(int width)
{
    QImage image(width, width, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return TestPictures::qtPng(image);
}

QByteArray json(const QJsonArray& array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// The extra fields are copied first, so name and url replace any of the same key. An entry whose
// name is not a string has to be built by hand.
QJsonObject entry(const QString& name, const QString& url, const QJsonObject& more = {})
{
    QJsonObject object = more;
    object.insert(u"name"_s, name);
    object.insert(u"url"_s, url);
    return object;
}

class CatalogueDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        // Only the server's root is given here; the download adds the document's path itself.
        download.setHostAddress(server.url(QString()));
        NotificationCenter::defaultCenter().addObserver(CatalogueDownload::ItemsDidLoadNotification, &context,
                                                        [this](const Notification& n) { posted << n; });
    }

    // Has to come before the download starts. Calling it again sets the answer for the same path,
    // which the loops over several documents rely on.
    void serve(const QByteArray& document)
    {
        server.setResponse(CatalogueDownload::DocumentPath.toUtf8(),
                           LoopbackHttpServer::Response::ok(document));
    }

    QByteArray iconPath(const QString& name) const { return u"/icons/%1"_s.arg(name).toUtf8(); }
    QString iconURL(const QString& name) const { return server.url(u"/icons/"_s + name).toString(); }

    // Starts a download and waits for its notification.
    VKEditorItemListPtr run()
    {
        auto list = std::make_shared<VKEditorItemList>();
        download.start(list);
        // Any notification already in posted ends this wait at once, so a test that calls run()
        // repeatedly clears posted first. EXPECT is used because ASSERT cannot return from a
        // function that has a result.
        EXPECT_TRUE(TestEnvironment::processEventsUntil([&] { return !posted.isEmpty(); }));
        return list;
    }

    QStringList names(const VKEditorItemList& list) const
    {
        QStringList result;
        for (const VKEditorItemPtr& item : list)
            result << item->appItem()->appName();
        return result;
    }

    // Members are destroyed in reverse order, so the download goes before the server it talks to.
    LoopbackHttpServer server;
    CatalogueDownload download;
    QObject context;
    QList<Notification> posted;
};

TEST_F(CatalogueDownloadTest, RecordsInDocumentOrderAndOneNotificationWithTheList)
{
    // The bare string between the entries is no object. It drops out without ending the list or
    // disturbing the order of the others.
    serve(json(
        {entry(u"Mail"_s, u"https://mail.example.com"_s), u"not an object"_s,
         entry(u"Docs"_s, u"docs.example.com"_s,
               {{u"tabs"_s, QJsonArray{u"https://docs.example.com/a"_s, u"https://docs.example.com/b"_s}}}),
         entry(u"Chat"_s, u"https://chat.example.com"_s)}));
    const VKEditorItemListPtr list = run();

    EXPECT_EQ(names(*list), (QStringList{u"Mail"_s, u"Docs"_s, u"Chat"_s}));
    ASSERT_EQ(posted.size(), 1);
    // Compares the pointers: the notification carries the very list given to start(), not an equal
    // copy.
    EXPECT_EQ(posted.first().object.value<VKEditorItemListPtr>(), list);
    EXPECT_EQ(list->at(0)->appItem()->appURL(), u"https://mail.example.com"_s);
    EXPECT_TRUE(list->at(0)->appItem()->tabsList()->isEmpty());
    const VKTabListPtr tabs = list->at(1)->appItem()->tabsList();
    ASSERT_EQ(tabs->size(), 2);
    EXPECT_EQ(tabs->at(0)->tabUrlString(), u"https://docs.example.com/a"_s);
    EXPECT_EQ(tabs->at(1)->tabUrlString(), u"https://docs.example.com/b"_s);
    EXPECT_EQ(server.requestedPaths(), QList<QByteArray>{"/Tessavine/App+Library/tessavineapps.json"});
    // Nothing more is announced, also not when icons would arrive.
    QCoreApplication::processEvents();
    EXPECT_EQ(posted.size(), 1);
}

TEST_F(CatalogueDownloadTest, RecordsKnowTheirInstalledBundleAndItsAppID)
{
    // The folder is named after the entry "Mail" plus ".app" and lies in the default applications
    // folder. It and its tracker record have to exist before the download, since the entries are
    // checked for them as soon as the list is announced.
    const QString bundle = Paths::defaultApplicationsFolder() + u"/Mail.app"_s;
    ASSERT_TRUE(QDir().mkpath(bundle));
    const QString appID = VKAppTracker::addAppTracker(bundle).value(u"appID"_s).toString();
    serve(json(
        {entry(u"Mail"_s, u"https://mail.example.com"_s), entry(u"Docs"_s, u"https://docs.example.com"_s)}));
    const VKEditorItemListPtr list = run();

    ASSERT_EQ(list->size(), 2);
    EXPECT_TRUE(list->at(0)->installed());
    EXPECT_EQ(list->at(0)->appId(), appID);
    EXPECT_FALSE(list->at(1)->installed());
    EXPECT_TRUE(list->at(1)->appId().isEmpty());
}

TEST_F(CatalogueDownloadTest, OnlyADecodedPictureFromASuccessfulAnswerBecomesTheIcon)
{
    // A bundle of our own whose Resources hold the picture that "icon_name" names.
    const QString bundle = TestEnvironment::home() + u"/Main.app"_s;
    ASSERT_TRUE(QDir().mkpath(bundle + u"/Contents/Resources"_s));
    TestEnvironment::writeFile(bundle + u"/Contents/Resources/mail.png"_s, pngOfWidth(32));
    // From here on "icon_name" is looked up in this bundle's Resources, where "mail" finds the
    // picture of width 32.
    MainBundle::setBundlePathOverride(bundle);

    server.setResponse(iconPath(u"good.png"_s),
                       LoopbackHttpServer::Response::ok(pngOfWidth(64), "image/png"));
    server.setResponse(iconPath(u"missing.png"_s), LoopbackHttpServer::Response::notFound());
    server.setResponse(iconPath(u"garbage.png"_s),
                       LoopbackHttpServer::Response::ok("GIF89a not really", "image/png"));
    // One byte above the limit, the smallest body that has to be refused.
    server.setResponse(iconPath(u"huge.png"_s), LoopbackHttpServer::Response::ok(
                                                    QByteArray(CatalogueDownload::MaxIconBytes + 1, 'x')));
    server.setResponse(iconPath(u"moved.png"_s),
                       LoopbackHttpServer::Response::redirect("file:///etc/hostname"));

    // The width tells the source of an icon: 64 was downloaded, 32 is the application's own
    // picture, 0 means none. A failed download must leave the 32 in place.
    struct IconCase
    {
        QString name;
        QString iconName;  // picture among the application's own
        QString icon;      // address to download
        int expectedWidth; // 0: no icon
    };
    // The order matters, because the wait below looks at rows 0 and 1 by index. The climbing name
    // in the last row would lead back to the real mail.png if it were followed from the bundle's
    // folder, so its 0 shows that the name was refused.
    const IconCase cases[] = {
        {u"Unknown picture, downloaded"_s, u"nothing-here"_s, iconURL(u"good.png"_s), 64},
        {u"Own picture, replaced"_s, u"mail"_s, iconURL(u"good.png"_s), 64},
        {u"Own picture, 404 page"_s, u"mail"_s, iconURL(u"missing.png"_s), 32},
        {u"Own picture, garbage"_s, u"mail"_s, iconURL(u"garbage.png"_s), 32},
        {u"Own picture, over the size limit"_s, u"mail"_s, iconURL(u"huge.png"_s), 32},
        {u"Own picture, redirect to a file"_s, u"mail"_s, iconURL(u"moved.png"_s), 32},
        {u"Own picture, a file address"_s, u"mail"_s, u"file:///etc/hostname"_s, 32},
        {u"Own picture, no address"_s, u"mail"_s, QString(), 32},
        {u"Climbing picture name"_s, u"../Main.app/Contents/Resources/mail"_s, QString(), 0},
    };
    QJsonArray document;
    for (const IconCase& c : cases)
        document << entry(c.name, u"https://example.com"_s,
                          {{u"icon_name"_s, c.iconName}, {u"icon"_s, c.icon}});
    serve(json(document));

    const VKEditorItemListPtr list = run();
    ASSERT_EQ(list->size(), qsizetype(std::size(cases)));
    // Reads the list anew on each call, so the wait below sees icons that arrive after the list
    // was announced. Emptiness is checked before the first representation is taken.
    const auto width = [&](qsizetype index) {
        const Image icon = list->at(index)->appItem()->appIcon();
        return icon.isNull() || icon.isEmpty() ? 0 : icon.representations().first().width();
    };
    // Six icon requests besides the document; the two good pictures arrive.
    ASSERT_TRUE(TestEnvironment::processEventsUntil(
        [&] { return server.answeredCount() == 7 && width(0) == 64 && width(1) == 64; }));
    // The count tells what the server has answered, not what the download has handled. The extra
    // turns give a wrong icon time to appear before the widths are compared.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    for (qsizetype index = 0; index < list->size(); ++index) {
        SCOPED_TRACE(cases[index].name.toStdString());
        EXPECT_EQ(width(index), cases[index].expectedWidth);
    }
    // Had the redirect's path been asked of this host instead, it would show up among the
    // requests.
    EXPECT_FALSE(server.requestedPaths().contains("/etc/hostname"));
}

struct FailureCase
{
    const char* name;
    std::optional<QByteArray> document; // nothing: no answer at all
};

TEST_F(CatalogueDownloadTest, FailuresPostAnEmptyList)
{
    // Five entries, each with its own reason for refusal: a path in the name, a script address, a
    // script address among the tabs, an empty name and a number as name. Accepting any of them
    // would leave the list not empty.
    QJsonArray hostile;
    hostile << entry(u"../x"_s, u"https://example.com"_s) << entry(u"Evil"_s, u"javascript:alert(1)"_s)
            << entry(u"Tabs"_s, u"https://example.com"_s, {{u"tabs"_s, QJsonArray{u"javascript:alert(1)"_s}}})
            << entry(u""_s, u"https://example.com"_s)
            << QJsonObject{{u"name"_s, 5}, {u"url"_s, u"https://a.com"_s}};
    const FailureCase cases[] = {
        {"not json", QByteArray("not json")},
        {"an object", QByteArray("{}")},
        {"empty body", QByteArray()},
        {"every entry refused", json(hostile)},
        {"over the size limit", "[" + QByteArray(CatalogueDocument::MaxBytes, ' ') + "]"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the notification of the previous row would end the wait in run() before
        // the new one came.
        posted.clear();
        serve(*c.document);
        const VKEditorItemListPtr list = run();
        EXPECT_TRUE(list->isEmpty());
        EXPECT_EQ(posted.size(), 1);
        // value(0) yields an empty notification when none came, where first() must not be called
        // on an empty list.
        EXPECT_EQ(posted.value(0).object.value<VKEditorItemListPtr>(), list);
    }
}

TEST_F(CatalogueDownloadTest, RefusedEntriesAreLoggedAndTheRestKept)
{
    // Has to exist before the download runs, or the lines about refused entries would be missed.
    LogCapture log;
    serve(json({entry(u"../x"_s, u"https://example.com"_s), entry(u"Good"_s, u"https://good.example.com"_s),
                entry(u"Bad tab"_s, u"https://example.com"_s,
                      {{u"tabs"_s, QJsonArray{u"javascript:alert(1)"_s}}})}));
    const VKEditorItemListPtr list = run();
    EXPECT_EQ(names(*list), QStringList{u"Good"_s});
    const QStringList lines = log.systemLines().filter(u"Catalogue: entry "_s);
    // One bad tab address costs the whole entry, not just the tab, so "Bad tab" gets a line of its
    // own.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).startsWith(u"Catalogue: entry 0 skipped: "_s));
    // The number is the position in the document with refused entries counted: the good entry is
    // 1, so this one is 2.
    EXPECT_EQ(lines.at(1), u"Catalogue: entry 2 skipped: a tab address is not a web address"_s);
}

TEST_F(CatalogueDownloadTest, UnreachableHostPostsAnEmptyList)
{
    // Port 1 on the loopback address normally has no listener, so the connection is refused
    // quickly and no timeout is needed.
    download.setHostAddress(QUrl(u"http://127.0.0.1:1"_s));
    const VKEditorItemListPtr list = run();
    EXPECT_TRUE(list->isEmpty());
    EXPECT_EQ(posted.size(), 1);
}

TEST_F(CatalogueDownloadTest, NoHostRequestsNothingAndPostsAnEmptyList)
{
    download.setHostAddress(QUrl());
    const VKEditorItemListPtr list = run();
    EXPECT_TRUE(list->isEmpty());
    EXPECT_EQ(posted.size(), 1);
    // The server from SetUp is still running, so an empty request list means that the cleared
    // address was respected.
    EXPECT_TRUE(server.requestedPaths().isEmpty());
}

TEST_F(CatalogueDownloadTest, AtMostAThousandEntries)
{
    QJsonArray many;
    for (int index = 0; index < 2000; ++index)
        many << entry(u"App %1"_s.arg(index), u"https://app%1.example.com"_s.arg(index));
    serve(json(many));
    const VKEditorItemListPtr list = run();
    ASSERT_EQ(list->size(), CatalogueDocument::MaxEntries);
    // Counting starts at 0, so "App 999" is the thousandth entry: the list keeps the first half of
    // the 2000 in order and drops the rest.
    EXPECT_EQ(list->last()->appItem()->appName(), u"App 999"_s);
}

TEST_F(CatalogueDownloadTest, AnswerHeldPastTheTimeOutPostsAnEmptyList)
{
    // Has to be in place before start(), so that the download's timeout runs on the clock that the
    // test moves by hand.
    ManualTimers timers;
    serve(json({entry(u"Mail"_s, u"https://mail.example.com"_s)}));
    server.setHoldAnswers(true);
    auto list = std::make_shared<VKEditorItemList>();
    download.start(list);
    // The request has to reach the server before the clock moves; otherwise the timeout could pass
    // with no answer being held. run() is no use here, since it would wait for the notification
    // first.
    ASSERT_TRUE(server.waitForRequests(1));
    timers.advance(CatalogueDownload::DocumentTimeout);
    EXPECT_TRUE(TestEnvironment::processEventsUntil([&] { return !posted.isEmpty(); }));
    // The held answer is let go only after the timeout was announced. It must neither fill the
    // list nor post a second time.
    server.releaseHeld();
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->isEmpty());
    EXPECT_EQ(posted.size(), 1);
}

TEST_F(CatalogueDownloadTest, ANewDownloadCancelsTheRunningOne)
{
    serve(json({entry(u"Mail"_s, u"https://mail.example.com"_s)}));
    server.setHoldAnswers(true);
    auto first = std::make_shared<VKEditorItemList>();
    download.start(first);
    ASSERT_TRUE(server.waitForRequests(1));
    auto second = std::make_shared<VKEditorItemList>();
    download.start(second);
    ASSERT_TRUE(server.waitForRequests(2));
    // Both requests are at the server by now, so the first download's answer is released as well
    // and has its chance to do harm.
    server.releaseHeld();

    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return !posted.isEmpty(); }));
    // A late notification from the cancelled download would arrive in these turns and raise the
    // count above one.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    EXPECT_TRUE(first->isEmpty());
    EXPECT_EQ(names(*second), QStringList{u"Mail"_s});
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first().object.value<VKEditorItemListPtr>(), second);
}

TEST_F(CatalogueDownloadTest, TheDelegateKeepsAndAnnouncesItsList)
{
    serve(json({entry(u"Mail"_s, u"https://mail.example.com"_s)}));
    VKAppDelegate delegate;
    // The delegate has a download of its own, which the address set in SetUp does not reach. Its
    // notification still lands in posted, because the fixture listens at the default centre.
    delegate.catalogueDownload().setHostAddress(server.url(QString()));
    EXPECT_EQ(delegate.catalogueAppItems(), nullptr);

    delegate.configureCatalogueApps();
    const VKEditorItemListPtr list = delegate.catalogueAppItems();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isEmpty()) << "empty until the document arrives";
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return !posted.isEmpty(); }));
    // The delegate still holds the list it handed out before the document arrived; the download
    // filled that one instead of replacing it.
    EXPECT_EQ(posted.first().object.value<VKEditorItemListPtr>(), delegate.catalogueAppItems());
    EXPECT_EQ(names(*delegate.catalogueAppItems()), QStringList{u"Mail"_s});
}

} // namespace
