#pragma once

#include <QPushButton>

/// The button of customised lists; it adds no behaviour of its own to the platform's.
class CustomizeListButton final : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;
};
