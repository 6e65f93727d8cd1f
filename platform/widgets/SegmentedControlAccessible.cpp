/*
 * Presents a segmented control to assistive technology as a parent with one child interface per
 * segment. Qt reaches the parent through the factory, and the parent creates its children on
 * demand in child() and keeps their ids until it is destroyed. Children hold no copy of the label,
 * selection or geometry: they ask the control each time. A press travels from a child to the
 * control's setSelectedSegment(), which comes back through announceSelection() to report the
 * change.
 */
#include "SegmentedControlAccessible.h"

#include "SegmentedControl.h"

#include <QPointer>

namespace {

// One segment: no object of its own, so it is reached through its control.
class SegmentAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    SegmentAccessible(SegmentedControl* control, int index) : m_control(control), m_index(index) {}

    // False once the control is gone or has shrunk past this index. The interface can outlive
    // both, so the methods that read the segment check this first.
    bool isValid() const override { return m_control && m_index < m_control->segmentCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        // With no object to derive a window from, the segment borrows its parent's.
        QAccessibleInterface* parent = this->parent();
        return parent ? parent->window() : nullptr;
    }

    QAccessibleInterface* parent() const override
    {
        return m_control ? QAccessible::queryAccessibleInterface(m_control.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text type) const override
    {
        if (!isValid() || type != QAccessible::Name)
            return {};
        return m_control->label(m_index);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // Rounded outwards to whole pixels: a frame from 33.33 to 66.67 becomes x 33, width 34.
        const QRect frame = m_control->segmentFrame(m_index).toAlignedRect();
        return QRect(m_control->mapToGlobal(frame.topLeft()), frame.size());
    }
    QAccessible::Role role() const override
    {
        return m_control && m_control->actsAsTabBar() ? QAccessible::PageTab : QAccessible::RadioButton;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        // Tabs report selected and radio buttons report checked. announceSelection() must flag the
        // same field that is filled in here.
        const bool selected = m_control->selectedSegment() == m_index;
        if (m_control->actsAsTabBar()) {
            state.selectable = true;
            state.selected = selected;
        } else {
            state.checkable = true;
            state.checked = selected;
        }
        if (!m_control->isEnabled())
            state.disabled = true;
        if (!m_control->isVisible())
            state.invisible = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt finds the press action through this cast; without it the segment would be readable
        // but couldn't be operated.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override
    {
        // This call bypasses mouse events, which Qt withholds from disabled widgets, so the
        // enabled check has to be made here.
        if (actionName == pressAction() && isValid() && m_control->isEnabled())
            m_control->setSelectedSegment(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int index() const { return m_index; }

private:
    // Becomes null when the control is deleted, which is what isValid() relies on.
    QPointer<SegmentedControl> m_control;
    int m_index;
};

// Returning null for other objects lets Qt go on to its other factories.
QAccessibleInterface* interfaceFor(const QString&, QObject* object)
{
    if (auto* control = qobject_cast<SegmentedControl*>(object))
        return new SegmentedControlAccessible(control);
    return nullptr;
}

} // namespace

// The role passed here is only a starting value: role() is overridden and answers from the
// control, whose tab bar setting can change later.
SegmentedControlAccessible::SegmentedControlAccessible(SegmentedControl* control)
    : QAccessibleWidget(control, QAccessible::PageTabList)
{}

SegmentedControlAccessible::~SegmentedControlAccessible()
{
    // The segments have no QObject whose destruction would remove them from Qt's registry, so they
    // are deleted by id here.
    for (QAccessible::Id id : std::as_const(m_segments))
        QAccessible::deleteAccessibleInterface(id);
}

void SegmentedControlAccessible::installFactory()
{
    // A static local runs its initialiser once per process, so the many controls that call this
    // register a single factory.
    static const bool installed = [] {
        QAccessible::installFactory(interfaceFor);
        return true;
    }();
    Q_UNUSED(installed);
}

void SegmentedControlAccessible::announceSelection(SegmentedControl* control, int previous, int current)
{
    // Without an active assistive client, no interfaces are created just to be announced.
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* self = QAccessible::queryAccessibleInterface(control);
    if (!self)
        return;
    // Moving from 0 to 2 sends two events, one for the segment that lost the selection and one for
    // the one that gained it. Moving from -1 to 2 sends only the second.
    for (int segment : {previous, current}) {
        QAccessibleInterface* element = segment >= 0 ? self->child(segment) : nullptr;
        if (!element)
            continue;
        // The flags name which states changed, not their new values; those are read from state(),
        // so the control must have stored the new selection already.
        QAccessible::State changed;
        if (control->actsAsTabBar())
            changed.selected = true;
        else
            changed.checked = true;
        QAccessibleStateChangeEvent event(element, changed);
        QAccessible::updateAccessibility(&event);
    }
}

SegmentedControl* SegmentedControlAccessible::control() const
{
    // The cast holds because the constructor accepts nothing but a SegmentedControl.
    return static_cast<SegmentedControl*>(widget());
}

QAccessible::Role SegmentedControlAccessible::role() const
{
    return control()->actsAsTabBar() ? QAccessible::PageTabList : QAccessible::Grouping;
}

int SegmentedControlAccessible::childCount() const
{
    return control()->segmentCount();
}

QAccessibleInterface* SegmentedControlAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // Entries stay cached when the control shrinks. The range check above hides them, and they are
    // used again if the count grows back.
    if (const auto found = m_segments.constFind(index); found != m_segments.cend())
        return QAccessible::accessibleInterface(found.value());
    auto* segment = new SegmentAccessible(control(), index);
    // Registering hands the interface to Qt's registry; the stored id is what the destructor later
    // deletes it by.
    m_segments.insert(index, QAccessible::registerAccessibleInterface(segment));
    return segment;
}

int SegmentedControlAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Compares only with segments that child() has already created; any other interface gives -1.
    for (auto it = m_segments.cbegin(); it != m_segments.cend(); ++it) {
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key();
    }
    return -1;
}

QAccessibleInterface* SegmentedControlAccessible::childAt(int x, int y) const
{
    // The point arrives in screen coordinates, while segment frames are relative to the control.
    const QPointF point = control()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < childCount(); ++i) {
        if (control()->segmentFrame(i).contains(point))
            return child(i);
    }
    return nullptr;
}
