#pragma once

#include <QByteArray>
#include <QString>

/// A generated app in the test's home as its launcher leaves it while the engine runs:
/// <home>/Applications/<name>.app/Contents/{Info.plist, MacOS/<name>, Resources/{icon.icns,
/// <name>.app}}. The outer executable is a script that records that it ran.
class GeneratedAppLayout final
{
public:
    explicit GeneratedAppLayout(const QString& name);

    QString bundlePath() const { return m_bundlePath; }
    QString resourcesPath() const { return m_bundlePath + QStringLiteral("/Contents/Resources"); }
    /// <Resources>/<name>.app.
    QString engineSlotPath() const
    {
        return resourcesPath() + QLatin1Char('/') + m_name + QStringLiteral(".app");
    }
    /// The file the outer executable writes when it runs.
    QString ranMarkerPath() const { return m_bundlePath + QStringLiteral("/ran"); }
    QByteArray iconBytes() const;

    /// Copies a companion bundle of the build (e.g. "Nestlet.app") to <Resources>/<as>.
    bool installCompanion(const QString& bundleName, const QString& as = {}) const;
    /// Copies program (an executable) to a path inside the app, making its folders.
    bool installProgram(const QString& program, const QString& relativePath) const;

private:
    QString m_name;
    QString m_bundlePath;
};
