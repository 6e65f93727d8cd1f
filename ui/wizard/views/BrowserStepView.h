#pragma once

#include "ui/model/BrowserType.h"
#include "ui/wizard/store/AppCreationWizardStore.h"

#include <QList>
#include <QSet>
#include <QWidget>

class BrowserCard;
class QGridLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QVariantAnimation;
class ScrollViewWithHint;

/// The wizard's browser step: a search field over a grid of cards, one per browser kind,
/// in the order fixed when the step comes on screen. A card of an installed kind selects it
/// (Opera also turns the tabbed app on and shows a notice under the grid); any other card
/// opens the settings. The selected kind is remembered when the step is left.
class BrowserStepView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ContentPadding = 40;
    /// Extra room at the bottom while the Opera notice covers the lower edge.
    static constexpr int OperaBottomPadding = 80;
    static constexpr int SearchFieldMaxWidth = 400;
    static constexpr int GridMaxWidth = 700;
    static constexpr int GridSpacing = 20;
    static constexpr int Columns = 3;
    static constexpr int NoticeDuration = 300;

    /// Replaces the test of whether a browser is installed while it lives: the store's, so
    /// that the step and the store see the same kinds. For tests.
    using InstalledProbe = AppCreationWizardStore::InstalledProbe;

    explicit BrowserStepView(AppCreationWizardStore& store, QWidget* parent = nullptr);
    ~BrowserStepView() override;

    /// The cards to show: the fixed order narrowed by the search text.
    QList<BrowserType> filteredBrowsers() const;
    /// A card's action.
    void selectBrowser(BrowserType browser);

    const QSet<BrowserType>& installedBrowsers() const { return m_installed; }
    const QList<BrowserType>& displayBrowserOrder() const { return m_order; }
    QLineEdit* searchField() const { return m_search; }
    /// The cards on screen, in grid order.
    QList<BrowserCard*> cards() const { return m_cards; }
    BrowserCard* card(BrowserType browser) const;
    ScrollViewWithHint* scrollView() const { return m_scroll; }
    bool showScrollHint() const { return m_showScrollHint; }
    /// The Opera notice strip; shown while Opera is selected.
    QWidget* operaNotice() const { return m_notice; }
    QVariantAnimation* noticeAnimation() const { return m_noticeAnimation; }
    /// The notice under the grid that the selected kind ignores the app's own extension;
    /// shown while such a kind is selected.
    QWidget* extensionNotice() const { return m_extensionNotice; }
    /// The notice over the grid that an edited app's browser is not installed; shown while
    /// such a kind is selected in an edit.
    QWidget* missingBrowserNotice() const { return m_missingBrowserNotice; }
    /// The bottom padding of the scrolled content.
    int contentBottomPadding() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void appear();
    void disappear();
    void detectInstalledBrowsers();
    void settingsSheetClosed();
    void rebuildCards();
    void refitContent();
    void selectionChanged();
    void applyPadding();
    void showNotice(bool shown, bool animated);
    void revealNotice(qreal shown);
    QWidget* makeSearchField();
    QWidget* makeOperaNotice();
    QWidget* makeExtensionNotice();
    QWidget* makeMissingBrowserNotice();
    void updateMissingBrowserNotice();

    AppCreationWizardStore& m_store;
    QSet<BrowserType> m_installed;
    QList<BrowserType> m_order;
    QList<BrowserCard*> m_cards;
    bool m_showScrollHint = true;
    bool m_onScreen = false;
    bool m_appearing = false;
    QLineEdit* m_search = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QGridLayout* m_grid = nullptr;
    ScrollViewWithHint* m_scroll = nullptr;
    QWidget* m_notice = nullptr;
    QWidget* m_extensionNotice = nullptr;
    QWidget* m_missingBrowserNotice = nullptr;
    QLabel* m_missingBrowserText = nullptr;
    QVariantAnimation* m_noticeAnimation = nullptr;
};
