#include "VKAppEditHelper.h"

#include "AppConfigFile.h"
#include "AppIconPicture.h"
#include "AppNameRules.h"
#include "AppResourceNames.h"
#include "GeneratedAppDesktopEntry.h"
#include "GeneratedAppInfo.h"
#include "GeneratedAppParts.h"
#include "LauncherReader.h"
#include "RunningApp.h"
#include "VKAppScriptHelper.h"
#include "VKAppTracker.h"
#include "VeskError.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Plist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

/// True when both paths name one file: the second is a hard link of the first.
bool isSameFile(const QString& first, const QString& second)
{
    struct stat a
    {
    };
    struct stat b
    {
    };
    return ::lstat(QFile::encodeName(first).constData(), &a) == 0 &&
           ::lstat(QFile::encodeName(second).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

/// Largest file an edit backs up: launchers are kilobytes, icon files a few MiB.
constexpr qint64 MaxBackupBytes = 64 * 1024 * 1024;

const QString EngineLineStart = u"exec \"$PWD\""_s;
const QString EngineSwitches = u"--no-sandbox --test-type  --args "_s;

/// Whether a launcher text tells the engine to load the app's extension: a launch entry
/// (`launchArray[<n>]="--load-extension=…"`, any indent), as the classic conversion reads it. A
/// tab address or a name that merely holds the switch's text does not count.
bool loadsExtension(const QString& launcherText)
{
    static const QRegularExpression entry(uR"re((^|\n)[ \t]*launchArray\[\d+\]="--load-extension=)re"_s);
    return entry.match(launcherText).hasMatch();
}

/// Puts back the keys that an edit sets (AppConfigFile::saveEditedApp) as the configuration
/// had them before: each takes its old value, or goes when it had none. Every other key keeps
/// its present value; the file's lock is taken as for every update, and a missing file stays
/// missing.
bool restoreEditedKeys(const QString& appID, const QVariantMap& before)
{
    const QString path = AppConfigFile::configPath(appID);
    if (path.isEmpty())
        return false;
    return Plist::updateDictionaryFile(
        path,
        [&before](QVariantMap& config) {
            for (const QString& key : AppConfigFile::EditedKeys) {
                if (before.contains(key))
                    config.insert(key, before.value(key));
                else
                    config.remove(key);
            }
            return true;
        },
        Plist::Missing::Skip);
}

/// Where a rename to newName puts the bundle: beside it, as "<newName>.app".
QString renamedBundlePath(const QString& bundlePath, const QString& newName)
{
    return QFileInfo(bundlePath).path() + QLatin1Char('/') + newName + u".app"_s;
}

QString contentsPath(const VKEditorItem& item, const QString& relative)
{
    return item.path() + u"/Contents/"_s + relative;
}

/// A name as launcher text writes it outside quotes: literal for the shell, blanks escaped.
QString escapedName(const QString& name)
{
    QString escaped = VKAppScriptHelper::escapedShellValue(name);
    escaped.replace(QLatin1Char(' '), u"\\ "_s);
    return escaped;
}

bool fail(Error* error, int code, const QString& text)
{
    setError(error, VeskError::veskErrorWithCode(code, text));
    return false;
}

bool missingSettings(Error* error)
{
    return fail(error, 0, QCoreApplication::translate("VKAppEditHelper", "The app's settings are missing."));
}

/// The launcher's text; nothing when it cannot be read whole or is not UTF-8 text, so that
/// it is never written back empty or shortened.
std::optional<QString> readLauncher(const QString& path, Error* error)
{
    const QString text = LauncherReader::readText(path, VKAppEditHelper::MaxScriptBytes);
    if (text.isNull()) {
        fail(error, 0, u"The launcher \"%1\" could not be read as text; it was left unchanged."_s.arg(path));
        return std::nullopt;
    }
    return text;
}

bool writeLauncher(const QString& path, const QString& text, Error* error)
{
    return FileUtils::writeAtomically(path, text.toUtf8(), error, QFile::permissions(path));
}

} // namespace

bool VKAppEditHelper::canRenameTo(const VKEditorItem& item, const QString& newName, Error* error)
{
    QString message;
    if (!AppNameRules::isValidAppName(newName, &message))
        return fail(error, 0, message);
    const QFileInfo bundle(item.path());
    if (item.path().isEmpty() || bundle.fileName().isEmpty())
        return fail(error, 0,
                    QCoreApplication::translate("VKAppEditHelper", "The app's location is unknown."));
    const QString target = renamedBundlePath(item.path(), newName);
    if (target != item.path() && FileUtils::itemExists(target))
        return fail(
            error, VeskError::ApplicationExists,
            QCoreApplication::translate("VKAppEditHelper", "Application already exists with that name."));
    if (const std::optional<QString> running = renameRefusalWhileRunning(item.path(), newName))
        return fail(error, 0, *running);
    return true;
}

std::optional<QString> VKAppEditHelper::renameRefusalWhileRunning(const QString& bundlePath,
                                                                  const QString& newName)
{
    // A running app's engine and helper keep the old place: after its quit the new slot would
    // keep the engine copy. Keeping the name is no rename.
    if (renamedBundlePath(bundlePath, newName) == bundlePath)
        return std::nullopt;
    return RunningApp::refusal(bundlePath, RunningApp::Change::Rename);
}

bool VKAppEditHelper::canWriteEverything(const VKEditorItem& item, const QString& newName, Error* error)
{
    QStringList folders{contentsPath(item, QString()), contentsPath(item, u"MacOS"_s),
                        contentsPath(item, u"Resources"_s)};
    const QString config = AppConfigFile::configPath(item.appId());
    if (!config.isEmpty() && QFileInfo::exists(config))
        folders << VKAppTracker::getAppBundle();
    const QFileInfo bundle(item.path());
    if (bundle.fileName() != newName + u".app"_s)
        folders << bundle.path();
    for (const QString& folder : std::as_const(folders)) {
        const QFileInfo info(folder);
        if (!info.isDir() || !info.isWritable())
            return fail(error, 0,
                        QCoreApplication::translate("VKAppEditHelper",
                                                    "The app cannot be changed: \"%1\" cannot be written.")
                            .arg(QDir::toNativeSeparators(info.absoluteFilePath())));
    }
    return true;
}

bool VKAppEditHelper::canEdit(const VKEditorItem& item, const QString& newName, Error* error)
{
    if (!item.appItem())
        return missingSettings(error);
    return canRenameTo(item, newName, error);
}

bool VKAppEditHelper::saveApp(VKEditorItem& item, const QString& newName, const Image& newIcon, Error* error)
{
    // Checked once: no step before the rename puts anything where the renamed bundle goes. A
    // folder that cannot be written would stop the edit part way.
    if (!canEdit(item, newName, error) || !canWriteEverything(item, newName, error))
        return false;
    // The first step that fails ends the edit and is reported: going on would change the app
    // further (a full disk would still have it renamed) while the edit says it failed. Each
    // step replaces whole files, so the app stays whole and startable between the steps.
    // The configuration names the app as the bundle will be named after the rename.
    const Backup backup = backUp(item);
    const bool edited = writeConfig(item, newName, error) && updateLauncher(item, newName, error) &&
                        changeAppIcon(item, newIcon, error) && renameBundle(item, newName, error);
    // A failed edit leaves the app as it was: the configuration, which the next edit and the
    // export read, must not describe an app that is not on disk.
    if (!edited)
        putBack(backup);
    GeneratedAppDesktopEntry::publish(item.appId(), item.path());
    return edited;
}

bool VKAppEditHelper::saveAppConfig(const VKEditorItem& item, Error* error)
{
    // The configuration takes the edited name only when the bundle can take it too.
    const QString name = item.appItem() ? item.appItem()->appName() : QString();
    return canEdit(item, name, error) && writeConfig(item, name, error);
}

bool VKAppEditHelper::writeConfig(const VKEditorItem& item, const QString& appName, Error* error)
{
    // An app without a configuration of ours has nothing to update; an edit never makes one.
    const QString path = AppConfigFile::configPath(item.appId());
    if (path.isEmpty() || !QFileInfo::exists(path))
        return true;
    const VKBulkApp& app = *item.appItem();
    AppConfigFile::Edit edit;
    edit.tabbedApp = app.tabbedApp();
    edit.whitelistingEnabled = app.whitelistingEnabled();
    edit.registerAsBrowser = app.registerAsBrowser();
    edit.incognito = app.incognito();
    edit.appName = appName;
    // As the generator records it; an edit without an address keeps the one recorded.
    edit.appURL = app.appURL().isEmpty() ? QString() : app.getAppURL();
    edit.browserToken = item.browser();
    for (const VKTabModelPtr& tab : std::as_const(*app.tabsList()))
        edit.tabAddresses.append(tab->tabUrlString());
    if (!AppConfigFile::saveEditedApp(item.appId(), edit))
        return fail(error, 0, u"The configuration \"%1\" could not be updated."_s.arg(path));
    return true;
}

bool VKAppEditHelper::updateLauncher(const VKEditorItem& item, const QString& newName, Error* error)
{
    if (QFileInfo::exists(contentsPath(item, u"Resources/script"_s)))
        return rewriteLauncher(item, newName, error);
    OldStylePatch patch;
    patch.tabbed = item.appItem()->tabbedApp();
    return updateOldStyleLauncher(item, newName, patch, error);
}

bool VKAppEditHelper::updateNewAppData(const VKEditorItem& item, const QString& newName, Error* error)
{
    return canEdit(item, newName, error) && rewriteLauncher(item, newName, error);
}

bool VKAppEditHelper::rewriteLauncher(const VKEditorItem& item, const QString& newName, Error* error)
{
    const QString path = contentsPath(item, u"Resources/script"_s);
    const std::optional<QString> text = readLauncher(path, error);
    if (!text)
        return false;
    // The app keeps the extension switch it had. Every launcher names the native-messaging
    // host, so the host name says nothing about the extension; and a switch whose folder is
    // gone makes the browser show an error dialog before the site at every start.
    const QString parsed = VKAppScriptHelper::scriptForParsing(*text);
    const bool shouldIncludeWLExt =
        loadsExtension(parsed) &&
        QFileInfo(contentsPath(item, u"Resources/"_s + AppResourceNames::Extension)).isDir();

    const VKBulkApp& app = *item.appItem();
    const QString script = VKAppScriptHelper::createExecutableScriptWithAppName(
        newName, app.appURL(), item.browser(), app.tabbedApp(), app.whitelistingEnabled(), app.incognito(),
        *app.tabsList(), item.appId(), QString(), shouldIncludeWLExt);
    return writeLauncher(path, script, error);
}

bool VKAppEditHelper::updateAppData(const VKEditorItem& item, const QString& newName, Error* error)
{
    return canEdit(item, newName, error) && updateOldStyleLauncher(item, newName, OldStylePatch(), error);
}

bool VKAppEditHelper::updateTabbedAppData(const VKEditorItem& item, const QString& newName, Error* error)
{
    OldStylePatch patch;
    patch.tabbed = true;
    return canEdit(item, newName, error) && updateOldStyleLauncher(item, newName, patch, error);
}

bool VKAppEditHelper::patchOldStyleLauncher(const VKEditorItem& item, const QString& newName,
                                            const OldStylePatch& patch, Error* error)
{
    return canEdit(item, newName, error) && updateOldStyleLauncher(item, newName, patch, error);
}

bool VKAppEditHelper::updateOldStyleLauncher(const VKEditorItem& item, const QString& newName,
                                             const OldStylePatch& patch, Error* error)
{
    const bool tabbed = patch.tabbed;
    const QString executable = LauncherReader::executableName(item.path());
    const QString path = contentsPath(item, u"MacOS/"_s) + executable;
    if (executable.isEmpty())
        return fail(error, 0, u"The app \"%1\" has no launcher."_s.arg(item.path()));
    const std::optional<QString> read = readLauncher(path, error);
    if (!read)
        return false;
    QString text = VKAppScriptHelper::scriptForParsing(*read);

    const QString oldName = escapedName(executable);
    const QString name = escapedName(newName);
    const QString bundleCheck = u"pgrepResult=$(pgrep -f \"$DIR/%1\")"_s;
    text.replace(bundleCheck.arg(oldName), bundleCheck.arg(name));
    const QString engineCheck = u"pgrepResult=$(pgrep -f \"$PWD/%1\".app/Contents/MacOS"_s;
    text.replace(engineCheck.arg(oldName), engineCheck.arg(name));

    QStringList lines = text.split(QLatin1Char('\n'));
    qsizetype engineLine = -1;
    for (qsizetype i = 0; i < lines.size() && engineLine < 0; ++i) {
        if (lines[i].startsWith(EngineLineStart))
            engineLine = i;
    }
    const qsizetype lastExamined = engineLine >= 0 ? engineLine : lines.size() - 1;
    const VKBulkApp& app = *item.appItem();

    qsizetype tabsLine = -1;
    if (tabbed) {
        for (qsizetype i = 0; i <= lastExamined; ++i) {
            if (lines[i].contains(u"Tabs=\""_s) && !lines[i].contains(u"Tabs=\"\""_s))
                tabsLine = i;
        }
        if (tabsLine >= 0) {
            QStringList addresses;
            for (const VKTabModelPtr& tab : std::as_const(*app.tabsList()))
                addresses.append(VKAppScriptHelper::encodedAddress(tab->tabUrlString()));
            lines[tabsLine] = u"\tTabs=\""_s + addresses.join(QLatin1Char(' ')) + u"\"\n"_s;
        }
    }

    if (engineLine >= 0) {
        const QString& line = lines[engineLine];
        const qsizetype first = line.indexOf(EngineSwitches);
        const qsizetype last = line.lastIndexOf(EngineSwitches);
        QString head = first >= 0 ? line.left(first) : line;
        QString tail = last >= 0 ? line.mid(last + EngineSwitches.size()) : line;
        head.replace(oldName + u".app"_s, name + u".app"_s);
        if (tabbed) {
            lines[engineLine] = head + EngineSwitches + tail;
        } else {
            tail.remove(u"--app="_s);
            const QString profileSwitch = u" --user-data-dir="_s;
            const qsizetype profile = tail.lastIndexOf(profileSwitch);
            const QString profileFolder = profile >= 0 ? tail.mid(profile + profileSwitch.size()) : tail;
            lines[engineLine] = head + EngineSwitches + u"--app=\""_s +
                                VKAppScriptHelper::encodedAddress(app.appURL()) + u"\""_s + profileSwitch +
                                profileFolder;
        }
    }
    if (engineLine < 0 && patch.logMissingEngineLine) {
        Log::nslog(tabbed ? u"⚠️ Warning: Could not find exec line to update in tabbed app script"_s
                          : u"⚠️ Warning: Could not find exec line to update in app script"_s);
    }
    if (tabbed && tabsLine < 0)
        Log::nslog(u"⚠️ Warning: Could not find tabs line to update in tabbed app script"_s);

    const QString script =
        VKAppScriptHelper::scriptByApplyingBraveCompat(lines.join(QLatin1Char('\n')), patch.braveStepBrowser);
    return writeLauncher(path, script, error);
}

bool VKAppEditHelper::changeAppIcon(VKEditorItem& item, const Image& newIcon, Error* error)
{
    if (newIcon.isNull())
        return true;
    Error iconError;
    const bool written =
        convertImagesWithSourceImage(newIcon, contentsPath(item, u"Resources"_s), &iconError);
    if (written) {
        Log::nslog(u"Images successfully converted."_s);
        keepIconPicture(item);
    } else if (iconError.domain.isEmpty()) {
        fail(error, VeskError::IconCreation,
             QCoreApplication::translate("VKAppEditHelper", "Error creating icon."));
    } else {
        setError(error, iconError);
    }
    if (item.appItem())
        item.appItem()->setAppIcon(newIcon);
    return written;
}

void VKAppEditHelper::keepIconPicture(const VKEditorItem& item)
{
    // Without the new icon's picture, the next edit takes it from the icon itself.
    AppIconPicture::replace(item.appId(), item.appItem() ? item.appItem()->iconPicture() : std::nullopt);
}

bool VKAppEditHelper::changeAppName(VKEditorItem& item, const QString& newName, Error* error)
{
    if (!canEdit(item, newName, error))
        return false;
    const bool renamed = renameBundle(item, newName, error);
    GeneratedAppDesktopEntry::publish(item.appId(), item.path());
    return renamed;
}

bool VKAppEditHelper::renameBundle(VKEditorItem& item, const QString& newName, Error* error)
{
    // Ordered so that a kill between two steps leaves an app that starts and that the list
    // finds: the executable has its new name beside the old one before Info.plist names it;
    // the bundle folder is renamed before the registry follows it, and a registry that still
    // names the old folder is matched to the renamed one by the appID its launcher carries.
    const QString bundle = item.path();
    const QString oldFolderName = QFileInfo(bundle).fileName();
    const QString macOS = bundle + u"/Contents/MacOS/"_s;
    const QString resources = bundle + u"/Contents/Resources/"_s;

    const QString current = LauncherReader::executableName(bundle);
    const QString executable = current.isEmpty() ? item.appItem()->appName() : current;
    const QString renamedExecutable = macOS + newName;
    // A link of the executable under the new name is what a killed rename left; anything
    // else in that place is in the way, and Info.plist must never name it.
    const bool present = executable != newName && FileUtils::itemExists(renamedExecutable);
    if (present && !isSameFile(macOS + executable, renamedExecutable))
        return fail(error, 0, u"The executable of \"%1\" could not be renamed."_s.arg(oldFolderName));
    const bool linked = executable != newName && !present;
    if (linked && !FileUtils::linkItem(macOS + executable, renamedExecutable))
        return fail(error, 0, u"The executable of \"%1\" could not be renamed."_s.arg(oldFolderName));
    const auto undoLink = [&] {
        if (linked)
            FileUtils::removeItem(renamedExecutable);
    };

    const QString infoPath = GeneratedAppInfo::path(bundle);
    bool infoRead = false;
    QVariantMap info = GeneratedAppInfo::read(bundle, &infoRead);
    if (!infoRead) {
        undoLink();
        return fail(error, 0, u"The file \"%1\" could not be read."_s.arg(infoPath));
    }
    info.insert(u"CFBundleExecutable"_s, newName);
    if (!Plist::writeXml(infoPath, info, error)) {
        undoLink();
        return false;
    }
    // The old name goes, and so does any other name of the same file that a killed rename left.
    FileUtils::removeOtherLinksOf(renamedExecutable);
    item.appItem()->setAppName(newName);

    // The engine copy, or the inner app in its place. The launcher builds the copy anew under
    // the name it expects when it is missing, so an app whose copy kept its old name still
    // starts; that is reported all the same.
    bool ok = true;
    QString failure;
    const QString engineCopy = resources + oldFolderName;
    const QString renamedCopy = resources + newName + u".app"_s;
    if (engineCopy != renamedCopy && FileUtils::itemExists(engineCopy) &&
        !FileUtils::moveItem(engineCopy, renamedCopy)) {
        ok = false;
        failure = u"The browser copy of \"%1\" could not be renamed."_s.arg(oldFolderName);
    }

    // Only the bundle's own folder is renamed; the registry and the record follow the bundle
    // to where it really is.
    const QString renamed = renamedBundlePath(bundle, newName);
    if (renamed != bundle && !FileUtils::moveItem(bundle, renamed))
        return fail(error, 0, u"The app \"%1\" could not be renamed."_s.arg(oldFolderName));
    Error registryError;
    if (!VKAppTracker::updateRecord(item.appId(), renamed, &registryError)) {
        // An app that the list no longer finds is worse than one that kept its old folder name.
        if (renamed != bundle && FileUtils::moveItem(renamed, bundle))
            return fail(
                error, 0,
                u"The app \"%1\" could not be renamed: the list of apps could not be changed (%2)."_s.arg(
                    oldFolderName, registryError.localizedDescription));
        item.setPath(renamed);
        return fail(error, 0, registryError.localizedDescription);
    }
    item.setPath(renamed);
    if (!ok)
        return fail(error, 0, failure);
    return true;
}

VKAppEditHelper::Backup VKAppEditHelper::backUp(const VKEditorItem& item)
{
    Backup backup;
    backup.appId = item.appId();
    backup.path = item.path();
    backup.executable = LauncherReader::executableName(item.path());
    bool configRead = false;
    const QVariantMap config = AppConfigFile::read(item.appId(), &configRead);
    if (configRead)
        backup.config = config;
    // The launcher is the script in Resources, or, in older apps, the executable itself.
    const QString script = LauncherReader::scriptPath(item.path());
    QStringList paths{contentsPath(item, u"Resources/icon.icns"_s)};
    // The icon's picture goes back with the icon.
    if (const QString picture = AppIconPicture::path(item.appId()); !picture.isEmpty())
        paths.append(picture);
    if (QFileInfo::exists(script))
        paths.prepend(script);
    else if (!backup.executable.isEmpty())
        paths.prepend(contentsPath(item, u"MacOS/"_s) + backup.executable);
    for (const QString& path : std::as_const(paths)) {
        Backup::File file{path, std::nullopt, QFile::permissions(path)};
        if (FileUtils::itemExists(path)) {
            bool read = false;
            file.bytes = FileUtils::readCapped(path, MaxBackupBytes, &read);
            // A file that cannot be read cannot be put back; it is left as the edit leaves it.
            if (!read)
                continue;
        }
        backup.files.append(file);
    }
    return backup;
}

bool VKAppEditHelper::putBack(const Backup& backup, Error* error)
{
    // Once the rename has moved something, what the steps before it wrote names the new name.
    if (!QFileInfo(backup.path).isDir() || LauncherReader::executableName(backup.path) != backup.executable)
        return true;
    bool restored = true;
    QString failure;
    const auto failed = [&](const QString& path) {
        restored = false;
        if (failure.isEmpty())
            failure = u"\"%1\" could not be put back as it was before the edit."_s.arg(path);
    };
    // Only what changed is written again: on a full disk, rewriting an unchanged file would
    // fail for nothing.
    if (backup.config) {
        bool read = false;
        const QVariantMap now = AppConfigFile::read(backup.appId, &read);
        if (read && now != *backup.config && !restoreEditedKeys(backup.appId, *backup.config))
            failed(AppConfigFile::configPath(backup.appId));
    }
    for (const Backup::File& file : backup.files) {
        if (!file.bytes) {
            if (FileUtils::itemExists(file.path) && !FileUtils::removeItem(file.path))
                failed(file.path);
            continue;
        }
        bool read = false;
        const QByteArray now = FileUtils::readCapped(file.path, MaxBackupBytes, &read);
        if (read && now == *file.bytes)
            continue;
        if (!FileUtils::writeAtomically(file.path, *file.bytes, nullptr, file.permissions))
            failed(file.path);
    }
    if (!restored)
        fail(error, 0, failure);
    return restored;
}

std::optional<Error> VKAppEditHelper::replaceChromeWithAppName(const QString& folder,
                                                               const VKBulkApp& appItem,
                                                               const QString& newName)
{
    return GeneratedAppParts::replaceNamesInStringsFiles(folder, appItem.appName(), appItem.appName(),
                                                         newName);
}

bool VKAppEditHelper::convertImagesWithSourceImage(const Image& image, const QString& destinationDirectory,
                                                   Error* error)
{
    const QFileInfo folder(destinationDirectory);
    if (!folder.isDir() || !folder.isWritable())
        return false;
    return GeneratedAppParts::writeIconFile(image, destinationDirectory, error);
}

QList<QImage> VKAppEditHelper::refsFromImage(const Image& image)
{
    return GeneratedAppParts::iconBitmaps(image);
}

Image VKAppEditHelper::imageWithRepICNSCompatFromImage(const Image& image)
{
    if (image.representations().isEmpty())
        return {};
    const QImage widest = image.largestRepresentation();
    const int side = widest.width() > 128 && widest.width() < 512 ? 512 : 128;
    QImage bitmap(side, side, QImage::Format_ARGB32);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, side, side), widest);
    painter.end();
    return Image(bitmap);
}
