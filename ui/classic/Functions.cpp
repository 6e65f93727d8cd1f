#include "Functions.h"

#include "engine/AppNameRules.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/OneShotTimer.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace Qt::StringLiterals;

void Functions::delay(double seconds, std::function<void()> block)
{
    // A timer counts whole milliseconds in an int: longer waits are cut to the longest one.
    constexpr double Longest = 2147483647.0;
    const double milliseconds =
        std::isfinite(seconds) && seconds > 0 ? std::min(std::round(seconds * 1000.0), Longest) : 0.0;
    const std::chrono::milliseconds wait(static_cast<qint64>(milliseconds));
    // The timer belongs to the main thread: start it there, whatever thread asks.
    Dispatch::main([wait, block = std::move(block)] {
        OneShotTimer::singleShot(wait, QCoreApplication::instance(), [block] {
            Log::nslog(u"Do some work"_s);
            if (block)
                block();
        });
    });
}

void Functions::printTest()
{
    Log::nslog(u"test"_s);
}

std::optional<QString> Functions::appNameRefusal(const QString& name)
{
    const std::optional<AppNameRules::Refusal> refusal = AppNameRules::refusal(name);
    if (!refusal)
        return std::nullopt;
    using Fault = AppNameRules::Fault;
    if (refusal->fault == Fault::Empty || refusal->fault == Fault::Separator)
        return QCoreApplication::translate("Functions", "Invalid Application Name. Please correct the name.");
    return refusal->message;
}
