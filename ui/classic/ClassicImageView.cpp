/*
 * Draws the largest representation of an image in the middle of the widget. imageRect() works out
 * the target from the current widget size at each paint, so a resize needs no extra bookkeeping.
 */
#include "ClassicImageView.h"

#include <QPainter>

ClassicImageView::ClassicImageView(QWidget* parent) : QWidget(parent) {}

void ClassicImageView::setImage(const Image& image)
{
    m_image = image;
    update();
}

QRectF ClassicImageView::imageRect() const
{
    const QImage source = m_image.largestRepresentation();
    if (source.isNull())
        return {};
    QSizeF size = source.deviceIndependentSize();
    // A 200 by 100 image in a 100 by 100 view becomes 100 by 50, placed at y 25. An image that
    // fits keeps its size.
    if (size.width() > width() || size.height() > height())
        size = size.scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

QSize ClassicImageView::sizeHint() const
{
    const QImage source = m_image.largestRepresentation();
    return source.isNull() ? QSize(32, 32) : source.deviceIndependentSize().toSize();
}

void ClassicImageView::drawImage(QPainter& painter) const
{
    // The target is also empty when the view has no area.
    const QRectF target = imageRect();
    if (target.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image.largestRepresentation());
}

void ClassicImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawImage(painter);
}
