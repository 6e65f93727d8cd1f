/*
 * Lays out the wizard's footer row, pushes the step's state into its widgets and paints its
 * background. The constructor moves both callbacks into the buttons and keeps no copy, so a click
 * goes from the button to the wizard without passing through the bar's own state. The owner hands
 * update() the complete state each time, since only the child widgets remember it. Painting covers
 * just the line and the fill; the children draw on top.
 */
#include "WizardFooterBar.h"

#include "WizardLabels.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/TessavineButton.h"

#include "platform/gui/SystemFont.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {
constexpr int SeparatorHeight = 1;
} // namespace

WizardFooterBar::WizardFooterBar(std::function<void()> back, std::function<void()> primary, QWidget* parent)
    : QWidget(parent),
      m_back(new TessavineButton(tr("Back"), TessavineButton::Style::secondary, std::move(back), this)),
      m_emptyBackSlot(new QWidget(this)),
      m_counter(new TokenLabel(QString(), SystemFont::font(15, QFont::Medium), Tokens::Colors::primaryText(),
                               this)),
      m_primary(new TessavineButton(QString(), TessavineButton::Style::primary, std::move(primary), this))
{
    setObjectName(u"footerBar"_s);
    m_back->setObjectName(u"backButton"_s);
    m_emptyBackSlot->setObjectName(u"emptyBackSlot"_s);
    // Zero width: the slot holds height only and leaves the left end of the row empty.
    m_emptyBackSlot->setFixedSize(0, EmptyBackSlotHeight);
    m_counter->setObjectName(u"stepCounter"_s);
    m_primary->setObjectName(u"primaryButton"_s);
    // Return reaches the primary action through the frame; clicks and Space stay with it.
    m_back->setFocusPolicy(Qt::TabFocus);
    m_primary->setFocusPolicy(Qt::TabFocus);

    auto* layout = new QHBoxLayout(this);
    // The top margin is 21 against 20 below, because the first pixel row belongs to the painted
    // line.
    layout->setContentsMargins(HorizontalPadding, VerticalPadding + SeparatorHeight, HorizontalPadding,
                               VerticalPadding);
    layout->addWidget(m_back);
    layout->addWidget(m_emptyBackSlot);
    // The two equal stretches centre the counter between its neighbours, not in the bar: with Back
    // 80 wide and the primary button 140, it sits about 30 left of the middle.
    layout->addStretch(1);
    layout->addWidget(m_counter);
    layout->addStretch(1);
    layout->addWidget(m_primary);
}

// Hides QWidget::update(), so a plain repaint of this class has to be asked for as
// QWidget::update().
void WizardFooterBar::update(bool showsBack, bool backEnabled, const QString& counter,
                             const QString& primaryTitle, bool primaryEnabled)
{
    m_back->setVisible(showsBack);
    m_back->setEnabled(backEnabled);
    m_emptyBackSlot->setVisible(!showsBack);
    m_counter->setText(counter);
    // A new title can change the button's width, so the layout has to measure it again; an
    // unchanged title skips that work.
    if (m_primary->text() != primaryTitle) {
        m_primary->setText(primaryTitle);
        m_primary->updateGeometry();
    }
    m_primary->setEnabled(primaryEnabled);
}

void WizardFooterBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    QLinearGradient fill(0, SeparatorHeight, 0, height());
    fill.setColorAt(0, Tokens::Colors::blueFill10().withOpacity(0.3).resolve(pal));
    fill.setColorAt(1, Tokens::Colors::blueFill10().withOpacity(0.1).resolve(pal));
    painter.fillRect(rect().adjusted(0, SeparatorHeight, 0, 0), fill);
    QLinearGradient line(0, 0, width(), 0);
    line.setColorAt(0, Tokens::Colors::brightBlue().withOpacity(0.2).resolve(pal));
    line.setColorAt(1, Tokens::Colors::deepBlue().withOpacity(0.1).resolve(pal));
    painter.fillRect(QRect(0, 0, width(), SeparatorHeight), line);
}
