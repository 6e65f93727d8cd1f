#pragma once

#include "ui/kit/HoverProgress.h"
#include "ui/wizard/store/TabItem.h"

#include <QPointF>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QVariantAnimation;
class SymbolLabel;
class SystemStyleButton;
class TabPositionBadge;

/// One tab of the tab sheet's list: a drag handle, the tab's position, its address with a
/// paste button, and a delete button while the list may lose a tab. The address is edited
/// in the tab itself. Dragging the row (from anywhere but the field and the buttons) moves
/// it with the pointer; on release it asks the owner to move the tab by one place per
/// RowStep of vertical travel.
class DraggableTabRow final : public QWidget
{
    Q_OBJECT

public:
    using DeleteAction = std::function<void()>;
    using MoveAction = std::function<void(int from, int to)>;

    /// Vertical travel that counts as one place.
    static constexpr qreal RowStep = 80;
    /// Travel before a press becomes a drag.
    static constexpr qreal MinimumDragDistance = 10;
    static constexpr int HoverAnimationDuration = HoverProgress::Duration;
    static constexpr int DragAnimationDuration = 200;
    static constexpr int ReturnAnimationDuration = 300;
    static constexpr qreal DraggingScale = 1.02;
    static constexpr qreal CornerRadius = 8;
    static constexpr qreal RestingDeleteOpacity = 0.3;

    DraggableTabRow(TabItemPtr tab, int index, bool isFirst, bool canDelete, DeleteAction onDelete,
                    MoveAction onMove, QWidget* parent = nullptr);

    /// Places the row anew when the list is rebuilt.
    void setPosition(int index, bool isFirst, bool canDelete);

    /// Places moved for a vertical travel: rounded to the nearest, halves away from zero.
    static int dragSteps(qreal verticalTravel);
    /// Where a drag of the row at `index` lands: never above the first place; the owner
    /// limits it to the last.
    static int dragTarget(int index, qreal verticalTravel);

    /// The drag's handlers, given the pointer's travel since the press.
    void dragChanged(QPointF translation);
    void dragEnded(QPointF translation);
    /// Puts the clipboard's text, as it is, into the address; nothing without text.
    void pasteURL();

    const TabItemPtr& tab() const { return m_tab; }
    int index() const { return m_index; }
    bool isFirst() const { return m_isFirst; }
    bool canDelete() const { return m_canDelete; }
    bool isHovered() const { return m_hover.isHovered(); }
    bool isDragging() const { return m_isDragging; }
    QPointF dragOffset() const { return m_dragOffset; }

    /// The look now, following the hover and drag animations.
    qreal currentScale() const;
    QColor fillColor() const;
    QColor borderColor() const;
    qreal borderWidth() const;
    qreal deleteOpacity() const;
    QColor handleColor() const;

    QVariantAnimation* hoverAnimation() const { return m_hover.animation(); }
    QVariantAnimation* dragAnimation() const { return m_dragAnimation; }
    QVariantAnimation* returnAnimation() const { return m_returnAnimation; }

    QLineEdit* urlField() const { return m_urlField; }
    SystemStyleButton* pasteButton() const { return m_paste; }
    SystemStyleButton* deleteButton() const { return m_delete; }
    QLabel* handle() const;
    TabPositionBadge* badge() const { return m_badge; }
    QLabel* defaultTabLabel() const { return m_defaultLabel; }

Q_SIGNALS:
    /// The row's drawn place or size changed: the offset or the scale.
    void placementChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setDragging(bool dragging);
    void setDragOffset(QPointF offset);
    void refreshLook();

    TabItemPtr m_tab;
    int m_index;
    bool m_isFirst;
    bool m_canDelete;
    DeleteAction m_onDelete;
    MoveAction m_onMove;
    bool m_isDragging = false;
    QPointF m_dragOffset;
    qreal m_dragProgress = 0;

    bool m_pressed = false;
    QPointF m_pressPosition;

    HoverProgress m_hover;
    QVariantAnimation* m_dragAnimation;
    QVariantAnimation* m_returnAnimation;
    SymbolLabel* m_handle;
    TabPositionBadge* m_badge;
    QLineEdit* m_urlField;
    SystemStyleButton* m_paste;
    QLabel* m_defaultLabel;
    SystemStyleButton* m_delete;
    QGraphicsOpacityEffect* m_deleteOpacity;
};

/// The round position badge of a tab row: blue with a white number for the default tab,
/// pale with a grey number for the others.
class TabPositionBadge final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Side = 28;

    explicit TabPositionBadge(QWidget* parent = nullptr);

    void setPosition(int index, bool isFirst);
    QString text() const;
    QColor fillColor() const;
    QColor textColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_index = 0;
    bool m_isFirst = false;
};
