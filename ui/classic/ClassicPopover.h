#pragma once

#include "ui/kit/VKCustomHelpPopover.h"

#include <QPointer>
#include <QWidget>

/// A popover of the classic windows: a frameless window with an arrow that shows a content
/// view next to a rectangle of a view. It stays open while other windows (the colour panel)
/// are used, and closes on Escape, on a click elsewhere in its owner's window (except on the
/// owner's toggle, which closes it itself) or when closed by its owner. It deletes itself
/// once closed; its content sees a hide event then.
class ClassicPopover final : public QWidget
{
    Q_OBJECT

public:
    using RectEdge = VKCustomHelpPopover::RectEdge;
    static constexpr int ArrowSize = 8;
    static constexpr qreal CornerRadius = 10;

    /// Takes the content over.
    explicit ClassicPopover(QWidget* content);
    ~ClassicPopover() override;

    /// Shows the popover next to `rect` of `view` (in its coordinates), on the preferred
    /// side when the screen has room there.
    void showRelativeToRect(const QRect& rect, QWidget* view, RectEdge preferredEdge);
    /// The control that opens and closes the popover: a click on it is left to it.
    void setToggle(QWidget* toggle) { m_toggle = toggle; }

    QWidget* content() const { return m_content; }
    RectEdge shownEdge() const { return m_edge; }
    QWidget* ownerWindow() const { return m_ownerWindow; }

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMargins arrowMargins() const;
    bool isInsideToggle(const QPoint& globalPos) const;

    QWidget* m_content;
    QPointer<QWidget> m_ownerWindow;
    QPointer<QWidget> m_toggle;
    RectEdge m_edge = RectEdge::MinY;
};
