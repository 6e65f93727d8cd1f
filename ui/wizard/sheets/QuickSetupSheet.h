#pragma once

#include <QWidget>

#include <functional>

class CardView;
class QDialog;
class QLineEdit;
class QPainter;
class QScrollArea;
class QVBoxLayout;
class SystemStyleButton;

/// What the quick-setup sheets share, 500 × 400: a header band with the title, "Cancel"
/// (which closes the sheet) and "Save", a divider, and a scroll area holding the sheet's
/// cards, among them the "Setup Details" card with the name and description fields. What is
/// typed stays in the sheet until its own Save hands it over.
class QuickSetupSheet : public QWidget
{
    Q_OBJECT

public:
    using DismissAction = std::function<void()>;

    static constexpr QSize FrameSize{500, 400};
    static constexpr int Padding = 24;
    static constexpr int CardSpacing = 20;

    QString name() const;
    QString description() const;

    SystemStyleButton* cancelButton() const { return m_cancel; }
    SystemStyleButton* saveButton() const { return m_save; }
    QLineEdit* nameField() const { return m_nameField; }
    QLineEdit* descriptionField() const { return m_descriptionField; }

protected:
    QuickSetupSheet(const QString& title, DismissAction dismiss, QWidget* parent);

    /// Appends a card to the scroll content.
    void addCard(QWidget* card);
    /// Appends the details card, its fields starting with these texts.
    void addDetailsCard(const QString& name, const QString& description);
    /// Closes the sheet.
    void dismiss() { m_dismiss(); }

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void styleFields();

    DismissAction m_dismiss;
    QWidget* m_header;
    SystemStyleButton* m_cancel;
    SystemStyleButton* m_save;
    QVBoxLayout* m_cards;
    QLineEdit* m_nameField = nullptr;
    bool m_stylingFields = false;
    QLineEdit* m_descriptionField = nullptr;
};

/// A card of the sheets: its content stacked at the leading edge on the shared card look.
struct SetupCard
{
    static constexpr int Spacing = 16;

    explicit SetupCard(int spacing = Spacing);

    CardView* card;
    QVBoxLayout* body;
};

/// The sheets' scroll area: vertical only, its scroll bar always shown, over the sheet's
/// own background.
QScrollArea* sheetScrollArea(QWidget* content, QWidget* parent);

/// Gives a sheet's dialog the fixed size of its content, and returns the content.
QWidget* fixedSizeSheet(QDialog* sheet, QWidget* content);

/// The sheets' background: the window colour, and the card colour behind the header band.
void paintSheetBackground(QPainter& painter, const QWidget& sheet, const QWidget& header);
