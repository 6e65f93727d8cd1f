#pragma once

#include <QFrame>
#include <QWidget>

class ActivitySpinner;
class AppCreationWizardStore;
class IconCardView;
class QLineEdit;
class TessavineButton;
class QLabel;
class TokenLabel;
class WizardPillButton;

/// The rounded box under the name field that offers the name suggested for the address.
class NameSuggestionBox final : public QFrame
{
    Q_OBJECT

public:
    static constexpr qreal CornerRadius = 12;
    static constexpr qreal OutlineOpacity = 0.3;
    static constexpr qreal MaterialOpacity = 0.6;

    explicit NameSuggestionBox(std::function<void()> use, QWidget* parent = nullptr);

    void setSuggestedName(const QString& name);
    TokenLabel* nameLabel() const { return m_name; }
    TessavineButton* useButton() const { return m_use; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TokenLabel* m_name;
    TessavineButton* m_use;
};

/// The wizard's first step: the site's address and the app's name on the left, the icon on
/// the right. A pause of AppCreationWizardStore::FaviconLoadDelay after the address last changed starts the
/// search for the site's icon; the store suggests a name for the address.
class BasicsStepView final : public QWidget
{
    Q_OBJECT

public:
    /// The example host shown in the empty address field.
    static const QString AddressPlaceholder;

    explicit BasicsStepView(AppCreationWizardStore& store, QWidget* parent = nullptr);

    /// "Paste": the clipboard's text, exactly as it is, becomes the address.
    void pasteURL();
    /// After each change of the address: suggest a name, check the input and restart the
    /// pause before the icon search.
    void scheduleFaviconLoad();
    /// "Get Icon" and the end of the pause.
    void fetchFavicon();
    /// After each change of the name: check the input.
    void appNameChanged();
    /// Return in the name field: on to the next step when the input allows it.
    void submitName();
    /// "Use This": the suggestion becomes the name.
    void useSuggestedName();

    QLineEdit* urlField() const { return m_urlField; }
    QLineEdit* nameField() const { return m_nameField; }
    WizardPillButton* pasteButton() const { return m_paste; }
    WizardPillButton* getIconButton() const { return m_getIcon; }
    QWidget* urlErrorRow() const { return m_errorRow; }
    /// Under the name: why the name cannot be used (the store's appNameProblem).
    QLabel* nameErrorLabel() const { return m_nameError; }
    ActivitySpinner* nameSpinner() const { return m_nameSpinner; }
    NameSuggestionBox* suggestionBox() const { return m_suggestion; }
    /// The icon card of the right-hand column.
    IconCardView* iconCard() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    QLayout* makeAddressSection();
    QLayout* makeNameSection();
    void addressChanged();
    void nameChanged();
    void refresh();

    AppCreationWizardStore& m_store;
    QLineEdit* m_urlField = nullptr;
    QLineEdit* m_nameField = nullptr;
    WizardPillButton* m_paste = nullptr;
    WizardPillButton* m_getIcon = nullptr;
    QWidget* m_errorRow = nullptr;
    QLabel* m_nameError = nullptr;
    QWidget* m_nameErrorRow = nullptr;
    ActivitySpinner* m_nameSpinner = nullptr;
    NameSuggestionBox* m_suggestion = nullptr;
    QWidget* m_iconCard = nullptr;
};
