#include "Launcher.h"

#include "StandInTools.h"

#include "platform/core/Log.h"
#include "platform/core/Plist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString DefaultScript = u"script"_s;
const QString DefaultShell = u"/bin/bash"_s;

// A value of the bundle's AppSettings.plist, when it is text.
QString setting(const QVariantMap& settings, const QString& key, const QString& fallback)
{
    const QVariant value = settings.value(key);
    if (value.metaType().id() != QMetaType::QString || value.toString().isEmpty())
        return fallback;
    return value.toString();
}

QString printable(const QString& text)
{
    QString result = text.left(512);
    for (QChar& c : result)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    return result;
}

bool isUrlByte(char c)
{
    // What may stand unencoded in a URL and means nothing special to the shell when quoted
    // or split on blanks.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr;
}

} // namespace

QByteArray Launcher::acceptedLink(const QString& link)
{
    if (link.isEmpty() || link.startsWith(QLatin1Char('-')))
        return {};
    const QUrl url(link, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (!url.isValid() || !(web || scheme == QLatin1String("file")) || (web && url.host().isEmpty()))
        return {};
    const QByteArray encoded = url.toEncoded(QUrl::FullyEncoded);
    QByteArray result;
    result.reserve(encoded.size());
    for (const char c : encoded) {
        if (isUrlByte(c))
            result += c;
        else
            result += '%' + QByteArray::number(uchar(c), 16).rightJustified(2, '0').toUpper();
    }
    return result;
}

QString Launcher::toolFolder(const QString& bundlePath)
{
    return bundlePath + u"/Contents/Resources/"_s + StandInTools::toolFolderName();
}

QString Launcher::searchPath(const QString& toolFolder, const QString& inherited)
{
    // An app opened from another app's engine inherits that app's tool folder; only its own
    // belongs in front.
    QStringList folders{toolFolder};
    for (const QString& folder : inherited.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (!StandInTools::isToolFolder(folder))
            folders << folder;
    if (folders.size() == 1)
        folders << u"/usr/bin"_s << u"/bin"_s;
    return folders.join(QLatin1Char(':'));
}

int Launcher::run(const QString& executablePath, const QStringList& arguments)
{
    const QFileInfo executable(executablePath);
    const QString bundle = QDir::cleanPath(executable.absolutePath() + u"/../.."_s);
    const QString resources = bundle + u"/Contents/Resources"_s;
    const QVariantMap settings =
        Plist::readDictionary(resources + u"/AppSettings.plist"_s, nullptr, 64 * 1024);
    const QString script =
        resources + QLatin1Char('/') + setting(settings, u"LauncherScript"_s, DefaultScript);
    const QString shell = setting(settings, u"LauncherShell"_s, DefaultShell);
    if (!QFileInfo(script).isFile()) {
        Log::nslog(u"Launcher: no launcher script at %1"_s.arg(script));
        return 1;
    }

    QByteArray link;
    if (!arguments.isEmpty()) {
        link = acceptedLink(arguments.first());
        if (link.isEmpty())
            Log::nslog(u"Launcher: ignoring a link that is not an http, https or file address: %1"_s.arg(
                printable(arguments.first())));
    }

    // Relative links keep working when the bundle is moved; the executable's name changes
    // with the app's name, and the folder follows.
    const QString tools = toolFolder(bundle);
    if (!StandInTools::ensureToolFolder(tools, u"../../MacOS/"_s + executable.fileName()))
        Log::nslog(u"Launcher: could not prepare the tool folder %1"_s.arg(tools));
    qputenv("PATH", QFile::encodeName(searchPath(tools, qEnvironmentVariable("PATH"))));
    // The script finds the engine through $PWD; bash keeps an inherited PWD that names the
    // working folder, so it reads the bundle's path as we know it.
    qputenv("PWD", QFile::encodeName(resources));
    if (::chdir(QFile::encodeName(resources).constData()) != 0) {
        Log::nslog(
            u"Launcher: cannot enter %1: %2"_s.arg(resources, QString::fromLocal8Bit(std::strerror(errno))));
        return 1;
    }

    QStringList scriptArguments{script};
    // The accepted link is plain ASCII, so its bytes pass unchanged.
    if (!link.isEmpty())
        scriptArguments << QString::fromLatin1(link);
    StandInTools::execute(shell, scriptArguments);
    Log::nslog(u"Launcher: cannot run %1: %2"_s.arg(shell, QString::fromLocal8Bit(std::strerror(errno))));
    return 1;
}
