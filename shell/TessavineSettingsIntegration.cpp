#include "shell/TessavineSettingsIntegration.h"

#include "shell/ShellEntryPoints.h"

#include "platform/core/Dispatch.h"

using namespace Qt::StringLiterals;

void TessavineSettingsIntegration::showSettings()
{
    // Windows live on the main thread; so does the table of entry points.
    Dispatch::main(
        [] { ShellEntryPoints::open(ShellEntryPoints::shared().showSettings, u"The settings window"_s); });
}
