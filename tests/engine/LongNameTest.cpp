#include "AppStart.h"
#include "FolderSnapshot.h"
#include "OutdatedAppFixture.h"
#include "TestEnvironment.h"

#include "engine/AppBundleRemoval.h"
#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"
#include "engine/VKAppEditHelper.h"
#include "engine/VKAppTracker.h"
#include "engine/VKEditorItem.h"
#include "engine/VKImporter.h"
#include "engine/VKUpdaterHelper.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Names in UTF-8 bytes, with two-byte letters among them: the limit counts bytes of the file
// name, not characters.
QString nameOfBytes(qsizetype bytes)
{
    return QString(bytes - 2 * 4, QLatin1Char('n')) + QString(4, QChar(0x00e9));
}

const QString Longest = nameOfBytes(219);
const QString OneBytePast = nameOfBytes(220);
const QString TooLong = u"The app name is too long."_s;

// Every name the rules let through becomes an app that is created, renamed, rebuilt, replaced,
// copied, imported and deleted; the name one byte longer is refused with the rules' words before
// anything is written. The bundle is built and removed under a longer hidden name beside it,
// which is what sets the limit.
class LongNameTest : public OutdatedAppFixture
{
protected:
    void SetUp() override
    {
        OutdatedAppFixture::SetUp();
        UserDefaults::standard().setString(u"applicationsPath"_s, m_applications);
    }

    static std::shared_ptr<VKBulkApp> record(const QString& name, const QString& folder)
    {
        auto app = std::make_shared<VKBulkApp>();
        app->setAppName(name);
        app->setAppURL(u"https://mail.example.com/"_s);
        app->setCreationPath(folder);
        return app;
    }

    /// Creates the app; the alerts it showed are added to shown.
    bool create(const QString& name, QStringList& shown, bool duplicate = false,
                const QStringList& answers = {}, int kind = ApplicationTypeChromium)
    {
        AlertRecorder alerts(answers);
        ApplicationManager manager;
        manager.setApplicationType(kind);
        manager.bulkApps() = {record(name, m_applications)};
        const bool created = manager.create(duplicate, [] {});
        for (const Alert& alert : alerts.alerts())
            shown << alert.informativeText;
        return created;
    }

    static QString appIDOf(const QString& bundle) { return VKAppTracker::appIDsForPath(bundle).value(0); }

    /// What an editor hands over for the app at bundle, still called name.
    VKEditorItem editorItem(const QString& bundle, const QString& name) const
    {
        VKEditorItem item;
        item.setInstalled(true);
        item.setAppItem(record(name, m_applications));
        item.setAppId(appIDOf(bundle));
        item.setPath(bundle);
        item.setBrowser(BrowserKinds::forKind(ApplicationTypeChromium).token);
        return item;
    }

    /// The hidden names the operations leave beside the bundles when they fail half-way.
    QStringList entries() const
    {
        return QDir(m_applications).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// The generator and the import: the import checks the record itself and says why.
TEST_F(LongNameTest, CreationTakesTheLongestNameAndRefusesOneBytePastBeforeWritingAnything)
{
    struct Road
    {
        const char* label;
        /// Makes the app; what the user was told is added to told.
        std::function<bool(const QString& name, QStringList& told)> make;
    };
    const Road roads[] = {
        {"generator",
         [this](const QString& name, QStringList& told) {
             return create(name, told);
         }},
        {"import",
         [](const QString& name, QStringList& told) {
             AlertRecorder alerts;
             QString problem;
             const QVariantMap config{{u"appName"_s, name},
                                      {u"appURL"_s, u"https://mail.example.com/"_s},
                                      {u"applicationType"_s, qint64(ApplicationTypeChromium)}};
             const bool made = VKImporter::createApp(config, &problem);
             for (const Alert& alert : alerts.alerts())
                 told << alert.informativeText;
             if (!problem.isEmpty())
                 told << problem;
             return made;
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.label);
        for (const auto& [name, made] : {std::pair{Longest, true}, std::pair{OneBytePast, false}}) {
            SCOPED_TRACE(name.toUtf8().size());
            SetUp();
            const auto before = folderSnapshot(TestEnvironment::home());
            QStringList told;
            EXPECT_EQ(road.make(name, told), made);
            if (made) {
                EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
                EXPECT_TRUE(QFileInfo(bundle(name) + u"/Contents/MacOS/"_s + name).isExecutable());
                EXPECT_FALSE(appIDOf(bundle(name)).isEmpty());
                EXPECT_EQ(entries(), QStringList{name + u".app"_s}) << "nothing left beside it";
            } else {
                EXPECT_EQ(told, QStringList{TooLong});
                EXPECT_EQ(folderSnapshot(TestEnvironment::home()), before);
            }
        }
    }
}

TEST_F(LongNameTest, AnAppRenamedToTheLongestNameIsRebuiltAndDeletedAndOneBytePastIsRefused)
{
    QStringList shown;
    ASSERT_TRUE(create(u"Mail"_s, shown));
    const QString appID = appIDOf(bundle(u"Mail"_s));

    const auto before = folderSnapshot(TestEnvironment::home());
    VKEditorItem refused = editorItem(bundle(u"Mail"_s), u"Mail"_s);
    Error error;
    EXPECT_FALSE(VKAppEditHelper::saveApp(refused, OneBytePast, Image(), &error));
    EXPECT_EQ(error.localizedDescription, TooLong);
    EXPECT_EQ(folderSnapshot(TestEnvironment::home()), before);

    VKEditorItem item = editorItem(bundle(u"Mail"_s), u"Mail"_s);
    ASSERT_TRUE(VKAppEditHelper::saveApp(item, Longest, Image(), &error))
        << error.localizedDescription.toStdString();
    const QString renamed = bundle(Longest);
    EXPECT_EQ(item.path(), renamed);
    EXPECT_TRUE(QFileInfo(renamed + u"/Contents/MacOS/"_s + Longest).isExecutable());
    EXPECT_EQ(VKAppTracker::appIDsForPath(renamed), QStringList{appID});

    setVersion(renamed, OldVersion);
    EXPECT_TRUE(VKUpdaterHelper::updateApp(renamed));
    EXPECT_NE(
        Plist::readDictionary(renamed + u"/Contents/Info.plist"_s).value(u"CFBundleShortVersionString"_s),
        QVariant(OldVersion));
    EXPECT_TRUE(QFileInfo(renamed + u"/Contents/MacOS/"_s + Longest).isExecutable());
    EXPECT_EQ(entries(), QStringList{Longest + u".app"_s});

    ASSERT_TRUE(AppBundleRemoval::removeApp(appID, Longest, renamed, &error))
        << error.localizedDescription.toStdString();
    EXPECT_TRUE(entries().isEmpty()) << entries().join(u'\n').toStdString();
    EXPECT_FALSE(VKAppTracker::getTracker().contains(appID));
}

// At its start the launcher builds the engine copy "Resources/<name>.app" through a temporary
// of the app's name too.
TEST_F(LongNameTest, AnAppOfTheLongestNameStartsItsEngine)
{
    ASSERT_TRUE(AppStart::presentStubChrome());
    QStringList shown;
    ASSERT_TRUE(create(Longest, shown, false, {}, ApplicationTypeChrome));
    QString why;
    const std::optional<FakeEngineRecord> started = AppStart::startUntilTheEngineRuns(bundle(Longest), &why);
    ASSERT_TRUE(started.has_value()) << why.toStdString();
    EXPECT_TRUE(QFileInfo(bundle(Longest) + u"/Contents/Resources/"_s + Longest + u".app"_s).isDir());
}

// An older version let an app be renamed up to 251 bytes, where no hidden name fits beside it:
// such an app is still rebuilt, and deleted with its record.
TEST_F(LongNameTest, AnAppRenamedPastTheLimitByAnOlderVersionIsStillRebuiltAndDeleted)
{
    QStringList shown;
    ASSERT_TRUE(create(u"Mail"_s, shown));
    const QString appID = appIDOf(bundle(u"Mail"_s));
    const QString name = nameOfBytes(245);
    ASSERT_TRUE(FileUtils::moveItem(bundle(u"Mail"_s), bundle(name)));
    ASSERT_TRUE(VKAppTracker::updateRecord(appID, bundle(name)));

    // The rebuild stages its parts inside the bundle, where the name adds nothing.
    setVersion(bundle(name), OldVersion);
    EXPECT_TRUE(VKUpdaterHelper::updateApp(bundle(name)));
    EXPECT_NE(Plist::readDictionary(bundle(name) + u"/Contents/Info.plist"_s)
                  .value(u"CFBundleShortVersionString"_s),
              QVariant(OldVersion));

    Error error;
    ASSERT_TRUE(AppBundleRemoval::removeApp(appID, name, bundle(name), &error))
        << error.localizedDescription.toStdString();
    EXPECT_TRUE(entries().isEmpty()) << entries().join(u'\n').toStdString();
    EXPECT_FALSE(VKAppTracker::getTracker().contains(appID));
}

TEST_F(LongNameTest, AnAppOfTheLongestNameIsReplacedAndCopiedUnderANameThatFits)
{
    QStringList shown;
    ASSERT_TRUE(create(Longest, shown));
    // Replaced twice: the second old bundle meets the first in the Trash under the same name.
    for (int replacement = 0; replacement < 2; ++replacement) {
        ASSERT_TRUE(create(Longest, shown, false, {u"Replace App"_s}));
        ASSERT_EQ(shown.size(), replacement + 1) << "only the replace question";
    }
    EXPECT_EQ(QDir(Paths::trash() + u"/files"_s).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
              2);
    EXPECT_EQ(QDir(Paths::trash() + u"/info"_s).entryList(QDir::Files).size(), 2);

    // A copy takes a number; the name gives up letters at its end to leave room for it.
    shown.clear();
    ASSERT_TRUE(create(Longest, shown, true));
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
    const QString copy = Longest.left(Longest.size() - 1) + u" 1"_s;
    ASSERT_EQ(copy.toUtf8().size(), 219);
    QStringList made = entries();
    made.sort();
    EXPECT_EQ(made, (QStringList{copy + u".app"_s, Longest + u".app"_s}));
    EXPECT_TRUE(QFileInfo(bundle(copy) + u"/Contents/MacOS/"_s + copy).isExecutable());
}

} // namespace
