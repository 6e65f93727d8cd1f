/*
 * Lays out a centred title and text above a button, with equal stretch above and below holding the
 * button in the middle.
 */
#include "ui/kit/PlaceholderPane.h"

#include "ui/kit/DesignTokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

PlaceholderPane::PlaceholderPane(const QString& title, const QString& text, QWidget* button, QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setFont(Tokens::Fonts::titleSemiboldFont().font());
    titleLabel->setAlignment(Qt::AlignCenter);
    auto* textLabel = new QLabel(text, this);
    textLabel->setFont(Tokens::Fonts::subheadlineFont().font());
    textLabel->setAlignment(Qt::AlignCenter);

    // The texts fill the upper half; the button takes its full width in the middle.
    auto* texts = new QVBoxLayout;
    texts->setSpacing(12);
    // Takes the spare height above the texts, so they sit just over the button.
    texts->addStretch(1);
    texts->addWidget(titleLabel);
    texts->addWidget(textLabel);
    texts->addSpacing(24);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    // Stretches of 1, 2 and 1 offer the button half the row, 200 of 400 pixels, within its size
    // limits.
    buttonRow->addWidget(button, 2);
    buttonRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addLayout(texts, 1);
    layout->addLayout(buttonRow);
    // Balances the stretch of the texts.
    layout->addStretch(1);
}
