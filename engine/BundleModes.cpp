/*
 * Sets file modes by walking a folder tree with FileUtils::changeModesBelow and a callback that
 * names a mode for each entry, or none to leave it alone. One walk covers the bundle itself and
 * stops at the browser profile, which has its own owner-only walk. The mending step first looks
 * through the profile for an executable file and starts that owner-only walk only when it finds
 * one.
 */
#include "BundleModes.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QString ProfileFolder = u"Contents/Profile"_s;

} // namespace

bool BundleModes::mustRun(const QString& relativePath)
{
    // The app's own launcher program, and the program of every bundle inside it (the
    // helper, the inner app, the engine's slot, the check-in app).
    static const QRegularExpression program(u"^(?:.*/)?Contents/MacOS/[^/]+$"_s);
    // These have to run but lie outside any Contents/MacOS, so the pattern cannot find them;
    // matching is by exact bundle-relative path.
    static const QStringList resources{
        u"Contents/Resources/script"_s,
        u"Contents/Resources/createEngine.sh"_s,
        u"Contents/Resources/tessavinemessaginghost"_s,
    };
    return resources.contains(relativePath) || program.match(relativePath).hasMatch();
}

void BundleModes::apply(const QString& bundlePath)
{
    FileUtils::changeModesBelow(bundlePath,
                                [](const QString& path, const struct stat& status) -> std::optional<mode_t> {
                                    // No mode for a folder also keeps the walk out of it, so
                                    // nothing inside the profile reaches the tests below.
                                    if (path == ProfileFolder)
                                        return std::nullopt;
                                    if (S_ISDIR(status.st_mode))
                                        return FolderMode;
                                    if (!S_ISREG(status.st_mode))
                                        return std::nullopt;
                                    return mustRun(path) ? ProgramMode : DataMode;
                                });
}

bool BundleModes::mendProfileOfEarlierVersion(const QString& bundlePath)
{
    const QString profile = bundlePath + QLatin1Char('/') + ProfileFolder;
    bool marked = false;
    // Only looks: folders are named with the modes they have, which changes nothing.
    FileUtils::changeModesBelow(
        profile, [&marked](const QString&, const struct stat& status) -> std::optional<mode_t> {
            // One execute bit for owner, group or others is enough. The owner-only walk leaves
            // files at 0600, so a mended profile is not marked again.
            if (S_ISREG(status.st_mode) && (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)))
                marked = true;
            // Once a marked file is found, folders get no mode either, which cuts the rest of the
            // search short. The mask drops the file type bits.
            return marked || !S_ISDIR(status.st_mode) ? std::nullopt
                                                      : std::optional<mode_t>(status.st_mode & 07777);
        });
    if (!marked)
        return false;
    makeProfileOwnerOnly(profile);
    Log::nslog(u"Gave the browser profile of %1 owner-only modes"_s.arg(bundlePath));
    return true;
}

void BundleModes::makeProfileOwnerOnly(const QString& profileFolder)
{
    FileUtils::changeModesBelow(profileFolder,
                                [](const QString&, const struct stat& status) -> std::optional<mode_t> {
                                    if (S_ISDIR(status.st_mode))
                                        return PrivateFolderMode;
                                    if (S_ISREG(status.st_mode))
                                        return PrivateFileMode;
                                    return std::nullopt;
                                });
}
