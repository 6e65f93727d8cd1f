#pragma once

#include <QString>

#include <functional>

/// The private home every test runs in: HOME, XDG_DATA_HOME and XDG_CONFIG_HOME point
/// into one temporary folder made when the test program starts; XDG_RUNTIME_DIR is another
/// private temporary folder.
namespace TestEnvironment {

/// Bound for anything a working system does at once; reaching it is a failure, not a slow
/// machine.
inline constexpr int PatienceMs = 10000;

/// The temporary home folder.
QString home();
/// Empties the home folder and forgets all settings, so each test starts clean.
void resetHome();
/// The application bundle of the build tree.
QString buildBundlePath();
/// The folder of test data files checked into the source tree (tests/data).
QString dataPath(const QString& relative);
/// The folder where tests save screenshots for people to look at.
QString screenshotFolder();

/// Reads a whole file as bytes (empty when missing).
QByteArray readFile(const QString& path);
/// Writes a file, creating its folder.
void writeFile(const QString& path, const QByteArray& bytes);
/// Writes a program (a script, usually) that everybody may run and only the owner change.
void writeExecutable(const QString& path, const QByteArray& bytes);

/// Runs the event loop until done() holds, at most patienceMs; false when it never did.
/// done() is asked again whenever events arrive and at least every few milliseconds, so it
/// may also wait for what other processes do.
bool processEventsUntil(const std::function<bool()>& done, int patienceMs = PatienceMs);

} // namespace TestEnvironment
