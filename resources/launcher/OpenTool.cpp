/*
 * Sorts the command line into an application, addresses and program arguments, then takes one of
 * two routes. With "-a" it resolves the application to an executable and starts it detached;
 * without it, each address goes to the desktop. Problems are written as errors and give status 1.
 */
#include "OpenTool.h"

#include "StandInTools.h"

#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/Workspace.h"

#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace OpenTool {

namespace {

int usage()
{
    StandInTools::writeError(u"usage: open [-n] [-g] -a <application> [--args arguments...]\n"
                             "       open <http, https or mailto address>"_s);
    return 1;
}

int openAddress(const QString& text)
{
    Error error;
    // Strict parsing leaves a malformed address invalid instead of repairing it.
    if (!Workspace::openURL(QUrl(text, QUrl::StrictMode), &error)) {
        StandInTools::writeError(u"open: "_s + error.localizedDescription);
        return 1;
    }
    return 0;
}

} // namespace

QString executableOf(const QString& application)
{
    const QFileInfo info(application);
    // An executable file is taken as it is; only a folder is treated as a bundle.
    if (info.isFile() && info.isExecutable())
        return info.absoluteFilePath();
    if (!info.isDir())
        return {};
    // The folder's name is the fallback: "Notes.app" gives "Notes", so Contents/MacOS/Notes is
    // tried when Info.plist declares no usable name.
    QString name = info.completeBaseName();
    const QVariant declared =
        Plist::readDictionary(info.absoluteFilePath() + u"/Contents/Info.plist"_s, nullptr, 1024 * 1024)
            .value(u"CFBundleExecutable"_s);
    // A name containing a slash is passed over, so it can't lead to a file outside Contents/MacOS.
    if (declared.metaType().id() == QMetaType::QString && !declared.toString().contains(QLatin1Char('/')))
        name = declared.toString();
    const QFileInfo executable(info.absoluteFilePath() + u"/Contents/MacOS/"_s + name);
    return executable.isFile() && executable.isExecutable() ? executable.absoluteFilePath() : QString();
}

int run(const QStringList& arguments)
{
    QString application;
    QStringList programArguments;
    QStringList addresses;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--args")) {
            // Everything after "--args" belongs to the program, even words like "-a", so parsing
            // stops here.
            programArguments = arguments.mid(i + 1);
            break;
        }
        if (argument == QLatin1String("-a")) {
            // Steps onto the application's name, so the loop doesn't take it for an address; "-a"
            // as the last word is a usage error.
            if (++i >= arguments.size())
                return usage();
            application = arguments.at(i);
        } else if (argument == QLatin1String("-n") || argument == QLatin1String("-g")) {
            // Every start is a new instance in the background here.
        } else if (argument.startsWith(QLatin1Char('-'))) {
            return usage();
        } else {
            addresses << argument;
        }
    }

    if (application.isEmpty()) {
        if (addresses.isEmpty())
            return usage();
        int status = 0;
        // A failure doesn't stop the loop: each address is tried, and the status is 1 if at least
        // one failed.
        for (const QString& address : addresses)
            status |= openAddress(address);
        return status;
    }

    const QString executable = executableOf(application);
    if (executable.isEmpty()) {
        StandInTools::writeError(u"Unable to find application named '%1'"_s.arg(application));
        return 1;
    }
    // Addresses come first: "-a App x --args -v" starts App with "x -v".
    if (!ToolRunner::startDetached(executable, addresses + programArguments)) {
        StandInTools::writeError(u"open: could not start %1"_s.arg(executable));
        return 1;
    }
    return 0;
}

} // namespace OpenTool
