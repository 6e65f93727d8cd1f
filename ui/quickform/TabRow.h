#pragma once

#include "ui/wizard/store/TabItem.h"

#include <QPointF>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class SystemStyleButton;

/// One tab of the one-page form's tab sheet: its position, its address and a remove button.
/// The address is edited in the tab itself, at every keystroke. Pressing the row outside the
/// field and the button and moving the pointer drags it; the list decides where it lands.
class TabRow final : public QWidget
{
    Q_OBJECT

public:
    using DeleteAction = std::function<void()>;

    static constexpr int Spacing = 12;
    static constexpr int VerticalPadding = 4;
    static constexpr int NumberWidth = 20;
    /// Travel before a press becomes a drag.
    static constexpr qreal MinimumDragDistance = 10;

    TabRow(TabItemPtr tab, int index, DeleteAction onDelete, QWidget* parent = nullptr);

    const TabItemPtr& tab() const { return m_tab; }
    int index() const { return m_index; }
    QLabel* numberLabel() const { return m_number; }
    QLineEdit* urlField() const { return m_field; }
    SystemStyleButton* removeButton() const { return m_remove; }

Q_SIGNALS:
    /// The pointer moved while the row is dragged; a global position.
    void dragMoved(QPointF globalPosition);
    /// The drag ended there.
    void dragEnded(QPointF globalPosition);
    /// Alt+Up or Alt+Down: the row asks to move one place.
    void moveRequested(int by);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TabItemPtr m_tab;
    int m_index;
    QLabel* m_number;
    QLineEdit* m_field;
    SystemStyleButton* m_remove;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPosition;
};
