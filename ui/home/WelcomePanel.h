#pragma once

#include <QWidget>

class BraveNoticeBanner;
class DockPinningHelpLink;
class HomescreenView;
class PrimaryButton;
class QLabel;
class SecondaryButton;

/// The left pane of the home window: the glowing logo, "Tessavine X" and the running
/// version, the three ways to start (a new app, an import, the suggestions), the Brave
/// notice when it applies and the link to the Dock tutorial. It reads and sets the home
/// view's flags and calls its store; rebuild() reads the settings it shows again.
class WelcomePanel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int LogoSide = 101;
    static constexpr int TitleSize = 36;
    static constexpr int VersionSize = 14;
    static constexpr int ActionSpacing = 10;

    explicit WelcomePanel(HomescreenView* view, QWidget* parent = nullptr);

    /// "Version " and MainBundle::shortVersionString().
    static QString versionText();

    /// Reads "HideDockPinningHelp", the version and the Brave notice's state again.
    void rebuild();

    PrimaryButton* createNewAppButton() const { return m_create; }
    SecondaryButton* importAppsButton() const { return m_import; }
    SecondaryButton* appSuggestionsButton() const { return m_suggestions; }
    /// The Brave banner while it is shown, else null.
    BraveNoticeBanner* braveBanner() const { return m_braveBanner; }
    DockPinningHelpLink* dockPinningHelpLink() const { return m_dockLink; }
    QLabel* versionLabel() const { return m_version; }
    QWidget* logo() const { return m_logo; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createNewApp();
    void refreshBraveSlot();
    void placeGlow();

    HomescreenView* m_view;
    QWidget* m_logo = nullptr;
    QWidget* m_glow = nullptr;
    QLabel* m_version = nullptr;
    PrimaryButton* m_create = nullptr;
    SecondaryButton* m_import = nullptr;
    SecondaryButton* m_suggestions = nullptr;
    QWidget* m_braveSlot = nullptr;
    BraveNoticeBanner* m_braveBanner = nullptr;
    DockPinningHelpLink* m_dockLink = nullptr;
};
