// tessavinemessaginghost: the native-messaging host of every generated app. The browser
// starts it for the app's own extension, with the extension's origin as argument (ignored)
// and the generated app's Resources folder as working folder.

#include "HostLog.h"
#include "NativeMessagingHost.h"
#include "PropertyWrapperClass.h"

#include <QCoreApplication>
#include <QDir>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct FrameStreams
{
    int input = -1;
    int output = -1;
};

// The frames get private descriptors, and the standard ones are pointed elsewhere: fd 0 at
// /dev/null and fd 1 at standard error. Stray output of any library, and the standard
// streams of the programs the host starts (the link opener), can then never reach the
// browser's pipes.
FrameStreams takeOverStandardStreams()
{
    FrameStreams streams;
    streams.input = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    streams.output = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull >= 0) {
        ::dup2(devNull, STDIN_FILENO);
        if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
            ::dup2(devNull, STDOUT_FILENO);
        ::close(devNull);
    }
    return streams;
}

int hostMain(int argc, char** argv)
{
    // A browser that closes the pipe must end the host through a failed write, not a signal.
    ::signal(SIGPIPE, SIG_IGN);

    const FrameStreams streams = takeOverStandardStreams();
    if (streams.input < 0 || streams.output < 0) {
        HostLog::write(u"Standard input closed, terminating"_s);
        HostLog::write(u"TessavineMessagingHost terminating"_s);
        return 0;
    }

    QCoreApplication application(argc, argv);
    // Listens for TessavineHelper's quit message from here on; an accepted one sets the quit
    // flag, which the host's quit check turns into the end of the run.
    PropertyWrapperClass propertyWrapper;

    NativeMessagingHost host(streams.input, streams.output, QDir::currentPath(), propertyWrapper);
    return host.exec();
}

} // namespace

int main(int argc, char** argv)
{
    return hostMain(argc, argv);
}
