/*
 * Paints a checkable button as a track with a knob and presents it to assistive technology as a
 * check box. QAbstractButton keeps the checked state; the painting and the accessible interface
 * read it and keep no copy. The first switch made registers the interface factory, and toggled
 * drives the change announcements.
 */
#include "ToggleSwitch.h"

#include "KitPainting.h"

#include "platform/gui/Appearance.h"
#include "platform/gui/SystemColors.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace {

// A switch is a check box to a screen reader: it says whether it is on, and its press and
// toggle actions act exactly as a click does (so whoever listens to the click hears them).
class ToggleSwitchAccessible final : public QAccessibleWidget
{
public:
    explicit ToggleSwitchAccessible(ToggleSwitch* toggle) : QAccessibleWidget(toggle, QAccessible::CheckBox)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = toggle()->isChecked();
        state.pressed = toggle()->isDown();
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction(), toggleAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override
    {
        if (actionName != pressAction() && actionName != toggleAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        // Uses click() rather than setChecked() so that clicked is emitted as well as toggled. On
        // a disabled switch the action does nothing.
        if (toggle()->isEnabled())
            toggle()->click();
    }

private:
    ToggleSwitch* toggle() const { return static_cast<ToggleSwitch*>(widget()); }
};

// Qt offers objects of other classes to this factory too; null leaves those to other factories.
QAccessibleInterface* interfaceFor(const QString&, QObject* object)
{
    if (auto* toggle = qobject_cast<ToggleSwitch*>(object))
        return new ToggleSwitchAccessible(toggle);
    return nullptr;
}

} // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent)
{
    // The initialiser of a static runs once, so later switches do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(interfaceFor);
        return true;
    }();
    Q_UNUSED(installed);
    setCheckable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Whoever listens (a screen reader) hears the switch change, by click, key or code.
    connect(this, &QAbstractButton::toggled, this, [this] {
        if (!QAccessible::isActive())
            return;
        // In a state change event the flags say what changed, not the new value. So checked is set
        // when the switch goes off as well, and the listener reads the value through state().
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    });
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    // Centres the track when the widget is given another size: at a width of 58 it starts at (58 -
    // 38) / 2 = 10.
    const QRectF track =
        QRectF(QPointF(0, 0), QSizeF(TrackSize))
            .translated((width() - TrackSize.width()) / 2.0, (height() - TrackSize.height()) / 2.0);
    const bool dark = Appearance::isDark(palette());
    const QColor off = dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 25);
    painter.fillPath(KitPainting::roundedRect(track, track.height() / 2),
                     isChecked() ? SystemColors::resolve(SystemColors::Role::Accent, palette()) : off);
    // With a track 22 high the knob is 18 across, a gap of 2 all round. Its left edge is at 2 when
    // off and at 38 - 2 - 18 = 18 when on, measured from the track.
    const qreal knobSize = track.height() - 4;
    const QRectF knob(isChecked() ? track.right() - 2 - knobSize : track.left() + 2, track.top() + 2,
                      knobSize, knobSize);
    QPainterPath knobPath;
    knobPath.addEllipse(knob);
    KitPainting::drawShadow(painter, knobPath, QColor(0, 0, 0, 60), 2, QPointF(0, 0.5));
    painter.fillPath(knobPath, dark ? QColor(230, 230, 230) : Qt::white);
}
