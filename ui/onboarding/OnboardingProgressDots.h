#pragma once

#include <QList>
#include <QWidget>

class QVariantAnimation;

/// One dot per onboarding page: accent-coloured up to the current page, faint after it, the
/// current one larger. Moving to another page springs the dots to their new looks.
class OnboardingProgressDots final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DotSide = 6;
    static constexpr int Spacing = 6;
    static constexpr qreal CurrentScale = 1.3;

    OnboardingProgressDots(int count, int current, QWidget* parent = nullptr);

    int current() const { return m_current; }
    void setCurrent(int current);
    /// The scale each dot is drawn at now.
    QList<qreal> scales() const { return m_scales; }
    /// Whether each dot is filled with the accent colour.
    bool isFilled(int index) const { return index <= m_current; }
    void finishAnimation();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count;
    int m_current;
    QList<qreal> m_scales;
    QList<qreal> m_startScales;
    QVariantAnimation* m_spring;
};
