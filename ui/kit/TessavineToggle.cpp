/*
 * Lays out a title, an optional description beneath it and a switch in one row. The switch holds
 * the only on/off state: isOn() and setOn() go straight to it, and its toggled signal is passed on
 * as isOnChanged. Text colours are set when the row is built and again on a palette change.
 */
#include "TessavineToggle.h"

#include "DesignTokens.h"
#include "KitPainting.h"
#include "ToggleSwitch.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TessavineToggle::TessavineToggle(const QString& title, const QString& description, QWidget* parent)
    : QWidget(parent), m_titleLabel(new QLabel(title, this)), m_switch(new ToggleSwitch(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, VerticalPadding, 0, VerticalPadding);
    row->setSpacing(Spacing);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(TextSpacing);
    m_titleLabel->setObjectName(u"title"_s);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(Tokens::Fonts::bodyFont().font());
    texts->addWidget(m_titleLabel);
    // Without a description the pointer stays null, which applyColors() tests for.
    if (!description.isEmpty()) {
        m_descriptionLabel = new QLabel(description, this);
        m_descriptionLabel->setObjectName(u"description"_s);
        m_descriptionLabel->setTextFormat(Qt::PlainText);
        m_descriptionLabel->setFont(Tokens::Fonts::captionFont().font());
        texts->addWidget(m_descriptionLabel);
    }
    row->addLayout(texts);
    row->setAlignment(texts, Qt::AlignVCenter);
    // The stretch takes the spare width, which keeps the switch at the far end however short the
    // texts are.
    row->addStretch(1);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    m_switch->setObjectName(u"toggle"_s);
    // QAbstractButton emits toggled only on a real change, so setOn() with the current value
    // reports nothing.
    connect(m_switch, &QAbstractButton::toggled, this, &TessavineToggle::isOnChanged);
    applyColors();
}

bool TessavineToggle::isOn() const
{
    return m_switch->isChecked();
}

void TessavineToggle::setOn(bool on)
{
    m_switch->setChecked(on);
}

void TessavineToggle::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void TessavineToggle::applyColors()
{
    KitPainting::setTextColor(m_titleLabel, Tokens::Colors::primaryText().resolve(palette()));
    if (m_descriptionLabel)
        KitPainting::setTextColor(m_descriptionLabel, Tokens::Colors::secondaryText().resolve(palette()));
}
