#pragma once

#include <QWidget>

#include <functional>

class TessavineButton;
class TokenLabel;

/// The wizard's footer: Back (or an empty slot of the same height), the step counter and
/// the primary button, under a gradient line on a faint blue gradient.
class WizardFooterBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int HorizontalPadding = 40;
    static constexpr int VerticalPadding = 20;
    /// Height of the empty Back slot, so the row keeps its height.
    static constexpr int EmptyBackSlotHeight = 32;

    WizardFooterBar(std::function<void()> back, std::function<void()> primary, QWidget* parent = nullptr);

    void update(bool showsBack, bool backEnabled, const QString& counter, const QString& primaryTitle,
                bool primaryEnabled);

    TessavineButton* backButton() const { return m_back; }
    QWidget* emptyBackSlot() const { return m_emptyBackSlot; }
    TokenLabel* stepCounter() const { return m_counter; }
    TessavineButton* primaryButton() const { return m_primary; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TessavineButton* m_back;
    QWidget* m_emptyBackSlot;
    TokenLabel* m_counter;
    TessavineButton* m_primary;
};
