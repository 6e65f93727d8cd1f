#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

/// The Info.plist of a generated app (or of a bundle inside one): where it is, how much of
/// it is read back, and the keys that the generator, the rebuild and the editors write
/// alike.
class GeneratedAppInfo final
{
public:
    /// Ours are a few kilobytes; anything far larger is not one of ours.
    static constexpr qint64 MaxBytes = 1024 * 1024;

    /// <bundle>/Contents/Info.plist.
    static QString path(const QString& bundlePath);
    /// The bundle's Info.plist; empty (ok false) when missing, larger than MaxBytes or no
    /// dictionary.
    static QVariantMap read(const QString& bundlePath, bool* ok = nullptr);

    /// The identifier of the generated app of that name: "com.Quenzel.Tessavine" followed by
    /// the name with its blanks as underscores.
    static QString identifierForAppName(const QString& appName);
    /// Whether an Info.plist's identifier value is one that this system gives its apps.
    static bool isGeneratedIdentifier(const QVariant& identifier);
    /// Names icon.icns as the bundle's icon and drops the keys that would name another.
    static void useIconFile(QVariantMap& info);

    GeneratedAppInfo() = delete;
};
