#pragma once

#include <QPixmap>
#include <QToolButton>

/// A pull-down menu of the library's filter bar drawn as a small chip: a leading symbol, an
/// optional text and a "chevron.down", on the control background with a faint outline.
/// The menu is filled by the owner when it is about to show.
class LibraryChip final : public QToolButton
{
    Q_OBJECT

public:
    LibraryChip(int horizontalPadding, QWidget* parent = nullptr);

    void setContent(const QString& symbol, const QString& text);
    QString symbol() const { return m_symbol; }
    QString chipText() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// The two symbols in the colour and resolution of now, drawn again only when these change.
    void refreshPixmaps(const QColor& color, qreal ratio);

    int m_horizontalPadding;
    QPixmap m_symbolPixmap;
    QPixmap m_chevronPixmap;
    QString m_pixmapKey;
    QString m_symbol;
    QString m_text;
};
