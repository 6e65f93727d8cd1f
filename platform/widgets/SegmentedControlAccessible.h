#pragma once

#include <QAccessibleWidget>
#include <QHash>

class SegmentedControl;

/// What screen readers meet of a segmented control: the control holds one element per
/// segment. A tab bar is a page tab list of selectable page tabs; any other control is a
/// group of radio buttons. A segment's press selects it, as a click does, and each change of
/// the selection is announced on the segments it concerns.
class SegmentedControlAccessible final : public QAccessibleWidget
{
public:
    explicit SegmentedControlAccessible(SegmentedControl* control);
    ~SegmentedControlAccessible() override;

    /// Makes every SegmentedControl use this interface; called once by the control.
    static void installFactory();
    /// Announces that the selection moved from one segment to another (-1: none).
    static void announceSelection(SegmentedControl* control, int previous, int current);

    QAccessible::Role role() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    SegmentedControl* control() const;

    mutable QHash<int, QAccessible::Id> m_segments;
};
