#pragma once

#include <QString>
#include <QStringList>

/// Generated apps as the generator leaves them on disk, for benchmarks of the lists.
namespace BenchApps {

/// Writes "App 0" … "App <count - 1>" into the folder (executable, Info.plist and launcher
/// script each; every second one tabbed with two tabs, every third one with the extension)
/// and registers them all; returns their appIDs in that order.
QStringList write(const QString& folder, int count);

/// Writes the configuration of each app written by write(): its name "App <i>" and address
/// "https://example.com/<i>", in the order of the appIDs.
void writeConfigurations(const QStringList& appIDs);

} // namespace BenchApps
