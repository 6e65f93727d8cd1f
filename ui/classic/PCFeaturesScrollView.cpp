/*
 * Turns wheel events, page steps and size changes into a page index and a horizontal scroll bar
 * position. Animated moves feed the values of one QVariantAnimation into setVisibleX, while live
 * wheel moves stop that animation and set the position directly. When a live scroll ends,
 * scrollDidEnd picks the nearest page, and updateNav and showPageInControl bring the buttons and
 * dots into line. The buttons and the page control are held by QPointer and can be null, so each
 * use tests them first.
 */
#include "PCFeaturesScrollView.h"

#include "ui/classic/PCPageControlView.h"

#include <QAbstractButton>
#include <QEvent>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

PCFeaturesScrollView::PCFeaturesScrollView(QWidget* parent)
    : QScrollArea(parent), m_animation(new QVariantAnimation(this))
{
    setFrameShape(QFrame::NoFrame);
    // Hidden, the horizontal bar still holds the position that visibleX reads and setVisibleX
    // writes.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    m_animation->setDuration(int(ScrollAnimationDuration.count()));
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setVisibleX(value.toReal()); });
}

PCFeaturesScrollView::~PCFeaturesScrollView() = default;

void PCFeaturesScrollView::setDocumentView(QWidget* document)
{
    // The filter comes off before setWidget, because QScrollArea deletes the widget it replaces.
    if (QWidget* old = widget())
        old->removeEventFilter(this);
    setWidget(document);
    if (document)
        document->installEventFilter(this);
    documentChanged();
}

bool PCFeaturesScrollView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && event->type() == QEvent::Resize)
        documentChanged();
    return QScrollArea::eventFilter(watched, event);
}

void PCFeaturesScrollView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    documentChanged();
}

void PCFeaturesScrollView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    if (m_inWindow)
        return;
    m_inWindow = true;
    if (m_pageControl) {
        m_pageControl->setPages(PagesInWindow);
        m_pageControl->setCurrentPage(0);
    }
}

qreal PCFeaturesScrollView::visibleX() const
{
    return horizontalScrollBar()->value() - m_padding;
}

qreal PCFeaturesScrollView::contentX() const
{
    if (m_animation->state() == QAbstractAnimation::Running)
        return m_animation->endValue().toReal();
    return visibleX();
}

void PCFeaturesScrollView::setVisibleX(qreal x)
{
    // The scroll bar clamps to its range, so a target past the last full page stops at the
    // document's right edge.
    horizontalScrollBar()->setValue(qRound(x + m_padding));
}

qreal PCFeaturesScrollView::pageWidth() const
{
    return width();
}

qreal PCFeaturesScrollView::pageCount() const
{
    const qreal page = pageWidth();
    return widget() && page > 0 ? widget()->width() / page : 0.0;
}

void PCFeaturesScrollView::documentChanged()
{
    m_padding = 0;
    setViewportMargins(m_padding, 0, m_padding, 0);
    if (widget() && widget()->width() > width() && m_nextBtn)
        m_nextBtn->show();
    // Keeps the same page in view at a new width: page 2 moves from 1600 to 2000 when the scroller
    // grows from 800 to 1000.
    scrollToXPosition(float(m_currentPage * pageWidth() - m_padding));
    if (m_pageControl)
        m_pageControl->setPages(PagesAfterChange);
}

void PCFeaturesScrollView::wheelEvent(QWheelEvent* event)
{
    // Devices with precise deltas report points; a wheel reports eighths of a degree.
    const QPointF delta =
        !event->pixelDelta().isNull() ? QPointF(event->pixelDelta()) : QPointF(event->angleDelta()) / 8.0;
    if (std::abs(delta.y()) > std::abs(delta.x())) {
        event->ignore();
        return;
    }
    event->accept();
    m_isScrollDirectionLeft = delta.x() > 0;
    // The first sideways event after an ended scroll only clears m_scrollStarted and moves
    // nothing; the next one opens a new live scroll and records its origin.
    if (!m_scrollStarted) {
        m_lastOrigin = visibleX();
        m_scrollStarted = true;
        m_scrollEnded = false;
    } else if (m_scrollEnded) {
        m_scrollStarted = false;
        return;
    }
    m_animation->stop();
    scrollToXPositionWithoutAnimate(float(visibleX() - delta.x()));

    if (event->phase() == Qt::ScrollEnd) {
        // The end phase settles the scroll now, so the pending pause is stopped to keep
        // scrollDidEnd from running a second time.
        m_quietPause.stop();
        scrollDidEnd();
        return;
    }
    m_quietPause.start(LiveScrollQuietPause, [this] { scrollDidEnd(); });
}

void PCFeaturesScrollView::scrollDidEnd()
{
    m_scrollEnded = true;
    const qreal page = pageWidth();
    // With pages 800 wide, stopping at 1300 gives 1.625, which rounds to page 2 and a target of
    // 1600. A zero width keeps the old page.
    if (page > 0)
        m_currentPage = int(std::round(visibleX() / page));
    const float target = float(m_currentPage * page);
    if (widget() && target < widget()->width())
        scrollToXPosition(target - float(m_padding));
    showPageInControl();
    updateNav();
}

void PCFeaturesScrollView::nextPage()
{
    const float target = float((m_currentPage + 1) * pageWidth());
    if (widget() && target < widget()->width()) {
        scrollToXPosition(target - float(m_padding));
        // The index changes as the move starts, not when it finishes, so a second call during the
        // animation aims one page further.
        ++m_currentPage;
    }
    showPageInControl();
    if (m_pageControl)
        m_pageControl->updateGeometry();
    updateNav();
}

void PCFeaturesScrollView::prevPage()
{
    if (m_currentPage > 0) {
        scrollToXPosition(float((m_currentPage - 1) * pageWidth() - m_padding));
        --m_currentPage;
    }
    showPageInControl();
    if (m_pageControl)
        m_pageControl->updateGeometry();
    updateNav();
}

void PCFeaturesScrollView::showPageInControl()
{
    if (!m_pageControl)
        return;
    m_pageControl->setCurrentPage(m_currentPage);
    m_pageControl->update();
}

void PCFeaturesScrollView::updateNav()
{
    // The count may be fractional: a document 2000 wide over pages of 800 gives 2.5, so page 1
    // still offers the next button (2.5 > 2) and page 2 hides it (3 >= 2.5).
    const qreal count = pageCount();
    if (m_currentPage > 0 && m_backBtn)
        m_backBtn->show();
    if (m_currentPage + 1 >= count && m_nextBtn)
        m_nextBtn->hide();
    if (m_currentPage == 0 && m_backBtn)
        m_backBtn->hide();
    if (count > m_currentPage + 1 && m_nextBtn)
        m_nextBtn->show();
}

void PCFeaturesScrollView::scrollToXPosition(float x)
{
    // start() does nothing on a running animation, so it is stopped first and then sets out again
    // from where the content is now.
    m_animation->stop();
    m_animation->setStartValue(visibleX());
    // Both ends have to be of the same type, qreal, for the animation to interpolate between them.
    m_animation->setEndValue(qreal(x));
    m_animation->start();
}

void PCFeaturesScrollView::scrollToXPositionWithoutAnimate(float x)
{
    m_animation->stop();
    setVisibleX(x);
}
