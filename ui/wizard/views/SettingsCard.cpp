/*
 * Paints the rounded panel that groups settings rows, and the tinted notice that can be one of
 * those rows. The card stacks its rows in a layout without gaps and puts a divider into a wrapper
 * around each row after the first. Both widgets resolve their colours from the palette on every
 * paint, so a palette change needs no stored colour to be updated.
 */
#include "SettingsCard.h"

#include "WizardLabels.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"

#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SettingsCard::SettingsCard(QWidget* parent) : QWidget(parent), m_rows(new QVBoxLayout(this))
{
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
}

// The first row goes in bare and is returned itself; a later one is moved into a wrapper together
// with its divider. Callers must show or hide the returned widget, since hiding the bare row would
// leave the divider standing. "First" means first added, whether or not that row is visible.
QWidget* SettingsCard::addRow(QWidget* row)
{
    if (m_rows->count() == 0) {
        m_rows->addWidget(row);
        return row;
    }
    auto* withDivider = new QWidget(this);
    // The wrapper's name is built from the row's, so a row has to be named before it is added:
    // "tabs" gives "tabsWithDivider".
    withDivider->setObjectName(row->objectName() + u"WithDivider"_s);
    auto* layout = new QVBoxLayout(withDivider);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* divider = new QHBoxLayout;
    divider->setContentsMargins(DividerInset, 0, 0, 0);
    divider->addWidget(new WizardDivider(withDivider));
    layout->addLayout(divider);
    layout->addWidget(row);
    m_rows->addWidget(withDivider);
    return withDivider;
}

void SettingsCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const QPainterPath card =
        KitPainting::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius);
    painter.fillPath(card, SystemColors::resolve(SystemColors::Role::ControlBackground, pal));
    painter.strokePath(card, QPen(Tokens::Colors::primaryText().withOpacity(OutlineOpacity).resolve(pal), 1));
}

NoticeStrip::NoticeStrip(SystemColors::Role tint, const QString& title, const QString& message,
                         QWidget* parent)
    : QWidget(parent), m_tint(tint)
{
    auto* titleLabel =
        new TokenLabel(title, SystemFont::font(12, QFont::DemiBold), Tokens::Colors::primaryText(), this);
    titleLabel->setObjectName(u"noticeTitle"_s);
    auto* messageLabel = new TokenLabel(message, SystemFont::font(11), Tokens::Colors::secondaryText(), this);
    messageLabel->setObjectName(u"noticeMessage"_s);
    messageLabel->setWordWrap(true);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(titleLabel);
    texts->addWidget(messageLabel);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(new SymbolLabel(u"info.circle.fill"_s, 14, ColorToken::system(tint), this), 0,
                      Qt::AlignVCenter);
    layout->addLayout(texts, 1);
}

// Reads the text back from the label, so no second copy has to be kept in step. The lookup depends
// on the object name set in the constructor and its result is used unchecked; rename both
// together. The same holds for message().
QString NoticeStrip::title() const
{
    return findChild<QLabel*>(u"noticeTitle"_s)->text();
}

QString NoticeStrip::message() const
{
    return findChild<QLabel*>(u"noticeMessage"_s)->text();
}

// The tint is used twice: at full strength for the symbol, and here at 5 % as the background
// behind the labels.
void NoticeStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(),
                     SystemColors::withOpacity(SystemColors::resolve(m_tint, palette()), FillOpacity));
}
