#include "shell/RetiredExtensionPass.h"

#include "engine/LauncherReader.h"
#include "engine/RetiredExtension.h"
#include "engine/VKAppTracker.h"
#include "platform/core/Log.h"

#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

// The names of the entries of a folder; a folder that cannot be listed is logged and counts
// as empty.
QStringList entryNames(const QString& folder)
{
    QStringList names;
    std::error_code error;
    std::filesystem::directory_iterator it(folder.toStdString(), error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error))
        names << QString::fromStdString(it->path().filename().string());
    if (error) {
        Log::nslog(u"An error occurred while getting directory contents: %1"_s.arg(
            QString::fromStdString(error.message())));
        return {};
    }
    return names;
}

QString bundlePathOf(const QVariant& record)
{
    if (record.metaType().id() != QMetaType::QVariantMap)
        return {};
    const QVariant path = record.toMap().value(u"appPath"_s);
    return path.metaType().id() == QMetaType::QString ? path.toString() : QString();
}

// Rebuilds the app once for each retired folder it still holds when that folder's turn
// comes (a rebuild removes them all).
int rebuildForRetiredFolders(const QString& bundlePath, const RetiredExtensionPass::Rebuilder& rebuild)
{
    int rebuilds = 0;
    const QString resources = bundlePath + u"/Contents/Resources"_s;
    for (const QString& name : entryNames(resources)) {
        if (!QFileInfo(resources + QLatin1Char('/') + name).isDir())
            continue;
        Log::nslog(name);
        if (!RetiredExtension::isRetiredFolderName(name))
            continue;
        rebuild(bundlePath);
        ++rebuilds;
    }
    return rebuilds;
}

} // namespace

int RetiredExtensionPass::run(const Rebuilder& rebuild)
{
    if (RetiredExtension::identifier().isEmpty()) {
        Log::nslog(u"Retired extension pass skipped: the retired extension's identifier is not 32 letters "
                   "a to p"_s);
        return 0;
    }
    int rebuilds = 0;
    QSet<QString> handled;
    const QVariantMap registry = VKAppTracker::getTracker();
    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        const QString bundlePath = bundlePathOf(it.value());
        if (bundlePath.isEmpty() || handled.contains(bundlePath) || !QFileInfo::exists(bundlePath))
            continue;
        handled.insert(bundlePath);
        // An app's data has its "appName" exactly when the bundle has an executable; the rest
        // of that data (the launcher read and parsed) is not needed here.
        if (LauncherReader::executableName(bundlePath).isEmpty())
            continue;
        rebuilds += rebuildForRetiredFolders(bundlePath, rebuild);
    }
    return rebuilds;
}
