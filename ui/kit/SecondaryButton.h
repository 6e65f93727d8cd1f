#pragma once

#include "ui/kit/WideButton.h"

/// The actions beside the main one: a quiet grey body.
class SecondaryButton final : public WideButton
{
    Q_OBJECT

public:
    /// An empty systemImage shows the title alone.
    SecondaryButton(const QString& title, const QString& systemImage = {}, std::function<void()> action = {},
                    QWidget* parent = nullptr);
    WideButtonLook look() const override;
};
