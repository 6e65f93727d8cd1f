#pragma once

#include "platform/core/OneShotTimer.h"

#include <QPointer>
#include <QScrollArea>

#include <chrono>

class PCPageControlView;
class QAbstractButton;
class QVariantAnimation;

/// A horizontally paged scroller of feature pages, one page as wide as the scroller. A
/// sideways wheel or swipe moves the pages with the pointer and, when the live scroll ends,
/// settles on the nearest page; the back and next buttons and the page dots follow. A
/// mostly vertical wheel goes on to the parent.
class PCFeaturesScrollView : public QScrollArea
{
    Q_OBJECT

public:
    /// How long an animated move takes.
    static constexpr std::chrono::milliseconds ScrollAnimationDuration{500};
    /// Without an end phase from the device, a live scroll ends after this quiet pause.
    static constexpr std::chrono::milliseconds LiveScrollQuietPause{150};
    /// The dots shown once the scroller is in a window, and after each change of its pages.
    static constexpr int PagesInWindow = 4;
    static constexpr int PagesAfterChange = 5;

    explicit PCFeaturesScrollView(QWidget* parent = nullptr);
    ~PCFeaturesScrollView() override;

    /// Shows the document (the row of pages) and lays the pages out again.
    void setDocumentView(QWidget* document);
    QWidget* documentView() const { return widget(); }

    PCPageControlView* pageControl() const { return m_pageControl; }
    void setPageControl(PCPageControlView* pageControl) { m_pageControl = pageControl; }
    QAbstractButton* backBtn() const { return m_backBtn; }
    void setBackBtn(QAbstractButton* button) { m_backBtn = button; }
    QAbstractButton* nextBtn() const { return m_nextBtn; }
    void setNextBtn(QAbstractButton* button) { m_nextBtn = button; }

    bool scrollStarted() const { return m_scrollStarted; }
    bool scrollEnded() const { return m_scrollEnded; }
    bool isScrollDirectionLeft() const { return m_isScrollDirectionLeft; }
    int currentPage() const { return m_currentPage; }
    int totalPage() const { return m_totalPage; }
    void setTotalPage(int total) { m_totalPage = total; }
    int padding() const { return m_padding; }
    double lastOrigin() const { return m_lastOrigin; }

    /// The x of the visible part of the document; where an animated move is heading while
    /// it runs.
    qreal contentX() const;
    /// The x the content shows now, animation or not.
    qreal visibleX() const;
    /// The width of a page: the scroller's own.
    qreal pageWidth() const;
    /// How many pages the document holds, as a real number.
    qreal pageCount() const;
    /// The running or last move; finish it in tests by setting its current time.
    QVariantAnimation* scrollAnimation() const { return m_animation; }

public Q_SLOTS:
    void nextPage();
    void prevPage();
    void updateNav();
    void scrollToXPosition(float x);
    void scrollToXPositionWithoutAnimate(float x);
    /// The live scroll of this scroller has ended: settle on the nearest page.
    void scrollDidEnd();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void documentChanged();
    void showPageInControl();
    void setVisibleX(qreal x);

    QPointer<PCPageControlView> m_pageControl;
    QPointer<QAbstractButton> m_backBtn;
    QPointer<QAbstractButton> m_nextBtn;
    QVariantAnimation* m_animation;
    OneShotTimer m_quietPause;
    bool m_scrollStarted = false;
    bool m_scrollEnded = false;
    bool m_isScrollDirectionLeft = false;
    bool m_inWindow = false;
    int m_currentPage = 0;
    int m_totalPage = 0;
    int m_padding = 0;
    double m_lastOrigin = 0;
};
