#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class AppLibraryPanel;
class QLabel;
class HomescreenStore;
class WelcomePanel;
class WelcomeSidebarBackground;
class WizardSheet;

/// The content of the home window: the welcome pane on the left, the app library over the
/// sidebar background in a fixed column on the right, and every sheet the home screen
/// opens, each shown while its flag is true. It owns the home screen's store and closes the
/// wizard's sheets when the wizard says it is done.
class HomescreenView final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool showingAppCreation READ showingAppCreation WRITE setShowingAppCreation NOTIFY
                   showingAppCreationChanged)
    Q_PROPERTY(bool showingAppSuggestions READ showingAppSuggestions WRITE setShowingAppSuggestions NOTIFY
                   showingAppSuggestionsChanged)
    Q_PROPERTY(bool showingBraveNotice READ showingBraveNotice WRITE setShowingBraveNotice NOTIFY
                   showingBraveNoticeChanged)
    Q_PROPERTY(bool braveNoticeDismissed READ braveNoticeDismissed WRITE setBraveNoticeDismissed NOTIFY
                   braveNoticeDismissedChanged)

public:
    static constexpr int WelcomeSidePadding = 80;
    static constexpr int LibraryWidth = 320;
    /// The suggestions sheet's size; the wizard's sheets take AppCreationWizardView::SheetSize.
    static constexpr QSize SuggestionsSheetSize{600, 400};
    static constexpr int CrossFadeDuration = 150;

    static const QString AppCreationCompleted; ///< "AppCreationCompleted"
    static const QString CloseAppWizard;       ///< "CloseAppWizard"
    static const QString CloseAppEdit;         ///< "CloseAppEdit"

    explicit HomescreenView(QWidget* parent = nullptr);
    ~HomescreenView() override;

    HomescreenStore* store() const { return m_store.get(); }

    bool showingAppCreation() const { return m_showingAppCreation; }
    void setShowingAppCreation(bool showing);
    bool showingAppSuggestions() const { return m_showingAppSuggestions; }
    void setShowingAppSuggestions(bool showing);
    bool showingBraveNotice() const { return m_showingBraveNotice; }
    void setShowingBraveNotice(bool showing);
    /// "BraveUpdateNoticeDismissed" in the user defaults.
    bool braveNoticeDismissed() const;
    void setBraveNoticeDismissed(bool dismissed);

    WelcomePanel* welcomePanel() const { return m_welcomePanel; }
    AppLibraryPanel* appLibraryPanel() const { return m_libraryPanel; }
    QWidget* welcomeColumn() const { return m_welcomeColumn; }
    QWidget* libraryColumn() const { return m_libraryColumn; }
    WelcomeSidebarBackground* sidebarBackground() const { return m_sidebar; }

    /// The sheets, by the flag they follow.
    WizardSheet* creationSheet() const { return m_creationSheet; }
    WizardSheet* editSheet() const { return m_editSheet; }
    WizardSheet* suggestionsSheet() const { return m_suggestionsSheet; }
    WizardSheet* dockTutorialSheet() const { return m_dockTutorialSheet; }
    WizardSheet* braveNoticeSheet() const { return m_braveSheet; }

Q_SIGNALS:
    void showingAppCreationChanged();
    void showingAppSuggestionsChanged();
    void showingBraveNoticeChanged();
    void braveNoticeDismissedChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildWelcomeColumn();
    QWidget* buildLibraryColumn();
    void buildSheets();
    void observeNotifications();
    void crossFadeLibrary();
    void rebuildWelcome();

    std::unique_ptr<HomescreenStore> m_store;
    bool m_showingAppCreation = false;
    bool m_showingAppSuggestions = false;
    bool m_showingBraveNotice = false;
    QWidget* m_welcomeColumn = nullptr;
    QWidget* m_libraryColumn = nullptr;
    WelcomePanel* m_welcomePanel = nullptr;
    AppLibraryPanel* m_libraryPanel = nullptr;
    WelcomeSidebarBackground* m_sidebar = nullptr;
    WizardSheet* m_creationSheet = nullptr;
    WizardSheet* m_editSheet = nullptr;
    WizardSheet* m_suggestionsSheet = nullptr;
    WizardSheet* m_dockTutorialSheet = nullptr;
    WizardSheet* m_braveSheet = nullptr;
    qsizetype m_shownCount = 0;
    QPointer<QLabel> m_crossFadeSnapshot;
};
