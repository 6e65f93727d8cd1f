/*
 * Runs one short-lived xdotool or xprop process per question or action and turns the printed text
 * into window ids, names, numbers and rectangles. Window ids travel between the functions as the
 * text xdotool printed. Actions on windows and workspaces ask first and then poll the matching
 * query, because the window manager carries them out in its own time. The programs inherit this
 * process's environment, so DISPLAY must name the display beforehand.
 */
#include "DesktopDriver.h"

#include "E2e.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace DesktopDriver {

QString xdotool(const QStringList& arguments)
{
    // Debian 12's xdotool ends a search at an X error when a window it walks past is destroyed
    // meanwhile (a browser opening a window makes and drops a few), and prints nothing: that
    // answer tells nothing of the windows, so the search is made again on the tree as it is now.
    const bool search = !arguments.isEmpty() && arguments.first() == u"search"_s;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QProcess process;
        process.start(Xdotool, arguments);
        process.waitForFinished(TestEnvironment::PatienceMs);
        const bool treeChanged = process.readAllStandardError().contains("X Error of failed request");
        // Only a search is repeated, as a second click or key press would change the outcome. Once
        // the time is up, the last answer is returned even if an X error cut it short.
        if (!search || !treeChanged || clock.hasExpired(TestEnvironment::PatienceMs))
            return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
}

QString windowNamed(const QString& title)
{
    // xdotool reads the name as a regular expression; escaping and anchoring keep "a.b" from
    // matching "axb" or "a.b - more". Of several matches the first line is taken.
    return xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s,
                    u"^"_s + QRegularExpression::escape(title) + u"$"_s})
        .section(u'\n', 0, 0);
}

bool waitForWindow(const QString& title)
{
    return E2e::waitFor([&] { return !windowNamed(title).isEmpty(); });
}

QString activeWindow()
{
    return xdotool({u"getactivewindow"_s});
}

QString windowClass(const QString& window)
{
    QProcess xprop;
    xprop.start(u"/usr/bin/xprop"_s, {u"-id"_s, window, u"WM_CLASS"_s});
    xprop.waitForFinished(TestEnvironment::PatienceMs);
    // WM_CLASS(STRING) = "<instance>", "<class>"
    const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    // Cut at the quotes, the line gives the instance as piece 1, the separator as 2 and the class
    // as 3; without the property the result is empty.
    return line.section(u'"', 3, 3);
}

QString windowTitle(const QString& window)
{
    return xdotool({u"getwindowname"_s, window});
}

QStringList windowsOfClass(const QString& windowClass)
{
    const QString found = xdotool({u"search"_s, u"--onlyvisible"_s, u"--class"_s,
                                   u"^"_s + QRegularExpression::escape(windowClass) + u"$"_s});
    // Splitting an empty answer would give a list with one empty id, which callers would count as
    // a window.
    return found.isEmpty() ? QStringList() : found.split(u'\n');
}

bool activate(const QString& window)
{
    xdotool({u"windowactivate"_s, u"--sync"_s, window});
    // The ids are compared as text, so the window must be given in the decimal form xdotool
    // prints, not in hexadecimal.
    return E2e::waitFor([&] { return activeWindow() == window; }, TestEnvironment::PatienceMs);
}

QString windowState(const QString& window)
{
    QProcess xprop;
    xprop.start(u"/usr/bin/xprop"_s, {u"-id"_s, window, u"WM_STATE"_s});
    xprop.waitForFinished(TestEnvironment::PatienceMs);
    // WM_STATE(WM_STATE):
    //         window state: Iconic
    //         icon window: 0x0
    static const QRegularExpression state(uR"(window state: (\w+))"_s);
    return state.match(QString::fromUtf8(xprop.readAllStandardOutput())).captured(1);
}

bool minimise(const QString& window)
{
    xdotool({u"windowminimize"_s, u"--sync"_s, window});
    return E2e::waitFor([&] { return windowState(window) == u"Iconic"_s; }, TestEnvironment::PatienceMs);
}

// A number xdotool printed, or -1.
int numberOf(const QString& output)
{
    bool isNumber = false;
    const int number = output.toInt(&isNumber);
    // Zero is the first workspace, so an empty or unreadable answer needs a value of its own.
    return isNumber ? number : -1;
}

int currentDesktop()
{
    return numberOf(xdotool({u"get_desktop"_s}));
}

int desktopOf(const QString& window)
{
    return numberOf(xdotool({u"get_desktop_for_window"_s, window}));
}

bool moveToDesktop(const QString& window, int desktop)
{
    xdotool({u"set_desktop_for_window"_s, window, QString::number(desktop)});
    return E2e::waitFor([&] { return desktopOf(window) == desktop; }, TestEnvironment::PatienceMs);
}

bool switchToDesktop(int desktop)
{
    xdotool({u"set_desktop"_s, QString::number(desktop)});
    return E2e::waitFor([&] { return currentDesktop() == desktop; }, TestEnvironment::PatienceMs);
}

QRect geometry(const QString& window)
{
    const QString lines = xdotool({u"getwindowgeometry"_s, u"--shell"_s, window});
    QMap<QString, int> values;
    for (const QString& line : lines.split(u'\n'))
        values.insert(line.section(u'=', 0, 0), line.section(u'=', 1).toInt());
    // Keys that were not printed count as 0, so a window that is gone yields an empty rectangle at
    // the origin.
    return {values.value(u"X"_s), values.value(u"Y"_s), values.value(u"WIDTH"_s), values.value(u"HEIGHT"_s)};
}

void clickAt(QPoint point, int clicks)
{
    // Move and click share one call, so the click follows the move directly.
    xdotool({u"mousemove"_s, QString::number(point.x()), QString::number(point.y()), u"click"_s,
             u"--repeat"_s, QString::number(clicks), u"1"_s});
}

void keys(const QStringList& names)
{
    for (const QString& name : names)
        xdotool({u"key"_s, u"--delay"_s, u"50"_s, name});
}

void type(const QString& text)
{
    xdotool({u"type"_s, u"--delay"_s, u"20"_s, text});
}

void saveScreenshot(const QString& name)
{
    QProcess grabber;
    grabber.start(QStringLiteral(TESSAVINE_SCREEN_GRABBER),
                  {TestEnvironment::screenshotFolder() + u"/"_s + name + u".png"_s});
    // Expectations rather than assertions: a failed picture marks the test as failed but lets it
    // run on.
    EXPECT_TRUE(grabber.waitForFinished(TestEnvironment::PatienceMs));
    EXPECT_EQ(grabber.exitCode(), 0) << name.toStdString();
}

} // namespace DesktopDriver
