#pragma once

#include <QWidget>

class CardView;
class QLineEdit;
class QVBoxLayout;
class SystemStyleButton;

/// The frame the quick-setup sheets share, 500 × 400: a header band with the title,
/// "Cancel" and "Save", a divider, and a scroll area whose content holds the sheet's cards.
class QuickSetupSheetFrame final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize FrameSize{500, 400};
    static constexpr int Padding = 24;
    static constexpr int CardSpacing = 20;

    explicit QuickSetupSheetFrame(const QString& title, QWidget* parent = nullptr);

    SystemStyleButton* cancelButton() const { return m_cancel; }
    SystemStyleButton* saveButton() const { return m_save; }
    /// Appends a card to the scroll content.
    void addCard(QWidget* card);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_header = nullptr;
    SystemStyleButton* m_cancel;
    SystemStyleButton* m_save;
    QVBoxLayout* m_cards;
};

/// A card of the quick-setup sheets: its content stacked at the leading edge, 16 apart, on
/// the shared card look.
struct SetupCard
{
    static constexpr int Spacing = 16;

    SetupCard();

    CardView* card;
    QVBoxLayout* body;
};

/// The "Setup Details" card: the name and description fields.
struct SetupDetailsCard
{
    SetupDetailsCard(const QString& name, const QString& description);

    CardView* card;
    QLineEdit* nameField;
    QLineEdit* descriptionField;
};
