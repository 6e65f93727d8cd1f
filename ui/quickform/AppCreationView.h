#pragma once

#include "ui/wizard/store/ValidationError.h"

#include <QWidget>

#include <memory>
#include <optional>

class AppCreationStore;
class AppIconView;
class BrowserEngineButton;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class TessavineButton;
class TessavineTextField;
class TessavineToggle;
class WizardSheet;

/// The one-page creation form: name and address, the browser engine, three options and, for
/// a multi-tab app, the tab summary, above a bar with "Reset" and "Create App". It makes and
/// owns its store; the browser and tab sheets work on the same store.
class AppCreationView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MinimumWidth = 700;
    static constexpr int MinimumHeight = 600;
    static constexpr int PagePadding = 24;
    static constexpr int CardSpacing = 20;
    static constexpr int ProgressWidth = 140;
    /// The user default that holds the address field's sample address.
    static const QString PlaceholderKey;
    /// The sample address when the setting holds none.
    static const QString DefaultPlaceholder;

    explicit AppCreationView(QWidget* parent = nullptr);
    ~AppCreationView() override;

    AppCreationStore& store() const { return *m_store; }
    bool showingBrowserSelection() const { return m_showingBrowserSelection; }
    void setShowingBrowserSelection(bool showing);

    /// "Paste from Clipboard": the clipboard's text, as it is, becomes the address.
    void pasteFromClipboard();
    /// "Create App": the store checks everything and starts the creation, or the
    /// "Validation Error" alert tells what stopped it.
    void createApp();

    TessavineTextField* nameField() const { return m_nameField; }
    QLineEdit* addressField() const { return m_addressField; }
    QLabel* addressHelp() const { return m_addressHelp; }
    TessavineButton* faviconButton() const { return m_faviconButton; }
    TessavineButton* pasteButton() const { return m_pasteButton; }
    AppIconView* iconView() const { return m_iconView; }
    BrowserEngineButton* browserButton() const { return m_browserButton; }
    /// The notice that the chosen browser ignores the app's own extension.
    QWidget* extensionNotice() const { return m_extensionNotice; }
    TessavineToggle* tabbedToggle() const { return m_tabbedToggle; }
    TessavineToggle* registerToggle() const { return m_registerToggle; }
    TessavineToggle* incognitoToggle() const { return m_incognitoToggle; }
    QWidget* tabCard() const { return m_tabCard; }
    QLabel* tabCountLabel() const { return m_tabCount; }
    TessavineButton* configureTabsButton() const { return m_configureTabs; }
    TessavineButton* resetButton() const { return m_resetButton; }
    TessavineButton* createButton() const { return m_createButton; }
    QWidget* progressBox() const { return m_progressBox; }
    QProgressBar* progressBar() const { return m_progressBar; }
    QScrollArea* scrollArea() const { return m_scroll; }
    WizardSheet* browserSheet() const { return m_browserSheet; }
    WizardSheet* tabSheet() const { return m_tabSheet; }

    /// The tab count line: "1 tab configured", "3 tabs configured".
    static QString tabCountText(qsizetype count);

private:
    QWidget* makeHeader();
    QWidget* makeDetailsCard();
    QWidget* makeBrowserCard();
    QWidget* makeSettingsCard();
    QWidget* makeTabCard();
    QWidget* makeBottomBar();
    void connectStore();

    void refreshName();
    void refreshAddress();
    void refreshErrors();
    void refreshBrowser();
    void refreshOptions();
    void refreshTabs();
    void refreshCreation();
    void refreshIcon();
    /// Shows the alert the state calls for, one main-loop turn after the change: the failure
    /// alert, and the validation alert that "Create App" asked for.
    void scheduleAlerts();
    void presentAlerts();

    std::unique_ptr<AppCreationStore> m_store;
    bool m_showingBrowserSelection = false;
    bool m_alertsScheduled = false;
    /// What stopped "Create App", for the alert that says so; the only way to that alert.
    std::optional<ValidationError> m_requestedValidationError;
    bool m_validationAlertOpen = false;
    bool m_failureAlertOpen = false;

    AppIconView* m_iconView = nullptr;
    TessavineTextField* m_nameField = nullptr;
    QLineEdit* m_addressField = nullptr;
    QLabel* m_addressHelp = nullptr;
    TessavineButton* m_faviconButton = nullptr;
    TessavineButton* m_pasteButton = nullptr;
    BrowserEngineButton* m_browserButton = nullptr;
    QWidget* m_extensionNotice = nullptr;
    TessavineToggle* m_tabbedToggle = nullptr;
    TessavineToggle* m_registerToggle = nullptr;
    TessavineToggle* m_incognitoToggle = nullptr;
    QWidget* m_tabCard = nullptr;
    QLabel* m_tabCount = nullptr;
    TessavineButton* m_configureTabs = nullptr;
    TessavineButton* m_resetButton = nullptr;
    TessavineButton* m_createButton = nullptr;
    QWidget* m_progressBox = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QScrollArea* m_scroll = nullptr;
    WizardSheet* m_browserSheet = nullptr;
    WizardSheet* m_tabSheet = nullptr;
};
