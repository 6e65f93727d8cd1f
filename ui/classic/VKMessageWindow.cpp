/*
 * Draws a rounded translucent panel behind a view and lets the user drag the window by it.
 * setContentView puts the view into a new container, which paints shadow, panel and border in that
 * order and replaces the previous container. The container is not in a layout of the window, so
 * resizeEvent keeps it at full size. The mouse handlers share m_dragOffset, which holds a value
 * only between a left press and the next release.
 */
#include "VKMessageWindow.h"

#include "ui/kit/KitPainting.h"

#include "platform/gui/SystemColors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The container under the wrapped view: the shadow and the panel the view shows on.
class MessageContainer final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = QRectF(rect());
        const QPainterPath panel = KitPainting::roundedRect(bounds, VKMessageWindow::PanelCornerRadius);
        QColor shadow = Qt::black;
        shadow.setAlphaF(float(VKMessageWindow::ShadowOpacity));
        KitPainting::drawShadow(painter, panel, shadow, VKMessageWindow::ShadowRadius,
                                VKMessageWindow::shadowOffset());
        // Source mode replaces the pixels inside the panel instead of blending, so shadow lying
        // there does not darken the half-transparent fill.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillPath(panel, VKMessageWindow::panelColor());
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Insetting by half the pen width keeps the whole stroke inside the panel: a 0.5 border
        // moves in by 0.25 and its radius drops from 8 to 7.75.
        const qreal half = VKMessageWindow::PanelBorderWidth / 2;
        painter.setPen(QPen(VKMessageWindow::panelBorderColor(), VKMessageWindow::PanelBorderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(KitPainting::roundedRect(bounds.adjusted(half, half, -half, -half),
                                                  VKMessageWindow::PanelCornerRadius - half));
    }
};

} // namespace

QColor VKMessageWindow::panelBorderColor()
{
    return SystemColors::darkGray();
}

VKMessageWindow::VKMessageWindow(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
}

void VKMessageWindow::setContentView(QWidget* view)
{
    auto* container = new MessageContainer(this);
    container->setGeometry(QRect(QPoint(0, 0), size()));
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    if (view) {
        // The view leaves the old container before that one is deleted below, so passing the same
        // view again is allowed. A different earlier view still inside goes with its container.
        view->setParent(container);
        view->setAutoFillBackground(false);
        layout->addWidget(view);
    }
    if (m_container)
        m_container->deleteLater();
    m_container = container;
    m_wrapped = view;
    // A child added to a window that is already visible stays hidden until it is shown.
    container->show();
}

void VKMessageWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_container)
        m_container->setGeometry(rect());
}

void VKMessageWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Example: a press at (500, 400) with the frame at (450, 380) stores (50, 20); moving to
        // (600, 400) then puts the window at (550, 380).
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void VKMessageWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragOffset && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - *m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void VKMessageWindow::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragOffset.reset();
    QWidget::mouseReleaseEvent(event);
}
