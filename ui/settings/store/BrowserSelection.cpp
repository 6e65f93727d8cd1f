/*
 * Turns the item picked for a browser kind into the path of the executable to run. A folder is
 * resolved to a program in its Contents/MacOS, and a plain file must be executable itself. A
 * bundle program already named as the kind's display name is returned where it is; any other goes
 * through BrowserBundles::present() and comes back as a path in the configured browsers folder. On
 * failure the result is empty and the reason, if asked for, is filled in.
 */
#include "BrowserSelection.h"

#include "engine/BrowserKind.h"
#include "platform/core/BrowserBundles.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/core/Plist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Info.plist of a bundle is small; anything larger is not one.
constexpr qint64 MaxInfoPlistBytes = 1024 * 1024;

QString tr(const char* text)
{
    return QCoreApplication::translate("BrowserSelection", text);
}

void setReason(QString* out, const QString& reason)
{
    if (out)
        *out = reason;
}

// The name the bundle declares, when it is one plain file name.
QString declaredExecutableName(const QString& bundle)
{
    const QVariantMap info =
        Plist::readDictionary(bundle + u"/Contents/Info.plist"_s, nullptr, MaxInfoPlistBytes);
    const QVariant name = info.value(u"CFBundleExecutable"_s);
    // A number or a missing key is refused here, since toString() would turn a number into a name.
    if (name.metaType().id() != QMetaType::QString)
        return {};
    const QString text = name.toString();
    // The name is appended to Contents/MacOS/, so one like "../tool" would lead out of that
    // folder.
    if (text.isEmpty() || text.contains(QLatin1Char('/')) || text == u"."_s || text == u".."_s)
        return {};
    return text;
}

QString bundleBaseName(const QString& bundle)
{
    QString name = QFileInfo(bundle).fileName();
    // "Foo.app" gives "Foo"; a folder without that ending keeps its whole name.
    if (name.endsWith(u".app"_s))
        name.chop(4);
    return name;
}

} // namespace

QString BrowserSelection::configuredBrowsersFolder()
{
    return Paths::applicationSupport() + u"/Tessavine/ConfiguredBrowsers"_s;
}

std::optional<QString> BrowserSelection::executableFor(BrowserType browser, const QString& chosenPath,
                                                       QString* reason)
{
    const BrowserKindInfo& kind = BrowserKinds::forKind(browser.ordinal());
    const QFileInfo chosen(chosenPath);
    QString program = chosen.absoluteFilePath();
    if (chosen.isDir()) {
        // Drops a trailing slash, with which fileName() would be empty and the fallback name lost.
        const QString bundle = QDir::cleanPath(chosen.absoluteFilePath());
        QString name = declaredExecutableName(bundle);
        if (name.isEmpty())
            name = bundleBaseName(bundle);
        const QString executable = bundle + u"/Contents/MacOS/"_s + name;
        // The name is still empty when the folder is the root; the path would then be the MacOS
        // folder itself.
        if (name.isEmpty() || !FileUtils::isExecutableFile(executable)) {
            setReason(reason, tr("%1 holds no browser executable (Contents/MacOS/%2).").arg(bundle, name));
            return std::nullopt;
        }
        // A made app's engine builder starts Contents/MacOS/<display name> of the bundle, so a
        // bundle whose program is named otherwise is presented as a program of its own.
        if (name == kind.displayName)
            return executable;
        program = executable;
    } else if (!FileUtils::isExecutableFile(chosenPath)) {
        setReason(reason, chosen.exists() ? tr("%1 is not an executable file.").arg(chosenPath)
                                          : tr("%1 does not exist.").arg(chosenPath));
        return std::nullopt;
    }

    Error error;
    const QString folder = configuredBrowsersFolder();
    if (!BrowserBundles::present(folder, {kind.displayName, kind.bundleIdentifier, {program}}, &error)) {
        setReason(reason, error.localizedDescription.isEmpty()
                              ? tr("%1 could not be set up as %2.").arg(chosenPath, kind.displayName)
                              : error.localizedDescription);
        return std::nullopt;
    }
    // Built from the display name, not from the chosen file: for a kind shown as "Foo" it ends in
    // Foo.app/Contents/MacOS/Foo, so two choices presented for one kind give the same path.
    return folder + u"/"_s + kind.displayName + u".app/Contents/MacOS/"_s + kind.displayName;
}
