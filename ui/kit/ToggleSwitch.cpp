#include "ToggleSwitch.h"

#include "KitPainting.h"

#include "platform/gui/Appearance.h"
#include "platform/gui/SystemColors.h"

#include <QPainter>

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    const QRectF track =
        QRectF(QPointF(0, 0), QSizeF(TrackSize))
            .translated((width() - TrackSize.width()) / 2.0, (height() - TrackSize.height()) / 2.0);
    const bool dark = Appearance::isDark(palette());
    const QColor off = dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 25);
    painter.fillPath(KitPainting::roundedRect(track, track.height() / 2),
                     isChecked() ? SystemColors::resolve(SystemColors::Role::Accent, palette()) : off);
    const qreal knobSize = track.height() - 4;
    const QRectF knob(isChecked() ? track.right() - 2 - knobSize : track.left() + 2, track.top() + 2,
                      knobSize, knobSize);
    QPainterPath knobPath;
    knobPath.addEllipse(knob);
    KitPainting::drawShadow(painter, knobPath, QColor(0, 0, 0, 60), 2, QPointF(0, 0.5));
    painter.fillPath(knobPath, dark ? QColor(230, 230, 230) : Qt::white);
}
