/*
 * Walks one folder without descending into it and puts each entry through two tests: the cheap one
 * on its name first, then isGeneratedApp(), which has to read the bundle's property list.
 */
#include "shell/GeneratedAppCount.h"

#include "engine/GeneratedAppInfo.h"
#include "platform/core/Log.h"

#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

bool isGeneratedApp(const QString& bundlePath)
{
    bool ok = false;
    const QVariantMap info = GeneratedAppInfo::read(bundlePath, &ok);
    const QVariant identifier = info.value(u"CFBundleIdentifier"_s);
    // The type check keeps a number or a missing identifier from being converted to text.
    return ok && identifier.metaType().id() == QMetaType::QString &&
           identifier.toString().startsWith(u"com.Quenzel.Tessavine"_s);
}

} // namespace

int GeneratedAppCount::inFolder(const QString& folder)
{
    int count = 0;
    std::error_code error;
    std::filesystem::directory_iterator it(folder.toStdString(), error);
    // increment(error) reports a failure through error instead of throwing; one that comes midway
    // ends the loop, and the count so far is dropped.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const QString name = QString::fromStdString(it->path().filename().string());
        if (name.endsWith(u".app"_s) && isGeneratedApp(QString::fromStdString(it->path().string())))
            ++count;
    }
    if (error) {
        Log::nslog(
            u"❌ Error reading Applications directory: %1"_s.arg(QString::fromStdString(error.message())));
        return 0;
    }
    Log::nslog(u"📊 Found %1 Tessavine apps in Applications directory"_s.arg(count));
    return count;
}
