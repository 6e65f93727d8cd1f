#include "LineLimitedLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace {

// Glyph advances are fractional while the label is whole pixels wide: a line that overhangs
// the label by less than half a pixel rounds to the label's width and draws inside it, so it
// is neither broken nor shortened for that.
constexpr qreal PixelRounding = 0.5;

} // namespace

LineLimitedLabel::LineLimitedLabel(const QString& text, const QFont& font, ColorToken color, int maximumLines,
                                   Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), m_text(text), m_color(color), m_maximumLines(qMax(1, maximumLines)),
      m_alignment(alignment)
{
    setFont(font);
    setAccessibleName(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList LineLimitedLabel::displayedLines() const
{
    // A line cut by the label's lower edge would show as a stripe of glyph tops; at least one
    // line is drawn, however little room there is.
    const int fitting = height() / QFontMetrics(font()).lineSpacing();
    return wrappedLines(width(), qBound(1, fitting, m_maximumLines));
}

QStringList LineLimitedLabel::wrappedLines(int width, int lineLimit) const
{
    QStringList lines;
    if (width <= 0 || m_text.isEmpty())
        return lines;
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width + PixelRounding);
        if (lines.size() == lineLimit - 1) {
            // The last line allowed takes the rest of the text, shortened at its end when it
            // does not fit.
            const QString rest = m_text.mid(line.textStart()).simplified();
            const bool fits = QFontMetricsF(font()).horizontalAdvance(rest) < width + PixelRounding;
            lines.append(fits ? rest : QFontMetrics(font()).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

int LineLimitedLabel::heightForWidth(int width) const
{
    // Layouts may offer more than the label takes; it wraps at the width it will really get.
    width = qBound(minimumWidth(), width, maximumWidth());
    const int lineCount = qMax<qsizetype>(1, displayedLines(width).size());
    return lineCount * QFontMetrics(font()).lineSpacing();
}

QSize LineLimitedLabel::sizeHint() const
{
    const int natural = QFontMetrics(font()).horizontalAdvance(m_text) + 1;
    const int width = qMin(natural, maximumWidth());
    return {width, heightForWidth(width)};
}

QSize LineLimitedLabel::minimumSizeHint() const
{
    return {0, QFontMetrics(font()).lineSpacing()};
}

void LineLimitedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color.resolve(palette()));
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const QStringList lines = displayedLines();
    const int blockHeight = int(lines.size()) * metrics.lineSpacing();
    int y = (height() - blockHeight) / 2;
    for (const QString& line : lines) {
        const QRect row(0, y, width(), metrics.lineSpacing());
        painter.drawText(row, int(m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, line);
        y += metrics.lineSpacing();
    }
}
