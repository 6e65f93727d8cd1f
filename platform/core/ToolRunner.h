#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

/// What a finished tool run produced.
struct ToolResult
{
    bool started = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;

    bool succeeded() const { return started && exitCode == 0; }
};

/// Starts external tools by absolute path, never through a shell.
///
/// The macOS signing and extended-attribute tools are not on Linux: a call to
/// "/usr/bin/codesign" that cannot be run is skipped with one log line and an empty
/// output, and "/usr/bin/xattr" is carried out in-process. "/bin/chmod -R <octal mode>
/// <paths>" is carried out in-process too (starting the tool cost more than its work);
/// other forms of chmod run the tool. The interceptor sees all of these calls.
class ToolRunner final
{
public:
    struct Call
    {
        QString program;
        QStringList arguments;
        bool detached = false;
    };
    /// Answers a call in place of running it; nullopt lets the call run for real.
    using Interceptor = std::function<std::optional<ToolResult>(const Call&)>;

    /// Runs the tool, waits for it and captures both output streams.
    static ToolResult run(const QString& program, const QStringList& arguments,
                          const QString& workingDirectory = {});
    /// Starts the tool in its own session, with its standard streams on the null device and
    /// none of our other descriptors, and does not wait; true when it started.
    static bool startDetached(const QString& program, const QStringList& arguments,
                              const QString& workingDirectory = {});

    /// Sees every call before it runs. For tests; an empty function removes it.
    static void setInterceptor(Interceptor interceptor);

    ToolRunner() = delete;
};

/// Records every tool call while it lives, and answers the calls its filter accepts
/// with a fixed result. For tests.
class ToolRecorder final
{
public:
    ToolRecorder();
    ~ToolRecorder();
    ToolRecorder(const ToolRecorder&) = delete;
    ToolRecorder& operator=(const ToolRecorder&) = delete;

    /// Calls of this program are answered with the result instead of running.
    void fake(const QString& program, ToolResult result);
    std::vector<ToolRunner::Call> calls() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
