#include "SedTool.h"

#include "StandInTools.h"

namespace SedTool {

std::vector<std::string> translatedArguments(const std::vector<std::string>& arguments)
{
    std::vector<std::string> result;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            result.insert(result.end(), arguments.begin() + long(i), arguments.end());
            break;
        }
        if (argument == "-i" && i + 1 < arguments.size() && arguments[i + 1].empty()) {
            // BSD's "-i ''" (in place, no backup). Other forms keep the system's meaning, as
            // programs started from the app inherit this tool through PATH.
            ++i;
        }
        result.push_back(argument);
    }
    return result;
}

int run(const std::vector<std::string>& arguments)
{
    const std::string sed = StandInTools::findRealTool("sed", {"/usr/bin/sed", "/bin/sed"});
    if (sed.empty()) {
        StandInTools::writeError("sed: the system's sed was not found");
        return 1;
    }
    StandInTools::execute(sed, translatedArguments(arguments));
    StandInTools::writeError("sed: could not run " + sed);
    return 1;
}

} // namespace SedTool
