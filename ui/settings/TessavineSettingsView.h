#pragma once

#include "ui/settings/SettingsTab.h"

#include <QWidget>

class AppDefaultsSettingsView;
class BrowserSettingsView;
class QScrollArea;
class QVariantAnimation;
class SegmentedControl;
class TessavineSettingsStore;

/// The settings content: a tab bar over a scrolling area that shows the selected tab. It
/// makes its own store. Each time it leaves the screen (its window closed, its sheet
/// dismissed) the store saves; each time it comes back the store reads the settings again,
/// so it shows what other views saved meanwhile; while on screen it reads them again as soon
/// as another view saves. It has no close control of its own: a
/// presenter that shows it as a sheet adds one.
class TessavineSettingsView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DefaultWidth = 700;
    static constexpr int DefaultHeight = 450;
    static constexpr int TabSwitchDurationMs = 300;

    explicit TessavineSettingsView(SettingsTab selectedTab = SettingsTab::appDefaults,
                                   QWidget* parent = nullptr);
    ~TessavineSettingsView() override;

    SettingsTab selectedTab() const { return m_selectedTab; }
    void setSelectedTab(SettingsTab tab);

    TessavineSettingsStore& store() const { return *m_store; }
    SegmentedControl* tabBar() const { return m_tabBar; }
    QScrollArea* scrollArea() const { return m_scroll; }
    AppDefaultsSettingsView* appDefaultsView() const { return m_appDefaults; }
    BrowserSettingsView* browsersView() const { return m_browsers; }
    /// The fade of a newly selected tab.
    QVariantAnimation* tabAnimation() const { return m_tabAnimation; }

    QSize sizeHint() const override { return {DefaultWidth, DefaultHeight}; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* currentTabView() const;
    void reloadSettings();

    TessavineSettingsStore* m_store;
    SettingsTab m_selectedTab;
    SegmentedControl* m_tabBar;
    QScrollArea* m_scroll;
    AppDefaultsSettingsView* m_appDefaults;
    BrowserSettingsView* m_browsers;
    QVariantAnimation* m_tabAnimation;
    bool m_shownBefore = false;
};
