#pragma once

#include "ui/suggestions/AppSuggestion.h"

#include <QWidget>

#include <functional>

class WorkspacePopoverView;

/// The floating window that shows a WorkspacePopoverView below a card, its arrow on its top
/// edge pointing at the card. A frameless tool-tip window: it takes neither focus nor the
/// pointer, so the card under the pointer keeps its hover. A click outside it or Escape
/// closes it and tells the card through `closedFromOutside`.
class WorkspacePopover final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ArrowSize = 8;
    static constexpr qreal CornerRadius = 10;

    WorkspacePopover(const AppSuggestion& suggestion, std::function<void()> closedFromOutside);
    ~WorkspacePopover() override;

    /// Shows the popover below the anchor (or above it when the screen has no room below).
    void showFor(QWidget* anchor);
    WorkspacePopoverView* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeFromOutside();
    void fitContent();

    WorkspacePopoverView* m_content;
    std::function<void()> m_closedFromOutside;
    bool m_arrowOnTop = true;
};
