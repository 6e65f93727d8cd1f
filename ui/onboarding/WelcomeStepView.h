#pragma once

#include <QList>
#include <QWidget>

class FeatureHighlight;

/// The first onboarding page: a greeting, a browser window with tabs beside an isolated app,
/// and three features of the product. Static: it reads nothing and reacts to nothing.
class WelcomeStepView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int HorizontalPadding = 40;

    explicit WelcomeStepView(QWidget* parent = nullptr);

    QList<FeatureHighlight*> features() const { return m_features; }

private:
    QWidget* buildComparison();
    QWidget* buildFeatures();

    QList<FeatureHighlight*> m_features;
};
