#include "BrowserBundles.h"

#include "FileUtils.h"
#include "Log.h"
#include "Plist.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

constexpr int VersionTimeoutMs = 10000;

Error bundleError(const QString& text)
{
    return {u"com.vesk"_s, 0, text};
}

// A browser answers --version at once; one that hangs must not hold up the caller.
QByteArray versionOutput(const QString& binary)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(binary, {u"--version"_s});
    if (!process.waitForStarted(VersionTimeoutMs))
        return {};
    if (!process.waitForFinished(VersionTimeoutMs)) {
        process.kill();
        process.waitForFinished(VersionTimeoutMs);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput().left(4096);
}

bool isCurrent(const QString& linkPath, const QString& infoPath, const QString& binary)
{
    const QFileInfo link(linkPath);
    const QFileInfo info(infoPath);
    if (!link.isSymLink() || link.symLinkTarget() != QFileInfo(binary).absoluteFilePath() || !info.isFile())
        return false;
    // A browser update replaces the binary; its version has to be read again.
    return QFileInfo(binary).lastModified() <= info.lastModified();
}

} // namespace

QString BrowserBundles::installedBinary(const QStringList& candidates)
{
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return {};
}

QString BrowserBundles::installedProgram(const QString& executable)
{
    const QFileInfo info(executable);
    // Only the folders presented here hold a link as their executable; a real bundle's
    // executable is shown as the setting names it. A link whose browser has gone still
    // says which program it stood for.
    if (executable.isEmpty() || !info.isSymLink() || !info.dir().path().endsWith(u".app/Contents/MacOS"_s))
        return executable;
    return info.symLinkTarget();
}

bool BrowserBundles::present(const QString& folder, const BrowserBundleSpec& spec, Error* error)
{
    const QString binary = installedBinary(spec.binaries);
    if (binary.isEmpty())
        return false;

    const QString contents = folder + QLatin1Char('/') + spec.displayName + u".app/Contents"_s;
    const QString linkPath = contents + u"/MacOS/"_s + spec.displayName;
    const QString infoPath = contents + u"/Info.plist"_s;
    if (isCurrent(linkPath, infoPath, binary))
        return true;

    if (!FileUtils::ensureDirectory(contents + u"/MacOS"_s)) {
        setError(error, bundleError(u"Could not create \"%1\"."_s.arg(contents)));
        return false;
    }
    // Replaced in one step, so a launcher starting the browser at that moment finds either
    // the old link or the new one.
    if (!FileUtils::replaceSymbolicLink(linkPath, binary)) {
        setError(error, bundleError(u"Could not link \"%1\" to \"%2\"."_s.arg(linkPath, binary)));
        return false;
    }

    QVariantMap info{
        {u"CFBundleExecutable"_s, spec.displayName},
        {u"CFBundleIdentifier"_s, spec.bundleIdentifier},
        {u"CFBundleName"_s, spec.displayName},
        {u"CFBundlePackageType"_s, u"APPL"_s},
    };
    const QString version = versionFromOutput(versionOutput(binary));
    if (version.isEmpty()) {
        Log::nslog(u"Could not read the version of %1 (%2)"_s.arg(spec.displayName, binary));
    } else {
        info.insert(u"CFBundleShortVersionString"_s, version);
        info.insert(u"CFBundleVersion"_s, version);
    }
    return Plist::writeXml(infoPath, info, error);
}

QString BrowserBundles::versionFromOutput(const QByteArray& output)
{
    static const QRegularExpression version(u"(?:^|\\s)(\\d+(?:\\.\\d+)+)(?=\\s|$)"_s);
    const QString text = QString::fromUtf8(output.left(4096));
    const QRegularExpressionMatch match = version.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}
