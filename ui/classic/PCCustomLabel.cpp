/*
 * Lays out and paints the label's text through a QTextDocument instead of QLabel's own drawing.
 * Setting the text turns the current properties into a Style kept in m_applied. Measuring and
 * painting then both build their document in layoutText from that style, so the sizes reported
 * match what is drawn. Changing a property alone alters nothing until updateString runs again.
 */
#include "PCCustomLabel.h"

#include "ui/kit/KitPainting.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

PCCustomLabel::PCCustomLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

void PCCustomLabel::awakeFromNib()
{
    // Takes over the text QLabel already holds; without a value here updateString would return
    // early.
    m_stringValue = text();
    updateString();
}

void PCCustomLabel::setStringValue(const std::optional<QString>& value)
{
    // With no value the shown text is cleared, but updateString stops early and m_applied keeps
    // the earlier style.
    m_stringValue = value;
    setText(value.value_or(QString()));
    updateString();
}

PCCustomLabel::Style PCCustomLabel::styleFromProperties() const
{
    Style style;
    if (m_enableLineHeight)
        style.lineHeight = m_lineHeight;
    if (m_enableLineSpacing)
        style.lineSpacing = m_lineSpacing;
    // Later settings win: right over justified, justified over centre.
    if (m_isCenter)
        style.alignment = Qt::AlignHCenter;
    if (m_isJustified)
        style.alignment = Qt::AlignJustify;
    if (m_isRight)
        style.alignment = Qt::AlignRight;
    // With character spacing off the letters are still tightened by 0.4; natural spacing needs it
    // enabled with a value of 0.
    style.kerning = m_enableCharacterSpacing ? qreal(m_characterSpacing) : DefaultKerning;
    style.shadow = m_isShadow;
    return style;
}

void PCCustomLabel::updateString()
{
    if (!m_stringValue)
        return;
    Style style = styleFromProperties();
    // A label that once got its shadow keeps it, as it keeps its text.
    if (m_applied && m_applied->shadow)
        style.shadow = true;
    m_applied = style;
    setAlignment(style.alignment | Qt::AlignTop);
    updateGeometry();
    update();
}

void PCCustomLabel::layoutText(QTextDocument& document, qreal width) const
{
    QFont font = this->font();
    if (m_applied)
        font.setLetterSpacing(QFont::AbsoluteSpacing, m_applied->kerning);
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    // A width of -1, as sizeHint passes, means no wrapping.
    document.setTextWidth(width);
    QTextCursor cursor(&document);
    QTextBlockFormat block;
    if (m_applied) {
        block.setAlignment(m_applied->alignment);
        // A fixed height wins over spacing: with height 20 and spacing 4, lines are 20 high and
        // the 4 is ignored.
        if (m_applied->lineHeight)
            block.setLineHeight(*m_applied->lineHeight, QTextBlockFormat::FixedHeight);
        else if (m_applied->lineSpacing != 0)
            block.setLineHeight(m_applied->lineSpacing, QTextBlockFormat::LineDistanceHeight);
    }
    // Set before the text goes in, so that each paragraph a line break starts inherits it.
    cursor.setBlockFormat(block);
    // Plain text: the label shows names and downloaded text, never markup.
    cursor.insertText(text());
}

int PCCustomLabel::heightForWidth(int width) const
{
    QTextDocument document;
    layoutText(document, width);
    // Rounded up so the last line is not cut: 40.2 becomes 41.
    return qCeil(document.size().height());
}

QSize PCCustomLabel::sizeHint() const
{
    QTextDocument document;
    layoutText(document, -1);
    const QSizeF natural = document.size();
    return QSize(qCeil(natural.width()), qCeil(natural.height()));
}

QSize PCCustomLabel::minimumSizeHint() const
{
    // Zero width lets layouts narrow the label freely; the height follows the current width, taken
    // as at least 1.
    return QSize(0, heightForWidth(qMax(1, width())));
}

void PCCustomLabel::paintEvent(QPaintEvent*)
{
    QTextDocument document;
    layoutText(document, width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The document draws in the Text role, while a label's colour belongs to its foreground role.
    context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
    if (m_applied && m_applied->shadow) {
        // The shadow is the text itself, darkened and blurred, drawn first.
        QImage silhouette(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        // The image is sized in device pixels: at ratio 2 a 100 × 20 label gets 200 × 40, still
        // painted in label coordinates.
        silhouette.setDevicePixelRatio(devicePixelRatioF());
        silhouette.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the image is blurred.
            QPainter shadowPainter(&silhouette);
            QAbstractTextDocumentLayout::PaintContext shadowContext = context;
            shadowContext.palette.setColor(QPalette::Text, shadowColor());
            document.documentLayout()->draw(&shadowPainter, shadowContext);
        }
        KitPainting::drawBlurred(painter, silhouette, ShadowBlurRadius, shadowOffset(), devicePixelRatioF());
    }
    document.documentLayout()->draw(&painter, context);
}
