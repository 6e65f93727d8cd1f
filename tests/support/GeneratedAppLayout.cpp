/*
 * Builds a small app bundle under the test home: the resources folder first, then the property
 * list, an executable script and an icon. The install methods later copy built bundles or programs
 * into it and report success as a bool.
 */
#include "GeneratedAppLayout.h"

#include "TestEnvironment.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Plist.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

GeneratedAppLayout::GeneratedAppLayout(const QString& name)
    : m_name(name), m_bundlePath(TestEnvironment::home() + u"/Applications/"_s + name + u".app"_s)
{
    FileUtils::ensureDirectory(resourcesPath());
    Plist::writeXml(
        m_bundlePath + u"/Contents/Info.plist"_s,
        QVariantMap{{u"CFBundleExecutable"_s, name}, {u"CFBundleIdentifier"_s, u"com.example.generated"_s}});
    const QString executable = m_bundlePath + u"/Contents/MacOS/"_s + name;
    // From Contents/MacOS the script climbs two levels, so the marker lands at the path
    // ranMarkerPath() gives.
    TestEnvironment::writeExecutable(executable,
                                     "#!/bin/sh\necho \"$0\" > \"$(dirname \"$0\")/../../ran\"\n");
    TestEnvironment::writeFile(resourcesPath() + u"/icon.icns"_s, iconBytes());
}

QByteArray GeneratedAppLayout::iconBytes() const
{
    // The explicit length keeps the NUL bytes, at which a plain C string would end.
    return QByteArray("icns\0\0\0\x08", 8);
}

bool GeneratedAppLayout::installCompanion(const QString& bundleName, const QString& as) const
{
    const QString source = TestEnvironment::buildBundlePath() + u"/Contents/Resources/"_s + bundleName;
    return FileUtils::copyItem(source, resourcesPath() + QLatin1Char('/') + (as.isEmpty() ? bundleName : as));
}

bool GeneratedAppLayout::installProgram(const QString& program, const QString& relativePath) const
{
    const QString target = m_bundlePath + QLatin1Char('/') + relativePath;
    return FileUtils::ensureDirectory(QFileInfo(target).path()) && FileUtils::copyItem(program, target);
}
