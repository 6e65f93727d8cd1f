#pragma once

#include "platform/core/Log.h"

#include <QString>

#include <functional>
#include <optional>

/// Who answers a kind of panel, kept for the whole program: a test's responder before the
/// presenter the application installed. Without either the panel is logged and cancelled,
/// so a program that shows no panels never blocks on one.
template <typename Panel> class PanelAnswers final
{
public:
    using Answer = std::function<std::optional<QString>(const Panel&)>;

    static Answer& responder()
    {
        static Answer answer;
        return answer;
    }
    static Answer& presenter()
    {
        static Answer answer;
        return answer;
    }

    /// The chosen path, or nothing on cancel.
    static std::optional<QString> run(const Panel& panel)
    {
        if (const Answer& respond = responder())
            return respond(panel);
        if (const Answer& present = presenter())
            return present(panel);
        Log::nslog(QStringLiteral("No panel presenter installed; cancelled panel: %1").arg(panel.title));
        return std::nullopt;
    }
};
