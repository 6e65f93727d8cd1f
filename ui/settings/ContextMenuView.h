#pragma once

#include "ui/settings/AnimationTiming.h"
#include "ui/settings/ContextMenuItem.h"

#include <QList>
#include <QVariantAnimation>
#include <QWidget>

/// The drawn context menu of the Dock icon: "Hide", "Pin" (with its submenu while "Pin to
/// Dash" is highlighted) and "Quit". It comes and goes scaled and faded.
class ContextMenuView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal MenuWidth = 85;
    static constexpr qreal MenuCornerRadius = 4;
    static constexpr qreal SubmenuCornerRadius = 3;
    static constexpr QPointF SubmenuOffset{90, -8};
    static constexpr qreal HiddenScale = 0.8;
    static constexpr std::chrono::milliseconds HighlightDuration{200};
    /// Room around the menu for its shadow; the submenu reaches further right.
    static constexpr int Margin = 12;

    explicit ContextMenuView(QWidget* parent = nullptr);

    bool highlightKeepInDock() const { return m_highlightKeepInDock; }
    /// Highlights "Pin" and opens its submenu, which fades in or out with the timing.
    void setHighlightKeepInDock(bool highlight, AnimationTiming timing = {});

    /// The rows as drawn now, top to bottom (the submenu's after "Pin").
    QList<ContextMenuItem> rows() const;

    /// Shows or hides the menu with its transition; the widget hides once it has gone.
    void setPresented(bool presented, AnimationTiming timing);
    bool isPresented() const { return m_presented; }
    AnimationTiming presentationTiming() const { return m_presentationTiming; }
    /// How far the menu has come in, 0 to 1, as animated.
    qreal drawnPresence() const { return m_drawnPresence; }

    /// The menu's own rectangle inside the widget.
    QRectF menuRect() const;
    QRectF optionsRowRect() const;
    QRectF submenuRect() const;

    void finishAnimations();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QList<ContextMenuItem> menuRows(bool highlight);
    static QList<ContextMenuItem> submenuRows();

    bool m_highlightKeepInDock = false;
    bool m_presented = false;
    AnimationTiming m_presentationTiming;
    qreal m_drawnPresence = 0;
    qreal m_drawnHighlight = 0;
    qreal m_drawnSubmenu = 0;
    QVariantAnimation* m_presence;
    QVariantAnimation* m_highlight;
    QVariantAnimation* m_submenu;
};
