/*
 * Finds a process id in the script text and asks xdotool to activate that process's visible
 * windows. The script isn't interpreted beyond that, and run() returns 0 on every path, so a
 * window that can't be raised is no error for the caller.
 */
#include "OsascriptTool.h"

#include "StandInTools.h"

#include <QProcess>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace OsascriptTool {

qint64 processIdIn(const QStringList& arguments)
{
    // "unix id is 4321" yields 4321. At most ten digits are captured, which fits a qint64.
    static const QRegularExpression pattern(u"unix id is\\s*(\\d{1,10})"_s);
    for (const QString& argument : arguments) {
        const QRegularExpressionMatch match = pattern.match(argument);
        if (match.hasMatch())
            return match.captured(1).toLongLong();
    }
    // 0 means no id was found, and run() then does nothing.
    return 0;
}

int run(const QStringList& arguments)
{
    const qint64 pid = processIdIn(arguments);
    if (pid <= 0)
        return 0;
    // X11 desktops let a window tool raise the windows of a process; without one there is
    // nothing portable to ask.
    const QString tool = StandInTools::findRealTool(u"xdotool"_s, {});
    if (tool.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
        return 0;
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(tool,
                  {u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(pid), u"windowactivate"_s});
    // Each wait ends after two seconds, and a tool still running by then is killed, so the caller
    // isn't held up for long.
    if (process.waitForStarted(2000) && !process.waitForFinished(2000))
        process.kill();
    return 0;
}

} // namespace OsascriptTool
