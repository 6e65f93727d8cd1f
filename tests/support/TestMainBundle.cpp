/*
 * Builds a bundle of small scripts, property lists, links and copies under the temporary home and
 * points MainBundle at it. Call install() after resetHome(), which empties that home and sets the
 * override back to the build's bundle. removeInnerApp() works on what install() laid out, while
 * installBrowsers() writes to the browsers' own folders.
 */
#include "TestMainBundle.h"

#include "TestEnvironment.h"

#include "engine/BrowserKind.h"

#include "platform/core/MainBundle.h"
#include "platform/core/Plist.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace TestMainBundle {

using TestEnvironment::writeExecutable;

QString resources()
{
    return TestEnvironment::home() + u"/Main.app/Contents/Resources"_s;
}

QString install()
{
    const QString bundle = TestEnvironment::home() + u"/Main.app"_s;
    const QString target = resources() + QLatin1Char('/');
    const QString build = TestEnvironment::buildBundlePath() + u"/Contents/Resources/"_s;
    // Goes first: this write creates the Resources folder, and QFile::link() and QFile::copy()
    // below create no folders.
    writeExecutable(target + u"tessavinemessaginghost"_s, HostContent);
    Plist::writeXml(bundle + u"/Contents/Info.plist"_s,
                    QVariantMap{{u"CFBundleShortVersionString"_s, QString::fromLatin1(Version)}});
    QFile::link(build + u"extension.bundle"_s, target + u"extension.bundle"_s);
    // The launcher program is large; the generator copies its executable through the link.
    QFile::link(build + u"Launcher.app"_s, target + u"Launcher.app"_s);
    // Copies belong to the test, whereas a write through the links above would reach the build's
    // own files.
    for (const char* name : {"AppSettings.plist", "createEngine.sh"})
        QFile::copy(build + QLatin1String(name), target + QLatin1String(name));

    writeExecutable(target + u"TessavineHelper.app/Contents/MacOS/TessavineHelper"_s, HelperContent);
    Plist::writeXml(target + u"TessavineHelper.app/Contents/Info.plist"_s,
                    QVariantMap{{u"CFBundleExecutable"_s, u"TessavineHelper"_s}});
    writeExecutable(target + u"Nestlet.app/Contents/MacOS/Nestlet"_s, "#!/bin/sh\nexit 0\n");
    Plist::writeXml(target + u"Nestlet.app/Contents/Info.plist"_s,
                    QVariantMap{{u"CFBundleExecutable"_s, u"Nestlet"_s},
                                {u"CFBundleIdentifier"_s, QString::fromLatin1(NestletIdentifier)}});

    MainBundle::setBundlePathOverride(bundle);
    return bundle;
}

QString removeInnerApp()
{
    const QString innerApp = resources() + u"/Nestlet.app"_s;
    // Also true when the folder is already gone, so a second call returns the same message.
    if (!QDir(innerApp).removeRecursively())
        return {};
    // The reason is the system's own text for ENOENT, so it follows the C library instead of a
    // fixed wording.
    return u"The app could not be created: Could not copy \"%1\": %2"_s.arg(
        innerApp, QString::fromLocal8Bit(std::strerror(ENOENT)));
}

void installBrowsers()
{
    for (const BrowserKindInfo& kind : BrowserKinds::all()) {
        const QString contents = kind.bundleFolder() + u"/Contents"_s;
        writeExecutable(contents + u"/MacOS/"_s + kind.displayName, "#!/bin/sh\nexit 0\n");
        Plist::writeXml(contents + u"/Info.plist"_s,
                        QVariantMap{{u"CFBundleIdentifier"_s, kind.bundleIdentifier}});
    }
}

} // namespace TestMainBundle
