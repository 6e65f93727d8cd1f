#pragma once

#include <QString>
#include <QStringList>

#include <functional>

/// What the tests with a real browser share: the browser, the switches it needs on this
/// machine and bounded waits.
namespace E2e {

/// Debian's Chromium; the tests skip when it is absent.
inline const QString Chromium = QStringLiteral("/usr/bin/chromium");
/// The longest any single wait of these tests lasts.
inline constexpr int DeadlineMs = 90'000;

/// Why the browser tests cannot run here, or empty when they can.
QString missingPrerequisite();

/// No sandbox (tests may run as root), nothing fetched from outside, extensions from the
/// command line allowed, every "*.test" site resolved to 127.0.0.1 and every other name to
/// nothing, so no test reaches beyond the machine.
QStringList browserSwitches();

/// Keeps events (the local web server) going until the condition holds or the deadline
/// passes; true when it holds.
bool waitFor(const std::function<bool()>& condition, int deadlineMs = DeadlineMs);

} // namespace E2e
