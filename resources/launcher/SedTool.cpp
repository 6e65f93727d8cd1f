#include "SedTool.h"

#include "StandInTools.h"

using namespace Qt::StringLiterals;

namespace SedTool {

QStringList translatedArguments(const QStringList& arguments)
{
    QStringList result;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--")) {
            result << arguments.mid(i);
            break;
        }
        if (argument == QLatin1String("-i") && i + 1 < arguments.size() && arguments.at(i + 1).isEmpty()) {
            // BSD's "-i ''" (in place, no backup). Other forms keep the system's meaning, as
            // programs started from the app inherit this tool through PATH.
            ++i;
        }
        result << argument;
    }
    return result;
}

int run(const QStringList& arguments)
{
    const QString sed = StandInTools::findRealTool(u"sed"_s, {u"/usr/bin/sed"_s, u"/bin/sed"_s});
    if (sed.isEmpty()) {
        StandInTools::writeError(u"sed: the system's sed was not found"_s);
        return 1;
    }
    StandInTools::execute(sed, translatedArguments(arguments));
    StandInTools::writeError(u"sed: could not run %1"_s.arg(sed));
    return 1;
}

} // namespace SedTool
