// The generated app's executable, and, when started through a link of its tool folder, the
// tool its launcher script calls under that link's name.

#include "Launcher.h"
#include "StandInTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);

    const QString invokedAs = argc > 0 ? QFile::decodeName(argv[0]) : QString();
    if (const StandInTools::Tool tool = StandInTools::forInvocation(invokedAs, qEnvironmentVariable("PATH")))
        return tool(arguments);

    // The path we were started by, not the resolved one: the bundle may be reached through a
    // linked folder, and the script must see the path its app was opened at.
    QString executable = invokedAs;
    if (!executable.contains(QLatin1Char('/')))
        executable = QFileInfo(u"/proc/self/exe"_s).canonicalFilePath();
    return Launcher::run(QDir::current().absoluteFilePath(executable), arguments);
}
