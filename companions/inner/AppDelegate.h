#pragma once

#include <QObject>
#include <QString>

#include <optional>

/// Nestlet: the small bundle in a generated app's Resources folder (and, between two runs of
/// the engine, in its engine slot) that reopens the generated app. From its own executable it
/// finds the generated app six levels up, touches its own bundle, verifies the generated app
/// and opens it, then ends.
class AppDelegate final : public QObject
{
    Q_OBJECT

public:
    /// Components removed from the executable's path to reach the generated app.
    static constexpr int OuterAppLevels = 6;
    /// Components removed from the executable's path to reach Nestlet's own bundle.
    static constexpr int OwnBundleLevels = 3;
    static inline const QString TouchTool = QStringLiteral("/usr/bin/touch");
    static inline const QString VerifyTool = QStringLiteral("/usr/bin/codesign");

    /// Verifies the generated app around executablePath (the running program's absolute path);
    /// an empty path requests termination.
    explicit AppDelegate(const QString& executablePath, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(AppDelegate)

    /// Opens the generated app once the application runs.
    void applicationDidFinishLaunching();
    /// Opens the verified generated app, then requests termination in every case.
    void launchOuterApp();
    /// Asks the application to end.
    void terminateApp();

    bool appOkayToLaunch() const { return m_appOkayToLaunch; }
    std::optional<QString> outerAppURL() const { return m_outerAppURL; }

    /// path without its last count components; "/" once nothing is left to remove.
    static QString removingLastComponents(const QString& path, int count);

Q_SIGNALS:
    /// terminateApp() ran; the process's entry ends the application.
    void terminationRequested();

private:
    void verifyOuterApp(const QString& executablePath);
    void requestTermination();

    bool m_appOkayToLaunch = false;
    std::optional<QString> m_outerAppURL;
};
