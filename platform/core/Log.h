#pragma once

#include <QString>

#include <functional>

/// The two output channels of the system: "print" lines on standard output and
/// system-log lines on standard error. User text is always passed as an argument,
/// never used as a format.
class Log final
{
public:
    enum class Channel
    {
        Print,
        System
    };
    using Sink = std::function<void(Channel, const QString&)>;

    /// Writes one line to standard output.
    static void print(const QString& line);
    /// Writes one line to standard error (the stand-in for the system log).
    static void nslog(const QString& line);

    /// Replaces where lines go; an empty sink restores the standard streams. For tests.
    static void setSink(Sink sink);

    Log() = delete;
};

/// Collects every line logged while it lives. For tests.
class LogCapture final
{
public:
    LogCapture();
    ~LogCapture();

    QStringList lines() const;
    QStringList printLines() const;
    QStringList systemLines() const;
    bool contains(const QString& line) const;

private:
    struct Entry
    {
        Log::Channel channel;
        QString line;
    };
    std::vector<Entry> entries() const;

    struct State;
    std::shared_ptr<State> m_state;
};
