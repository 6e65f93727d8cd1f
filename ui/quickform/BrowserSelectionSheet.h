#pragma once

#include "ui/model/BrowserInstalledProbe.h"
#include "ui/model/BrowserType.h"

#include <QList>
#include <QSet>
#include <QSize>
#include <QWidget>

#include <functional>

class AppCreationStore;
class BrowserCard;
class SystemStyleButton;
class WizardSheet;

/// The one-page form's browser sheet: a card for each browser kind, most recently used
/// first. An installed kind's card chooses it and closes the sheet; any other opens the
/// browser settings over the sheet. Whenever the sheet goes, the store's browser is
/// remembered as the most recent choice.
class BrowserSelectionSheet final : public QWidget
{
    Q_OBJECT

public:
    using DismissAction = std::function<void()>;

    static constexpr QSize SheetSize{500, 400};
    static constexpr int Columns = 2;
    static constexpr int GridSpacing = 16;

    /// Replaces the test of whether a browser is installed while it lives. For tests.
    using InstalledProbe = BrowserInstalledProbe<BrowserSelectionSheet>;

    BrowserSelectionSheet(AppCreationStore& store, DismissAction dismiss, QWidget* parent = nullptr);
    ~BrowserSelectionSheet() override;

    /// A card's action.
    void selectBrowser(BrowserType browser);
    /// Recomputes which kinds are installed.
    void refreshInstalledBrowsers();

    const QSet<BrowserType>& installedBrowsers() const { return m_installed; }
    const QList<BrowserType>& displayBrowserOrder() const { return m_order; }
    bool showingSettings() const { return m_showingSettings; }
    void setShowingSettings(bool showing);
    /// The cards in grid order.
    QList<BrowserCard*> cards() const { return m_cards; }
    BrowserCard* card(BrowserType browser) const;
    SystemStyleButton* cancelButton() const { return m_cancel; }
    WizardSheet* settingsSheet() const { return m_settingsSheet; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void appear();
    void disappear();
    void rebuildCards();
    void selectionChanged();

    AppCreationStore& m_store;
    DismissAction m_dismiss;
    QSet<BrowserType> m_installed;
    QList<BrowserType> m_order;
    bool m_showingSettings = false;
    bool m_onScreen = false;
    QWidget* m_grid;
    QList<BrowserCard*> m_cards;
    SystemStyleButton* m_cancel;
    WizardSheet* m_settingsSheet;
};
