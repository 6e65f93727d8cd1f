#pragma once

#include <QString>
#include <QStringList>

/// The options of one generated app for the read-back tests.
struct AppSpec
{
    QString name;
    QString url;
    QString browser = QStringLiteral("chrome");
    bool needTab = false;
    QStringList tabs;
    bool incognito = false;
    bool extension = false;
    QString appID;
};

namespace GeneratedBundle {

/// Writes <folder>/<name>.app with the launcher builder's script, the skeleton's Info.plist
/// and an executable named after the app; returns the bundle path.
QString write(const QString& folder, const AppSpec& spec);
/// Writes a bundle around a given launcher text (Contents/Resources/script), or, with
/// asExecutable, as the bundle executable itself as the earliest apps had it.
QString writeWithLauncher(const QString& folder, const QString& name, const QByteArray& launcher,
                          bool asExecutable = false);

} // namespace GeneratedBundle
