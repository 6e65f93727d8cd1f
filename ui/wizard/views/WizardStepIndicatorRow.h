#pragma once

#include "ui/wizard/store/WizardStep.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>

class QVariantAnimation;

/// One step's circle in the wizard's header: green with a check mark once completed, the
/// brand gradient with its number (grown by 1.1) while current, grey with a grey number
/// later on. Changes of look cross-fade over 0.2 s.
class WizardStepIndicator final : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Look
    {
        completed,
        current,
        upcoming
    };

    static constexpr int CircleDiameter = 20;
    static constexpr qreal CurrentScale = 1.1;
    static constexpr int AnimationDuration = 200;
    /// The widget's side: room for the grown circle.
    static constexpr int Side = 22;

    WizardStepIndicator(WizardStep step, QWidget* parent = nullptr);

    WizardStep step() const { return m_step; }
    Look look() const { return m_look; }
    void setLook(Look look, bool animated);
    /// The circle's scale now, following the animation.
    qreal currentScale() const;
    QVariantAnimation* animation() const { return m_animation; }

    /// The look of a step's indicator while `current` is the current step.
    static Look lookFor(WizardStep step, WizardStep current);

    QSize sizeHint() const override { return {Side, Side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintLook(QPainter& painter, Look look, qreal opacity) const;
    static qreal scaleOf(Look look) { return look == Look::current ? CurrentScale : 1.0; }

    WizardStep m_step;
    Look m_look = Look::upcoming;
    Look m_previousLook = Look::upcoming;
    qreal m_progress = 1.0;
    QVariantAnimation* m_animation;
};

/// The header's row of four step indicators joined by three connectors, which turn green
/// once the step before them is completed.
class WizardStepIndicatorRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ConnectorWidth = 24;
    static constexpr int ConnectorHeight = 2;

    explicit WizardStepIndicatorRow(std::function<void(WizardStep)> select, QWidget* parent = nullptr);

    /// Shows `current` as the current step; `selectable` says which indicators are enabled.
    void update(WizardStep current, const std::function<bool(WizardStep)>& selectable, bool animated);

    WizardStepIndicator* indicator(WizardStep step) const { return m_indicators.at(int(step)); }
    /// Whether the connector after the step at `position` (0, 1 or 2) is completed.
    bool isConnectorCompleted(int position) const;
    /// The connector's colour now, following the animation.
    QColor connectorColor(int position) const;
    QVariantAnimation* connectorAnimation() const { return m_connectorAnimation; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<WizardStepIndicator*> m_indicators;
    WizardStep m_current = WizardStep::basics;
    WizardStep m_previous = WizardStep::basics;
    qreal m_connectorProgress = 1.0;
    QVariantAnimation* m_connectorAnimation;
};
