#pragma once

#include <QString>
#include <QVariantMap>

/// The application bundle that holds the running program:
/// <bundle>/Contents/MacOS/<executable> and <bundle>/Contents/Resources.
class MainBundle final
{
public:
    /// <bundle>, derived from the folder of the running executable.
    static QString bundlePath();
    /// <bundle>/Contents/Resources.
    static QString resourcePath();
    /// The bundle's Contents/Info.plist as a dictionary.
    static QVariantMap infoDictionary();
    /// CFBundleShortVersionString of the bundle when it is text, else the version compiled
    /// in: the one version lookup of the program (its windows show it, made apps carry it).
    static QString shortVersionString();
    /// The version this program was built as.
    static QString builtInVersionString();

    /// Points every lookup at another bundle. For tests; empty restores the default.
    static void setBundlePathOverride(const QString& bundlePath);

    MainBundle() = delete;
};
