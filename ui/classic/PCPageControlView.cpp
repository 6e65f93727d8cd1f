/*
 * Paints a row of page dots from two stored numbers, the page count and the current page, with
 * dotRects working out the geometry for paintEvent.
 */
#include "PCPageControlView.h"

#include <QPainter>

PCPageControlView::PCPageControlView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QColor PCPageControlView::dotColor(bool current)
{
    return QColor::fromRgbF(160 / 255.0f, 210 / 255.0f, 250 / 255.0f, current ? 1.0f : 0.3f);
}

void PCPageControlView::setPages(qint64 pages)
{
    m_pages = pages;
    update();
}

QList<QRectF> PCPageControlView::dotRects(const QSizeF& size, qint64 pages)
{
    QList<QRectF> dots;
    // A guard against a count no row of dots could show.
    constexpr qint64 MostDots = 1000;
    if (pages < 1 || pages > MostDots)
        return dots;
    // A width of 100 with 5 pages gives 50 - 20 + 4 = 34, so the dots start at 34, 42, 50, 58 and
    // 66.
    const qreal first = size.width() * 0.5 - DotSide * pages + DotSide;
    for (qint64 i = 0; i < pages; ++i)
        dots.append(QRectF(first + i * DotPitch, size.height() - DotSide, DotSide, DotSide));
    return dots;
}

QSize PCPageControlView::sizeHint() const
{
    // Leaves room for at least one dot, so a count of 0 still hints a width of 16.
    return QSize(int(qMax<qint64>(1, m_pages) * DotPitch + 8), 8);
}

void PCPageControlView::paintEvent(QPaintEvent*)
{
    const QList<QRectF> dots = dotRects(size(), m_pages);
    if (dots.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (qsizetype i = 0; i < dots.size(); ++i) {
        // A current page outside the row leaves every dot dim.
        painter.setBrush(dotColor(i == m_currentPage));
        painter.drawEllipse(dots[i]);
    }
}
