#include "TestMainBundle.h"

#include "TestEnvironment.h"

#include "platform/core/MainBundle.h"
#include "platform/core/Plist.h"

#include <QFile>

namespace TestMainBundle {

QString install()
{
    const QString bundle = TestEnvironment::home() + QStringLiteral("/Main.app");
    const QString resources = bundle + QStringLiteral("/Contents/Resources");
    TestEnvironment::writeFile(resources + QStringLiteral("/tessavinemessaginghost"), HostContent);
    Plist::writeXml(
        bundle + QStringLiteral("/Contents/Info.plist"),
        QVariantMap{{QStringLiteral("CFBundleShortVersionString"), QString::fromLatin1(Version)}});
    QFile::link(TestEnvironment::buildBundlePath() + QStringLiteral("/Contents/Resources/extension.bundle"),
                resources + QStringLiteral("/extension.bundle"));
    MainBundle::setBundlePathOverride(bundle);
    return bundle;
}

} // namespace TestMainBundle
