#pragma once

#include "platform/core/OneShotTimer.h"

#include <QPushButton>

#include <chrono>

/// A button that shows its help text in the shared help popover once the pointer has
/// rested on it for two seconds, and closes it when the pointer leaves. The user default
/// "DisablePopUpHelp" turns the help off.
class VKCustomTooltipButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString customTooltip READ customTooltip WRITE setCustomTooltip)

public:
    static constexpr std::chrono::milliseconds TooltipDelay{2000};
    static const QString DisablePopUpHelpKey;

    explicit VKCustomTooltipButton(QWidget* parent = nullptr);
    ~VKCustomTooltipButton() override;

    /// The help text; without one the button shows no help.
    QString customTooltip() const { return m_customTooltip; }
    void setCustomTooltip(const QString& text) { m_customTooltip = text; }

    /// The pending timer that shows the help.
    const OneShotTimer& timer() const { return m_timer; }

    void showTooltipTimerFired();
    void showTooltip();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    OneShotTimer m_timer;
    QString m_customTooltip;
};
