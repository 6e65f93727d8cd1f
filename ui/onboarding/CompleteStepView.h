#pragma once

#include <QWidget>

/// The last onboarding page: a large green check mark and the news that setup is done. The
/// frame's "Start Using Tessavine" finishes the onboarding while it is shown.
class CompleteStepView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int HorizontalPadding = 40;
    static constexpr int CheckmarkSize = 80;

    explicit CompleteStepView(QWidget* parent = nullptr);
};
