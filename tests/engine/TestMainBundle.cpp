/*
 * Builds an application bundle in the temporary home, and separately a stub bundle for each known
 * browser, from tiny shell scripts, fresh property lists and pieces of the real build. install()
 * fills its bundle first and points MainBundle at it last. It uses the home in force at the time
 * of the call, so a resetHome() belongs before it.
 */
#include "TestMainBundle.h"

#include "TestEnvironment.h"

#include "engine/BrowserKind.h"

#include "platform/core/MainBundle.h"
#include "platform/core/Plist.h"

#include <QFile>

namespace TestMainBundle {

using TestEnvironment::writeExecutable;

QString resources()
{
    return TestEnvironment::home() + QStringLiteral("/Main.app/Contents/Resources");
}

QString install()
{
    const QString bundle = TestEnvironment::home() + QStringLiteral("/Main.app");
    const QString target = resources() + QLatin1Char('/');
    const QString build = TestEnvironment::buildBundlePath() + QStringLiteral("/Contents/Resources/");
    writeExecutable(target + QStringLiteral("tessavinemessaginghost"), HostContent);
    Plist::writeXml(
        bundle + QStringLiteral("/Contents/Info.plist"),
        QVariantMap{{QStringLiteral("CFBundleShortVersionString"), QString::fromLatin1(Version)}});
    // A link leads into the build's own folder, so a test must not write below it. The two small
    // files further down are copied and may be changed.
    QFile::link(build + QStringLiteral("extension.bundle"), target + QStringLiteral("extension.bundle"));
    // The launcher program is large; the generator copies its executable through the link.
    QFile::link(build + QStringLiteral("Launcher.app"), target + QStringLiteral("Launcher.app"));
    // QFile::copy() does not overwrite, so calling install() again in the same home keeps the
    // copies already there.
    for (const char* name : {"AppSettings.plist", "createEngine.sh"})
        QFile::copy(build + QLatin1String(name), target + QLatin1String(name));

    writeExecutable(target + QStringLiteral("TessavineHelper.app/Contents/MacOS/TessavineHelper"),
                    HelperContent);
    Plist::writeXml(target + QStringLiteral("TessavineHelper.app/Contents/Info.plist"),
                    QVariantMap{{QStringLiteral("CFBundleExecutable"), QStringLiteral("TessavineHelper")}});
    writeExecutable(target + QStringLiteral("Nestlet.app/Contents/MacOS/Nestlet"), "#!/bin/sh\nexit 0\n");
    // CFBundleExecutable repeats the name of the file written under Contents/MacOS; the two have
    // to stay in step.
    Plist::writeXml(
        target + QStringLiteral("Nestlet.app/Contents/Info.plist"),
        QVariantMap{{QStringLiteral("CFBundleExecutable"), QStringLiteral("Nestlet")},
                    {QStringLiteral("CFBundleIdentifier"), QString::fromLatin1(NestletIdentifier)}});

    MainBundle::setBundlePathOverride(bundle);
    return bundle;
}

void installBrowsers()
{
    for (const BrowserKindInfo& kind : BrowserKinds::all()) {
        const QString contents = kind.bundleFolder() + QStringLiteral("/Contents");
        // The program bears the display name, as in "Google Chrome.app/Contents/MacOS/Google
        // Chrome".
        writeExecutable(contents + QStringLiteral("/MacOS/") + kind.displayName, "#!/bin/sh\nexit 0\n");
        Plist::writeXml(contents + QStringLiteral("/Info.plist"),
                        QVariantMap{{QStringLiteral("CFBundleIdentifier"), kind.bundleIdentifier}});
    }
}

} // namespace TestMainBundle
