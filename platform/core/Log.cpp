/*
 * Passes each log line to the installed sink or, when there is none, to LogLines by channel. The
 * sink sits in one process-wide guarded cell; LogCapture puts a recording sink there and answers
 * its queries from copies of what was recorded.
 */
#include "Log.h"

#include "Guarded.h"

#include "platform/base/LogLines.h"

#include <QMutex>
#include <QStringList>

namespace {

Guarded<Log::Sink>& currentSink()
{
    // Built on first use, so logging works even from the constructor of another static object.
    static Guarded<Log::Sink> sink;
    return sink;
}

// Lines are written under the sink's lock, so lines of different threads never mix.
void emitLine(Log::Channel channel, const QString& line)
{
    // The sink runs with the cell's non-recursive mutex held, so it must not log or call setSink
    // itself.
    currentSink().update([&](const Log::Sink& sink) {
        if (sink) {
            sink(channel, line);
            return;
        }
        const QByteArray bytes = line.toUtf8();
        const std::string_view text(bytes.constData(), size_t(bytes.size()));
        if (channel == Log::Channel::Print)
            LogLines::print(text);
        else
            LogLines::nslog(text);
    });
}

} // namespace

void Log::print(const QString& line)
{
    emitLine(Channel::Print, line);
}

void Log::nslog(const QString& line)
{
    emitLine(Channel::System, line);
}

void Log::setSink(Sink sink)
{
    currentSink().write(std::move(sink));
}

struct LogCapture::State
{
    mutable QMutex mutex;
    std::vector<Entry> entries;
};

LogCapture::LogCapture() : m_state(std::make_shared<State>())
{
    // The sink holds the state weakly: once the capture is gone, lock() gives null and the line is
    // dropped.
    std::weak_ptr<State> weak = m_state;
    Log::setSink([weak](Log::Channel channel, const QString& line) {
        if (auto state = weak.lock()) {
            QMutexLocker lock(&state->mutex);
            state->entries.push_back({channel, line});
        }
    });
}

LogCapture::~LogCapture()
{
    // Returns to the default output, not to an earlier sink, so captures must not overlap.
    Log::setSink({});
}

std::vector<LogCapture::Entry> LogCapture::entries() const
{
    QMutexLocker lock(&m_state->mutex);
    // The copy is made before the lock is released.
    return m_state->entries;
}

QStringList LogCapture::lines() const
{
    QStringList result;
    for (const Entry& entry : entries())
        result << entry.line;
    return result;
}

QStringList LogCapture::printLines() const
{
    QStringList result;
    for (const Entry& entry : entries())
        if (entry.channel == Log::Channel::Print)
            result << entry.line;
    return result;
}

QStringList LogCapture::systemLines() const
{
    QStringList result;
    for (const Entry& entry : entries())
        if (entry.channel == Log::Channel::System)
            result << entry.line;
    return result;
}

bool LogCapture::contains(const QString& line) const
{
    // Matches a whole line, case included: "abc" is not found in "abc def".
    return lines().contains(line);
}
