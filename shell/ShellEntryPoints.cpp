/*
 * shared() hands out one table by reference, made on its first call, so a slot filled later takes
 * effect at the next open().
 */
#include "shell/ShellEntryPoints.h"

#include "platform/core/Log.h"

using namespace Qt::StringLiterals;

ShellEntryPoints& ShellEntryPoints::shared()
{
    static ShellEntryPoints entryPoints;
    return entryPoints;
}

void ShellEntryPoints::open(const std::function<void()>& entryPoint, const QString& name)
{
    if (entryPoint) {
        entryPoint();
        return;
    }
    Log::nslog(u"🔍 TESSAVINE: %1 is not available in this build"_s.arg(name));
}
