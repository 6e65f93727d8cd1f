#pragma once

#include <QString>

/// The main application's bundle for benchmarks that create or rebuild generated apps.
namespace BenchMainBundle {

/// The version its Info.plist carries.
inline constexpr const char* Version = "1.0";

/// Makes "<home>/Main.app" over the build's resources and returns its path; point MainBundle
/// at it. The companions are taken from the build when it has them, else small stand-ins of
/// their shape.
QString make(const QString& home);

} // namespace BenchMainBundle
