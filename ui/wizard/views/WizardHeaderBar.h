#pragma once

#include "ui/wizard/store/WizardStep.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class SymbolLabel;
class TokenLabel;
class WizardStepIndicatorRow;

/// The round close button at the header's right end; never disabled.
class WizardCloseButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int Side = 20;
    static constexpr int SymbolSize = 16;

    explicit WizardCloseButton(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {Side, Side}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The wizard's header: the step indicators, the current step's symbol and title, and the
/// close button, on a faint blue gradient with a line along its bottom edge.
class WizardHeaderBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int HorizontalPadding = 40;
    static constexpr int VerticalPadding = 20;

    WizardHeaderBar(std::function<void(WizardStep)> selectStep, std::function<void()> close,
                    QWidget* parent = nullptr);

    void update(WizardStep current, const std::function<bool(WizardStep)>& selectable, bool animated);

    WizardStepIndicatorRow* indicatorRow() const { return m_indicators; }
    SymbolLabel* stepSymbol() const { return m_symbol; }
    TokenLabel* stepTitle() const { return m_title; }
    WizardCloseButton* closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WizardStepIndicatorRow* m_indicators;
    SymbolLabel* m_symbol;
    TokenLabel* m_title;
    WizardCloseButton* m_close;
};
