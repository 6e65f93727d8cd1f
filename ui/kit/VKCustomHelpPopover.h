#pragma once

#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class VKCustomTooltipButton;

/// The one small window that shows the help text of a button next to it. It floats
/// without taking focus or the pointer, so the button under the pointer keeps receiving
/// its enter and leave events.
class VKCustomHelpPopover : public QWidget
{
    Q_OBJECT

public:
    /// The side of the anchor the popover prefers, in the platform's terms: MinY is the
    /// bottom edge (the popover opens below), MaxY the top, MinX the left, MaxX the right.
    enum class RectEdge
    {
        MinX,
        MinY,
        MaxX,
        MaxY
    };

    /// Where the popover goes: its frame in global coordinates and the side it opened on.
    /// Falls back to the opposite side when the preferred one has no room on the screen.
    struct Placement
    {
        QRect frame;
        RectEdge edge;
    };
    static Placement place(const QRect& anchor, const QSize& size, const QRect& screen,
                           RectEdge preferredEdge);

    static constexpr int ArrowSize = 8;
    static constexpr int Margin = 10;
    static constexpr int MaximumTextWidth = 260;

    /// The shared popover, made on first use; it lives until the application ends.
    static VKCustomHelpPopover* sharedManager();
    /// The shared popover when it has been made, else null; never makes it.
    static VKCustomHelpPopover* sharedManagerIfMade();

    QLabel* tooltipLabel() const { return m_tooltipLabel; }
    /// The button the popover was last shown for by showForView(button), or null.
    QObject* showingFor() const { return m_showingFor; }
    bool isShown() const { return isVisible(); }
    /// The side the popover opened on the last time it was shown.
    RectEdge shownEdge() const { return m_edge; }
    /// The widget the popover last pointed at.
    QWidget* anchorView() const { return m_anchorView; }

    /// Shows the button's help text below it and remembers the button.
    void showForView(VKCustomTooltipButton* button);
    /// Shows the current text next to a view, or next to a toolbar item's view.
    void showForView(QWidget* view, RectEdge preferredEdge);
    void showForView(QAction* toolbarItem, RectEdge preferredEdge);
    /// Shows the current text next to a rectangle of a view (in its coordinates).
    void showForView(QWidget* view, const QRect& rect, RectEdge preferredEdge = RectEdge::MinY);
    /// Closes the popover when it is shown for exactly this sender; forgets the button either way.
    void closeIfShowingFor(QObject* sender);

protected:
    VKCustomHelpPopover();
    /// Called before every show; subclasses may prepare the content here.
    virtual void aboutToShow() {}
    void paintEvent(QPaintEvent* event) override;

private:
    static QWidget* viewOfToolbarItem(QAction* item);
    QRect bubbleRect() const;

    QLabel* m_tooltipLabel;
    QPointer<QObject> m_showingFor;
    QPointer<QWidget> m_anchorView;
    RectEdge m_edge = RectEdge::MinY;
};
