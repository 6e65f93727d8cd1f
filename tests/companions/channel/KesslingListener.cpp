// A second process for the channel tests: listens for one identifier and prints one line per
// delivered message, "ready" once it listens, and ends when its standard input closes.

#include "companions/channel/HelperQuitMessage.h"
#include "companions/channel/Kessling.h"

#include "platform/core/Dispatch.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void printLine(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString identifier = arguments.size() > 1 ? arguments.at(1) : HelperQuitMessage::Identifier;

    Kessling channel(HelperQuitMessage::GroupIdentifier, QString());
    channel.listenForMessageWithIdentifier(identifier, [](const KesslingMessage& message) {
        printLine(u"main=%1 message=%2"_s.arg(Dispatch::isMainThread() ? 1 : 0)
                      .arg(message ? *message : u"(none)"_s));
    });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });

    printLine(u"ready"_s);
    return app.exec();
}
