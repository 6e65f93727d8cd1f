#include "WindowManager.h"

#include "E2e.h"

#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

const QString Openbox = u"/usr/bin/openbox"_s;
const QString Xprop = u"/usr/bin/xprop"_s;

// A window manager names its check window on the root window once it manages the display.
bool managed(const QProcessEnvironment& environment)
{
    QProcess xprop;
    xprop.setProcessEnvironment(environment);
    xprop.start(Xprop, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s});
    xprop.waitForFinished(TestEnvironment::PatienceMs);
    return xprop.readAllStandardOutput().contains("window id #");
}

} // namespace

WindowManager::WindowManager(const QProcessEnvironment& environment)
{
    // No session manager: the display is the test's alone.
    if (m_run.start(Openbox, {u"--sm-disable"_s}, environment, TestEnvironment::home()))
        m_managing =
            E2e::waitFor([&] { return managed(environment) || !m_run.isRunning(); }) && m_run.isRunning();
}

QString WindowManager::program()
{
    return Openbox;
}
