/*
 * Lays out a symbol and a title and colours both from the palette. The constructor and palette
 * changes go through applyColors, which renders the symbol again under its stored name.
 */
#include "TessavineSectionHeader.h"

#include "DesignTokens.h"
#include "KitPainting.h"

#include "platform/gui/Symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

TessavineSectionHeader::TessavineSectionHeader(const QString& title, const QString& systemImage,
                                               QWidget* parent)
    : QWidget(parent), m_systemImage(systemImage), m_symbolLabel(new QLabel(this)),
      m_titleLabel(new QLabel(title, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Spacing);
    m_symbolLabel->setObjectName(u"symbol"_s);
    // Fixed before any pixmap is set, so the title starts at the same place whatever the symbol's
    // own shape.
    m_symbolLabel->setFixedSize(SymbolSize, SymbolSize);
    m_titleLabel->setObjectName(u"title"_s);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(Tokens::Fonts::headlineMediumFont().font());
    layout->addWidget(m_symbolLabel, 0, Qt::AlignVCenter);
    layout->addWidget(m_titleLabel, 0, Qt::AlignVCenter);
    // Takes up the spare width, so symbol and title stay together at the leading edge.
    layout->addStretch(1);
    applyColors();
}

QString TessavineSectionHeader::title() const
{
    return m_titleLabel->text();
}

void TessavineSectionHeader::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void TessavineSectionHeader::applyColors()
{
    // The colour is baked into the pixmap, so a new palette needs a new rendering rather than a
    // repaint.
    m_symbolLabel->setPixmap(Symbols::pixmap(
        m_systemImage, SymbolSize, Tokens::Colors::brightBlue().resolve(palette()), devicePixelRatioF()));
    KitPainting::setTextColor(m_titleLabel, Tokens::Colors::primaryText().resolve(palette()));
}
