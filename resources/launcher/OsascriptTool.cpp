#include "OsascriptTool.h"

#include "StandInTools.h"

#include <QProcess>
#include <QRegularExpression>

namespace OsascriptTool {

qint64 processIdIn(const QStringList& arguments)
{
    static const QRegularExpression pattern(QStringLiteral("unix id is\\s*(\\d{1,10})"));
    for (const QString& argument : arguments) {
        const QRegularExpressionMatch match = pattern.match(argument);
        if (match.hasMatch())
            return match.captured(1).toLongLong();
    }
    return 0;
}

int run(const QStringList& arguments)
{
    const qint64 pid = processIdIn(arguments);
    if (pid <= 0)
        return 0;
    // X11 desktops let a window tool raise the windows of a process; without one there is
    // nothing portable to ask.
    const QString tool = StandInTools::findRealTool(QStringLiteral("xdotool"), {});
    if (tool.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
        return 0;
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(tool, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                         QString::number(pid), QStringLiteral("windowactivate")});
    if (process.waitForStarted(2000) && !process.waitForFinished(2000))
        process.kill();
    return 0;
}

} // namespace OsascriptTool
