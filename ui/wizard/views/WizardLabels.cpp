/*
 * Provides the wizard's small display widgets: coloured text, coloured symbols and a divider line.
 * The labels keep a colour token and turn it into a real colour in applyColor(), which runs at
 * construction, on a new token and after a palette or parent change. TokenLabel writes the result
 * into its own palette, while SymbolLabel bakes it into a pixmap. WizardDivider stores nothing and
 * resolves its colour as it paints.
 */
#include "WizardLabels.h"

#include "ui/kit/DesignTokens.h"

#include "platform/gui/Symbols.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

TokenLabel::TokenLabel(const QString& text, const QFont& font, ColorToken color, QWidget* parent)
    : QLabel(parent), m_color(color)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
    applyColor();
}

void TokenLabel::setColor(ColorToken color)
{
    m_color = color;
    applyColor();
}

void TokenLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    // The mode changes minimumSizeHint(), so the layout must ask for it again; the repaint alone
    // would keep the old limits.
    updateGeometry();
    update();
}

QString TokenLabel::displayedText() const
{
    if (m_elideMode == Qt::ElideNone || wordWrap())
        return text();
    return fontMetrics().elidedText(text(), m_elideMode, contentsRect().width());
}

QSize TokenLabel::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    // An eliding label may shrink to the width of the ellipsis. With QLabel's own minimum the
    // layout would keep room for the whole text and nothing would be cut.
    if (m_elideMode != Qt::ElideNone && !wordWrap())
        size.setWidth(fontMetrics().horizontalAdvance(u"\u2026"_s));
    return size;
}

void TokenLabel::paintEvent(QPaintEvent* event)
{
    if (m_elideMode == Qt::ElideNone || wordWrap() || !pixmap().isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(contentsRect(), int(alignment()), displayedText());
}

QPalette TokenLabel::surroundingPalette() const
{
    return parentWidget() ? parentWidget()->palette() : QApplication::palette();
}

void TokenLabel::applyColor()
{
    // setPalette() delivers its change event before it returns, so the flag has to be up around
    // the call.
    m_applying = true;
    QPalette own = palette();
    // Resolved against the surrounding palette because the label's own already carries the result
    // of an earlier call.
    own.setColor(QPalette::WindowText, m_color.resolve(surroundingPalette()));
    setPalette(own);
    m_applying = false;
}

void TokenLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // Our own palette change must not start another one.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) && !m_applying)
        applyColor();
}

SymbolLabel::SymbolLabel(const QString& symbol, int size, ColorToken color, QWidget* parent)
    : TokenLabel(QString(), QFont(), color, parent), m_symbol(symbol), m_size(size)
{
    setFixedSize(size, size);
    // The base constructor can only reach TokenLabel's applyColor(), so the first pixmap is made
    // here, once symbol and size are set.
    applyColor();
}

void SymbolLabel::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    applyColor();
}

void SymbolLabel::applyColor()
{
    if (m_size <= 0)
        return; // still being built
    setPixmap(Symbols::pixmap(m_symbol, m_size, m_color.resolve(surroundingPalette()), devicePixelRatioF()));
}

WizardDivider::WizardDivider(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void WizardDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Tokens::Colors::separator().resolve(palette()));
}
