#pragma once

#include "ui/kit/WideButton.h"

/// The main action of a pane: white content on the accent colour.
class PrimaryButton final : public WideButton
{
    Q_OBJECT

public:
    PrimaryButton(const QString& title, const QString& icon, std::function<void()> action = {},
                  QWidget* parent = nullptr);
    WideButtonLook look() const override;
};
