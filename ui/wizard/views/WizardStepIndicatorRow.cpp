/*
 * Draws the numbered step circles and the connectors between them, and fades both when the current
 * step changes. WizardStepIndicatorRow::update() works out a look for each indicator and starts
 * the connectors' fade. Indicators and row each keep an old state, a new state and a progress from
 * 0 to 1, and their paint code mixes the two states by that progress. The animations only move the
 * progress and ask for a repaint. A click on an indicator reports its step through the select
 * callback and changes nothing here.
 */
#include "WizardStepIndicatorRow.h"

#include "WizardStepDescriptor.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"

#include "platform/gui/Symbols.h"
#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QPainter>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

// Indicators overlap the connectors by this much on each side: the grown circle needs
// the room, and the row keeps the circles and connectors touching.
constexpr int IndicatorOverlap = (WizardStepIndicator::Side - WizardStepIndicator::CircleDiameter) / 2;

QColor quaternaryLabel(const QPalette& palette)
{
    return SystemColors::resolve(SystemColors::Role::QuaternaryLabel, palette);
}

// The value runs from 0 to 1 and serves as a mixing factor, so one kind of animation drives both
// circles and connectors. The parent owns it.
QVariantAnimation* makeLookAnimation(QObject* parent, int duration)
{
    auto* animation = new QVariantAnimation(parent);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(duration);
    animation->setEasingCurve(KitPainting::easeInOut());
    return animation;
}

} // namespace

WizardStepIndicator::WizardStepIndicator(WizardStep step, QWidget* parent)
    : QAbstractButton(parent), m_step(step), m_animation(makeLookAnimation(this, AnimationDuration))
{
    setObjectName(u"stepIndicator%1"_s.arg(WizardStepDescriptor::of(step).number));
    setToolTip(WizardStepDescriptor::of(step).title());
    setAccessibleName(WizardStepDescriptor::of(step).title());
    setFixedSize(Side, Side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toReal();
        QWidget::update();
    });
}

// Compares raw values: with step 2 current, steps 0 and 1 are completed and step 3 is upcoming.
WizardStepIndicator::Look WizardStepIndicator::lookFor(WizardStep step, WizardStep current)
{
    if (int(step) < int(current))
        return Look::completed;
    return step == current ? Look::current : Look::upcoming;
}

void WizardStepIndicator::setLook(Look look, bool animated)
{
    // The row calls this for every indicator at each update; without the early return an unchanged
    // circle would fade again, and a running fade would be cut short.
    if (look == m_look)
        return;
    m_previousLook = m_look;
    m_look = look;
    // Stopped before the progress is set: in an unanimated change, a fade still running would
    // otherwise overwrite the 1.0 with its next value.
    m_animation->stop();
    m_progress = animated ? 0.0 : 1.0;
    if (animated)
        m_animation->start();
    QWidget::update();
}

qreal WizardStepIndicator::currentScale() const
{
    // Linear between the two looks' scales: going from 1.0 to 1.2, a progress of 0.5 gives 1.1.
    return scaleOf(m_previousLook) + (scaleOf(m_look) - scaleOf(m_previousLook)) * m_progress;
}

void WizardStepIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled indicator keeps its look: later steps are grey already.
    const QPointF centre = QRectF(rect()).center();
    // Scaling about the centre makes the circle grow in place; about the origin it would drift to
    // the right and down.
    KitPainting::scaleAbout(painter, centre, currentScale());
    // Cross-fade: at progress 0.25 the old look is drawn at 0.75 and the new one over it at 0.25.
    // Once the progress reaches 1 the old look is skipped.
    if (m_progress < 1.0)
        paintLook(painter, m_previousLook, 1.0 - m_progress);
    paintLook(painter, m_look, m_progress);
}

void WizardStepIndicator::paintLook(QPainter& painter, Look look, qreal opacity) const
{
    // Saved and restored because paintEvent() may call this twice with one painter, and opacity,
    // pen and font must not carry over.
    painter.save();
    painter.setOpacity(opacity);
    const QRectF circle(QRectF(rect()).center() - QPointF(CircleDiameter / 2.0, CircleDiameter / 2.0),
                        QSizeF(CircleDiameter, CircleDiameter));
    QPainterPath path;
    path.addEllipse(circle);
    const QPalette& pal = palette();
    const QString number = QString::number(WizardStepDescriptor::of(m_step).number);
    switch (look) {
    case Look::completed: {
        painter.fillPath(path, Tokens::Colors::successGreen().resolve(pal));
        // The check mark at the size of a 10-point bold glyph.
        const int side = 10;
        const QPixmap mark = Symbols::pixmap(u"checkmark"_s, side, Qt::white, devicePixelRatioF());
        painter.drawPixmap(QPointF(circle.center().x() - side / 2.0, circle.center().y() - side / 2.0), mark);
        break;
    }
    case Look::current: {
        painter.fillPath(path, Tokens::Gradients::brandGradient().resolve(circle, pal));
        painter.setFont(SystemFont::font(10, QFont::Bold));
        // A soft shadow one point below the number keeps it legible on the light end.
        painter.setPen(QColor(0, 0, 0, 51));
        painter.drawText(circle.translated(0, 1), Qt::AlignCenter, number);
        painter.setPen(Qt::white);
        painter.drawText(circle, Qt::AlignCenter, number);
        break;
    }
    case Look::upcoming:
        painter.fillPath(path, quaternaryLabel(pal));
        painter.setFont(SystemFont::font(10, QFont::Medium));
        painter.setPen(SystemColors::resolve(SystemColors::Role::TertiaryLabel, pal));
        painter.drawText(circle, Qt::AlignCenter, number);
        break;
    }
    painter.restore();
}

WizardStepIndicatorRow::WizardStepIndicatorRow(std::function<void(WizardStep)> select, QWidget* parent)
    : QWidget(parent), m_connectorAnimation(makeLookAnimation(this, WizardStepIndicator::AnimationDuration))
{
    setObjectName(u"stepIndicatorRow"_s);
    // Nothing lays out the indicators, which are placed by hand below, so the row takes exactly
    // the size that their arithmetic needs.
    setFixedSize(sizeHint());
    for (WizardStep step : allWizardSteps()) {
        auto* indicator = new WizardStepIndicator(step, this);
        const int position = int(step);
        // The stride is one circle plus one connector, less than the indicator's full width plus a
        // connector, so neighbours reach over the connector's ends. With a circle of 20 and a
        // connector of 30, position 2 would start at 100.
        indicator->move(position * (WizardStepIndicator::CircleDiameter + ConnectorWidth), 0);
        // The lambda copies the callback, because the constructor's parameter is gone by the time
        // of a click.
        connect(indicator, &QAbstractButton::clicked, this, [select, step] { select(step); });
        m_indicators.append(indicator);
    }
    connect(m_connectorAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_connectorProgress = value.toReal();
        QWidget::update();
    });
}

QSize WizardStepIndicatorRow::sizeHint() const
{
    const int steps = int(allWizardSteps().size());
    // Four steps need four circles, three connectors and the overlap once at each outer end.
    return {steps * WizardStepIndicator::CircleDiameter + (steps - 1) * ConnectorWidth + 2 * IndicatorOverlap,
            WizardStepIndicator::Side};
}

// Hides QWidget::update(), which is why repaints in this class name the base explicitly.
void WizardStepIndicatorRow::update(WizardStep current, const std::function<bool(WizardStep)>& selectable,
                                    bool animated)
{
    // A call for the same step, made to refresh what is selectable, must not restart the
    // connectors' fade or lose the previous step.
    if (current != m_current) {
        m_previous = m_current;
        m_current = current;
        m_connectorAnimation->stop();
        m_connectorProgress = animated ? 0.0 : 1.0;
        if (animated)
            m_connectorAnimation->start();
    }
    for (WizardStepIndicator* indicator : std::as_const(m_indicators)) {
        indicator->setLook(WizardStepIndicator::lookFor(indicator->step(), current), animated);
        // Refreshed on every call, even for the same step, since selectability can change on its
        // own.
        indicator->setEnabled(selectable(indicator->step()));
    }
    QWidget::update();
}

bool WizardStepIndicatorRow::isConnectorCompleted(int position) const
{
    // Connector n joins steps n and n + 1 and counts as completed once the current step lies
    // beyond n: with step 2 current, connectors 0 and 1 are, connector 2 is not.
    return position < int(m_current);
}

QColor WizardStepIndicatorRow::connectorColor(int position) const
{
    const auto colorFor = [&](WizardStep current) {
        return position < int(current) ? Tokens::Colors::successGreen().resolve(palette())
                                       : quaternaryLabel(palette());
    };
    // Only connectors between the old and the new step change colour: from step 0 to 1, connector
    // 0 fades to green, while the others blend two equal colours.
    return KitPainting::blend(colorFor(m_previous), colorFor(m_current), m_connectorProgress);
}

void WizardStepIndicatorRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int top = (height() - ConnectorHeight) / 2;
    // There is one connector fewer than there are indicators, and an empty row draws none.
    for (int position = 0; position + 1 < m_indicators.size(); ++position) {
        // Starts at the right edge of the circle before it: with an overlap of 4, circles of 20
        // and connectors of 30, connector 1 would begin at 4 + 40 + 30 = 74.
        const int left = IndicatorOverlap + (position + 1) * WizardStepIndicator::CircleDiameter +
                         position * ConnectorWidth;
        painter.fillRect(QRect(left, top, ConnectorWidth, ConnectorHeight), connectorColor(position));
    }
}
