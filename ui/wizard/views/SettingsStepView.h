#pragma once

#include <QWidget>

class AppCreationWizardStore;
class MiddleElidedLabel;
class QLabel;
class SystemStyleButton;
class ScrollViewWithHint;
class SettingToggleRow;
class TessavineButton;

/// The wizard's third step: the options of the new app in three cards — registering it as a
/// browser and incognito mode, the folder it is saved to, and the tabbed window with its tabs.
/// Every control writes straight into the store. Turning incognito on turns the tabbed window
/// on, and turning the tabbed window on gives it a first tab. The tab sheet itself is the
/// frame's: "Configure Tabs" only raises the store's flag.
class SettingsStepView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int SectionSpacing = 24;
    static constexpr int CardSpacing = 16;
    static constexpr int HorizontalPadding = 24;
    static constexpr int VerticalPadding = 20;
    static constexpr int PathFontSize = 11;

    explicit SettingsStepView(AppCreationWizardStore& store, QWidget* parent = nullptr);

    /// "Change Location": a folder chosen in the panel becomes the save location.
    void chooseSaveLocation();
    /// The count line under "Configured Tabs": "1 tab configured", "3 tabs configured".
    static QString tabCountText(int count);

    bool showScrollHint() const { return m_showScrollHint; }
    ScrollViewWithHint* scrollView() const { return m_scroll; }
    SettingToggleRow* registerRow() const { return m_registerRow; }
    SettingToggleRow* incognitoRow() const { return m_incognitoRow; }
    SettingToggleRow* multiTabRow() const { return m_multiTabRow; }
    /// The incognito notice with its divider; shown while incognito is on.
    QWidget* incognitoNotice() const { return m_incognitoNotice; }
    /// The "Configured Tabs" row with its divider; shown while the app is tabbed.
    QWidget* tabsRow() const { return m_tabsRow; }
    QLabel* tabCountLabel() const { return m_tabCount; }
    TessavineButton* configureTabsButton() const { return m_configureTabs; }
    /// The Opera note with its divider; shown while Opera is the browser.
    QWidget* operaNote() const { return m_operaNote; }
    SystemStyleButton* changeLocationButton() const { return m_changeLocation; }
    MiddleElidedLabel* locationLabel() const { return m_location; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeGeneralSection();
    QWidget* makeLocationSection();
    QWidget* makeMultiTabSection();
    QWidget* makeTabsRow();
    void incognitoChanged();
    void tabbedChanged();
    void refresh();

    AppCreationWizardStore& m_store;
    bool m_showScrollHint = true;
    ScrollViewWithHint* m_scroll = nullptr;
    SettingToggleRow* m_registerRow = nullptr;
    SettingToggleRow* m_incognitoRow = nullptr;
    SettingToggleRow* m_multiTabRow = nullptr;
    QWidget* m_incognitoNotice = nullptr;
    QWidget* m_tabsRow = nullptr;
    QLabel* m_tabCount = nullptr;
    TessavineButton* m_configureTabs = nullptr;
    QWidget* m_operaNote = nullptr;
    SystemStyleButton* m_changeLocation = nullptr;
    MiddleElidedLabel* m_location = nullptr;
};
