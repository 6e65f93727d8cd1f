#pragma once

#include "ui/kit/ColorToken.h"

#include <QStringList>
#include <QWidget>

/// Plain text wrapped to the label's width and cut after a number of lines, or after the
/// whole lines its height holds when a layout gives it less (a card of capped height), the
/// last line ending in an ellipsis when text was left out. The colour is a design colour, so
/// the label follows light and dark. The whole text is its accessible name.
class LineLimitedLabel final : public QWidget
{
    Q_OBJECT

public:
    LineLimitedLabel(const QString& text, const QFont& font, ColorToken color, int maximumLines,
                     Qt::Alignment alignment, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    int maximumLines() const { return m_maximumLines; }
    /// The lines at that width when the height takes them all, up to maximumLines.
    QStringList displayedLines(int width) const { return wrappedLines(width, m_maximumLines); }
    /// The lines as they are drawn at the label's size: never more than its height holds.
    QStringList displayedLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList wrappedLines(int width, int lineLimit) const;

    QString m_text;
    ColorToken m_color;
    int m_maximumLines;
    Qt::Alignment m_alignment;
};
