/*
 * Assembles a main application bundle under the given home from the resources of the build. Some
 * resources are linked and others copied, and the two companion apps are replaced by minimal ones
 * where the build has none. The order matters: the replacements are decided by looking at what the
 * copying left in the new bundle.
 */
#include "BenchMainBundle.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Plist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace BenchMainBundle {

namespace {

// Creates the parent folders first, as a replaced companion has no Contents/MacOS yet, and lets
// only the owner read, write and run the file.
void writeExecutable(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    FileUtils::writeAtomically(path, text, nullptr, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

QString make(const QString& home)
{
    const QString build = QStringLiteral(TESSAVINE_BUNDLE_PATH "/Contents/Resources/");
    const QString bundle = home + u"/Main.app"_s;
    const QString resources = bundle + u"/Contents/Resources/"_s;
    // This also creates Contents, where the Info.plist goes next.
    QDir().mkpath(resources);
    Plist::writeXml(bundle + u"/Contents/Info.plist"_s,
                    QVariantMap{{u"CFBundleShortVersionString"_s, QString::fromLatin1(Version)}});
    // Folders the generator reads file by file may be links; what it copies whole must be real.
    for (const char* name : {"extension.bundle", "Launcher.app"})
        QFile::link(build + QLatin1String(name), resources + QLatin1String(name));
    for (const char* name : {"AppSettings.plist", "createEngine.sh", "tessavinemessaginghost",
                             "TessavineHelper.app", "Nestlet.app"}) {
        const QString source = build + QLatin1String(name);
        // A resource the build lacks is skipped. The canonical path follows a link in the build to
        // its target, so that the real file or folder is copied.
        if (QFileInfo::exists(source))
            FileUtils::copyItem(QFileInfo(source).canonicalFilePath(), resources + QLatin1String(name));
    }
    if (!QFileInfo::exists(resources + u"TessavineHelper.app"_s))
        writeExecutable(resources + u"TessavineHelper.app/Contents/MacOS/TessavineHelper"_s,
                        "#!/bin/sh\nexit 0\n");
    if (!QFileInfo::exists(resources + u"Nestlet.app"_s)) {
        writeExecutable(resources + u"Nestlet.app/Contents/MacOS/Nestlet"_s, "#!/bin/sh\nexit 0\n");
        Plist::writeXml(resources + u"Nestlet.app/Contents/Info.plist"_s,
                        QVariantMap{{u"CFBundleIdentifier"_s, u"inner"_s}});
    }
    return bundle;
}

} // namespace BenchMainBundle
