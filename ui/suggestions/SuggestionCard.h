#pragma once

#include "ui/suggestions/AppSuggestion.h"

#include "platform/core/OneShotTimer.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

class ActivitySpinner;
class AppSuggestionsStore;
class QVariantAnimation;
class SuggestionInstallButton;
class WorkspacePopover;

/// The tile of one catalogue entry: its icon, name, category, description, address (or
/// "Multi-tab workspace"), badges for its tabs and incognito mode, and an Install button or
/// a mark that the app exists. It finds its icon when it first appears: a picture of the
/// application's own, else the downloaded catalogue's picture of the same entry, else the
/// site's favicon within a deadline. Resting on a multi-tab template opens a popover of its
/// sites. Main thread only.
class SuggestionCard final : public QWidget
{
    Q_OBJECT

public:
    /// How long a favicon lookup may take before its answer is dropped.
    static constexpr std::chrono::milliseconds FaviconDeadline{5000};
    /// How long the pointer rests on a template before its popover opens.
    static constexpr std::chrono::milliseconds PopoverDelay{1500};
    static constexpr int HoverAnimationDuration = 150;
    static constexpr qreal HoveredScale = 1.02;
    /// Room around the card for its shadow and its hover growth; the grid overlaps it.
    static constexpr int Outset = 8;
    static constexpr int Padding = 16;
    static constexpr int Spacing = 12;
    static constexpr int IconSide = 32;
    static constexpr qreal CornerRadius = 12;

    SuggestionCard(const AppSuggestion& suggestion, AppSuggestionsStore* store,
                   std::function<void()> onInstall, QWidget* parent = nullptr);
    ~SuggestionCard() override;

    const AppSuggestion& suggestion() const { return m_suggestion; }
    AppSuggestionsStore* store() const { return m_store; }

    /// A template with two tabs or more.
    static bool isMultiTabTemplate(const AppSuggestion& suggestion);

    // State, as the card draws it.
    bool isHovered() const { return m_isHovered; }
    const QImage& iconImage() const { return m_iconImage; }
    bool isLoadingIcon() const { return m_isLoadingIcon; }
    bool showingPopover() const { return m_showingPopover; }
    /// 0 resting, 1 hovered, in between while the hover animation runs.
    qreal hoverProgress() const { return m_hoverProgress; }
    QVariantAnimation* hoverAnimation() const { return m_hoverAnimation; }
    qreal currentScale() const;
    /// The shadow's opacity factor on shadowBlack10 and its radius now.
    qreal shadowOpacity() const;
    qreal shadowRadius() const;
    /// The Install button's opacity now.
    qreal installOpacity() const;

    // What the card shows, as texts.
    /// "Multi-tab workspace" for a multi-tab template, else the entry's address.
    QString addressLine() const;
    /// "<n> tabs" for two tabs or more, else empty.
    QString tabBadgeText() const;
    bool showsIncognitoBadge() const { return m_suggestion.incognito(); }
    /// The invisible space that keeps the badge row's height.
    bool showsBadgeSpacer() const;
    bool showsDescription() const { return !m_suggestion.description().isEmpty(); }
    bool showsInstalledMark() const { return m_suggestion.isInstalled(); }
    SuggestionInstallButton* installButton() const { return m_installButton; }
    WorkspacePopover* popover() const { return m_popover; }

    /// The sites of a multi-tab template, one host a line; empty for any other entry.
    QString workspaceTooltip() const;

    /// Runs each time the card appears.
    void loadIcon();
    void loadCatalogueIcon();
    void fetchFavicon();
    void handleHover(bool hovering);
    void installTapped();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    /// The icon, the loading state or the popover changed; for tests and the grid.
    void stateChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layout;
    Layout layoutFor(int width) const;
    QRectF bodyRect() const;
    void placeChildren();
    void setIconImage(const QImage& image);
    void setIsLoadingIcon(bool loading);
    void setShowingPopover(bool showing);
    void paintHeader(QPainter& painter, const Layout& layout);
    void paintBadges(QPainter& painter, const Layout& layout);

    AppSuggestion m_suggestion;
    AppSuggestionsStore* m_store; // handed in by the window, which outlives its cards; never read
    std::function<void()> m_onInstall;
    bool m_isHovered = false;
    QImage m_iconImage;
    bool m_isLoadingIcon = false;
    bool m_showingPopover = false;
    OneShotTimer m_hoverTimer;

    qreal m_hoverProgress = 0;
    QVariantAnimation* m_hoverAnimation;
    SuggestionInstallButton* m_installButton = nullptr;
    ActivitySpinner* m_spinner;
    WorkspacePopover* m_popover = nullptr;
};
