#pragma once

#include <QList>
#include <QRectF>
#include <QWidget>

/// A row of page dots, the current one bright, along the bottom of the view.
class PCPageControlView : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal DotSide = 4;
    static constexpr qreal DotPitch = 8;
    static QColor dotColor(bool current);

    explicit PCPageControlView(QWidget* parent = nullptr);

    qint64 currentPage() const { return m_currentPage; }
    /// Only stores the page; the dots change at the next drawing.
    void setCurrentPage(qint64 page) { m_currentPage = page; }
    qint64 pages() const { return m_pages; }
    /// Stores the number and draws again.
    void setPages(qint64 pages);

    /// The dots of a view of that size: the first at width ÷ 2 − 4 × pages + 4, then every 8,
    /// 4 × 4 at the bottom edge. None for fewer than one page.
    static QList<QRectF> dotRects(const QSizeF& size, qint64 pages);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 m_currentPage = 0;
    qint64 m_pages = 0;
};
