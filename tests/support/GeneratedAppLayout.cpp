#include "GeneratedAppLayout.h"

#include "TestEnvironment.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Plist.h"

#include <QFileInfo>

GeneratedAppLayout::GeneratedAppLayout(const QString& name)
    : m_name(name),
      m_bundlePath(TestEnvironment::home() + QStringLiteral("/Applications/") + name + QStringLiteral(".app"))
{
    FileUtils::ensureDirectory(resourcesPath());
    Plist::writeXml(
        m_bundlePath + QStringLiteral("/Contents/Info.plist"),
        QVariantMap{{QStringLiteral("CFBundleExecutable"), name},
                    {QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.example.generated")}});
    const QString executable = m_bundlePath + QStringLiteral("/Contents/MacOS/") + name;
    TestEnvironment::writeExecutable(executable,
                                     "#!/bin/sh\necho \"$0\" > \"$(dirname \"$0\")/../../ran\"\n");
    TestEnvironment::writeFile(resourcesPath() + QStringLiteral("/icon.icns"), iconBytes());
}

QByteArray GeneratedAppLayout::iconBytes() const
{
    return QByteArray("icns\0\0\0\x08", 8);
}

bool GeneratedAppLayout::installCompanion(const QString& bundleName, const QString& as) const
{
    const QString source =
        TestEnvironment::buildBundlePath() + QStringLiteral("/Contents/Resources/") + bundleName;
    return FileUtils::copyItem(source, resourcesPath() + QLatin1Char('/') + (as.isEmpty() ? bundleName : as));
}

bool GeneratedAppLayout::installProgram(const QString& program, const QString& relativePath) const
{
    const QString target = m_bundlePath + QLatin1Char('/') + relativePath;
    return FileUtils::ensureDirectory(QFileInfo(target).path()) && FileUtils::copyItem(program, target);
}
