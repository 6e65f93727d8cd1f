/*
 * Builds the wizard's header and its round close button, and shows the current step in it. A step
 * change enters through WizardHeaderBar::update(), which takes symbol and title from the step's
 * descriptor and passes the rest to the indicator row. Clicks travel the other way: the row
 * receives the step callback, while the close button's signal runs the close callback. Both
 * classes resolve their colours at paint time, so they keep no colour that could go stale when the
 * palette changes.
 */
#include "WizardHeaderBar.h"

#include "WizardLabels.h"
#include "WizardStepDescriptor.h"
#include "WizardStepIndicatorRow.h"

#include "ui/kit/DesignTokens.h"

#include "platform/gui/Symbols.h"
#include "platform/gui/SystemFont.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>

using namespace Qt::StringLiterals;

WizardCloseButton::WizardCloseButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(u"closeButton"_s);
    setToolTip(tr("Close"));
    // The button has no text, only a drawn symbol, so this name is what a screen reader can
    // announce.
    setAccessibleName(tr("Close"));
    setFixedSize(Side, Side);
    setCursor(Qt::PointingHandCursor);
}

void WizardCloseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Tokens::Colors::windowBackground().resolve(pal));
    painter.drawEllipse(QRectF(rect()));
    // Rendered for the screen's pixel ratio, so the symbol stays sharp on high-density displays.
    const QPixmap symbol = Symbols::pixmap(u"xmark.circle.fill"_s, SymbolSize,
                                           Tokens::Colors::secondaryText().resolve(pal), devicePixelRatioF());
    // Centres the symbol on the disc: (20 - 16) / 2.0 leaves 2 on each side. The floating-point
    // divisor keeps a half pixel should the difference become odd.
    const qreal inset = (Side - SymbolSize) / 2.0;
    painter.drawPixmap(QPointF(inset, inset), symbol);
}

WizardHeaderBar::WizardHeaderBar(std::function<void(WizardStep)> selectStep, std::function<void()> close,
                                 QWidget* parent)
    : QWidget(parent), m_indicators(new WizardStepIndicatorRow(std::move(selectStep), this)),
      m_symbol(new SymbolLabel(QString(), 14, Tokens::Colors::brightBlue(), this)),
      m_title(new TokenLabel(QString(), SystemFont::font(14, QFont::DemiBold), Tokens::Colors::primaryText(),
                             this)),
      m_close(new WizardCloseButton(this))
{
    setObjectName(u"headerBar"_s);
    m_title->setObjectName(u"stepTitle"_s);
    m_symbol->setObjectName(u"stepSymbol"_s);
    connect(m_close, &QAbstractButton::clicked, this, [close = std::move(close)] {
        // Calling an empty std::function throws, so a header made without a close callback ignores
        // the click.
        if (close)
            close();
    });

    auto* titleGroup = new QHBoxLayout;
    titleGroup->setSpacing(12);
    titleGroup->addWidget(m_symbol);
    titleGroup->addWidget(m_title);
    // The layout already puts its spacing of 12 between title and close button; the extra 8 widens
    // that one gap to 20.
    titleGroup->addSpacing(20 - titleGroup->spacing());
    titleGroup->addWidget(m_close);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(HorizontalPadding, VerticalPadding, HorizontalPadding, VerticalPadding);
    layout->addWidget(m_indicators);
    layout->addStretch(1);
    layout->addLayout(titleGroup);
}

// Hides QWidget::update(). Only the indicator row uses the animated argument; symbol and title
// change at once.
void WizardHeaderBar::update(WizardStep current, const std::function<bool(WizardStep)>& selectable,
                             bool animated)
{
    const WizardStepDescriptor& descriptor = WizardStepDescriptor::of(current);
    m_symbol->setSymbol(descriptor.symbolName());
    m_title->setText(descriptor.title());
    m_indicators->update(current, selectable, animated);
}

void WizardHeaderBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    const QColor fill = Tokens::Colors::accentBlueFill8().resolve(pal);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, fill);
    gradient.setColorAt(1, Tokens::Colors::accentBlueFill8().withOpacity(0.4).resolve(pal));
    painter.fillRect(rect(), gradient);
    // Painted after the gradient, over its last pixel row, so the line lies inside the bottom
    // padding and needs no margin of its own.
    painter.fillRect(QRect(0, height() - 1, width(), 1),
                     Tokens::Colors::brightBlue().withOpacity(0.2).resolve(pal));
}
