/*
 * Puts a segmented tab bar over a scroll area that holds one of two pages, both built on the
 * view's own store. The scroll area owns the page it shows; the other has no parent until its tab
 * is chosen. A click on the bar and a call from outside meet in setSelectedTab(), which swaps the
 * pages and starts a fade. Showing and hiding drive the store: a hide by the program saves, a
 * later show reloads, and another store's save reloads a visible view.
 */
#include "TessavineSettingsView.h"

#include "ui/kit/KitPainting.h"
#include "ui/settings/AppDefaultsSettingsView.h"
#include "ui/settings/BrowserSettingsView.h"
#include "ui/settings/SettingsViewParts.h"
#include "ui/settings/store/TessavineSettingsStore.h"

#include "platform/core/NotificationCenter.h"
#include "platform/widgets/SegmentedControl.h"

#include <QGraphicsOpacityEffect>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

constexpr int TabBarHorizontalInset = 20;
constexpr int TabBarVerticalInset = 16;
constexpr int ContentHorizontalInset = 40;
constexpr int ContentVerticalInset = 24;

} // namespace

TessavineSettingsView::TessavineSettingsView(SettingsTab selectedTab, QWidget* parent)
    : QWidget(parent), m_store(new TessavineSettingsStore(this)), m_selectedTab(selectedTab),
      m_tabBar(new SettingsTabBar(this)), m_scroll(new QScrollArea(this)),
      m_tabAnimation(new QVariantAnimation(this))
{
    setObjectName(u"tessavineSettingsView"_s);
    setWindowTitle(tr("Tessavine Settings"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    const QList<SettingsTab> tabs = allSettingsTabs();
    m_tabBar->setObjectName(u"settingsTabBar"_s);
    m_tabBar->setActsAsTabBar(true);
    m_tabBar->setAccessibleName(tr("Settings sections"));
    m_tabBar->setSegmentCount(int(tabs.size()));
    // A segment's number is its tab's position in allSettingsTabs(). The handler below maps the
    // number back through the same list, so the order must be the same in both places.
    for (int i = 0; i < tabs.size(); ++i)
        m_tabBar->setLabel(i, settingsTabTitle(tabs.at(i)));
    m_tabBar->setSelectedSegment(int(tabs.indexOf(m_selectedTab)));
    connect(m_tabBar, &SegmentedControl::selectedSegmentChanged, this, [this](int segment) {
        const QList<SettingsTab> all = allSettingsTabs();
        if (segment >= 0 && segment < all.size())
            setSelectedTab(all.at(segment));
    });
    auto* tabBarRow = new QHBoxLayout;
    tabBarRow->setContentsMargins(TabBarHorizontalInset, TabBarVerticalInset, TabBarHorizontalInset,
                                  TabBarVerticalInset);
    tabBarRow->addWidget(m_tabBar);

    // Both tabs live as long as the view, so each keeps its scroll position and focus.
    m_appDefaults = new AppDefaultsSettingsView(*m_store);
    m_browsers = new BrowserSettingsView(*m_store);
    for (QWidget* page : {static_cast<QWidget*>(m_appDefaults), static_cast<QWidget*>(m_browsers)}) {
        page->setContentsMargins(ContentHorizontalInset, ContentVerticalInset, ContentHorizontalInset,
                                 ContentVerticalInset);
        // Only while a tab fades in: an effect draws the whole page through an offscreen copy.
        auto* fade = new QGraphicsOpacityEffect(page);
        fade->setEnabled(false);
        page->setGraphicsEffect(fade);
        page->hide();
    }
    m_scroll->setObjectName(u"settingsScrollArea"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The tab's rows take the keyboard; the scroll area itself draws no focus.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The page takes the viewport's width, which is why no horizontal bar is needed; a page taller
    // than the viewport scrolls.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setBackgroundRole(QPalette::Window);
    m_scroll->setWidget(currentTabView());

    m_tabAnimation->setDuration(TabSwitchDurationMs);
    m_tabAnimation->setEasingCurve(KitPainting::easeInOut());
    m_tabAnimation->setStartValue(0.0);
    m_tabAnimation->setEndValue(1.0);
    // One animation serves both pages: the page is looked up at each value, so the opacity, 0.0 to
    // 1.0 within 300 ms, goes to the tab selected at that moment.
    connect(m_tabAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(currentTabView()->graphicsEffect()))
            effect->setOpacity(value.toReal());
    });
    connect(m_tabAnimation, &QVariantAnimation::finished, this, [this] {
        if (QGraphicsEffect* effect = currentTabView()->graphicsEffect())
            effect->setEnabled(false);
    });

    // Another settings view (the wizard's sheet, say) saved: a view on screen shows it at
    // once, so what the user sees is what new apps get.
    NotificationCenter::defaultCenter().addObserver(TessavineSettingsStore::SettingsChangedNotification, this,
                                                    [this](const Notification&) {
                                                        // This store's own save is skipped, since its fields
                                                        // already hold what it wrote. A hidden view that was
                                                        // shown before catches up in showEvent().
                                                        if (isVisible() && !m_store->isAnnouncing())
                                                            reloadSettings();
                                                    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(tabBarRow);
    layout->addWidget(new SettingsDivider(this));
    layout->addWidget(m_scroll, 1);
}

TessavineSettingsView::~TessavineSettingsView()
{
    // The tabs observe the store, so they go first; the one not on screen has no parent.
    m_scroll->takeWidget();
    // takeWidget() handed the page on screen back to the view, so neither page is deleted a second
    // time by the scroll area. The store, a child of the view, goes later, in the base class
    // destructor.
    delete m_appDefaults;
    delete m_browsers;
}

QWidget* TessavineSettingsView::currentTabView() const
{
    return m_selectedTab == SettingsTab::appDefaults ? static_cast<QWidget*>(m_appDefaults)
                                                     : static_cast<QWidget*>(m_browsers);
}

void TessavineSettingsView::setSelectedTab(SettingsTab tab)
{
    if (tab == m_selectedTab)
        return;
    // Set before the bar and the page change: if the bar signals its new segment, the handler
    // comes back here and ends at the check above, and currentTabView() already gives the new
    // page.
    m_selectedTab = tab;
    m_tabBar->setSelectedSegment(int(allSettingsTabs().indexOf(tab)));
    // Taken out first, because setWidget() deletes the page it replaces.
    QWidget* previous = m_scroll->takeWidget();
    if (previous)
        previous->hide();
    QWidget* next = currentTabView();
    m_scroll->setWidget(next);
    next->show();
    // stop() does not emit finished, so a page left in mid-fade keeps its effect enabled until it
    // is selected again and its own fade has run to the end.
    m_tabAnimation->stop();
    if (QGraphicsEffect* effect = next->graphicsEffect())
        effect->setEnabled(true);
    m_tabAnimation->start();
}

void TessavineSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored, and
    // reads nothing. Neither does the first show, as the store loaded itself when it was made.
    if (event->spontaneous())
        return;
    // A view shown again shows what other settings views saved meanwhile.
    if (m_shownBefore)
        reloadSettings();
    m_shownBefore = true;
}

void TessavineSettingsView::reloadSettings()
{
    m_store->loadSettings();
    m_store->detectInstalledBrowsers();
}

void TessavineSettingsView::hideEvent(QHideEvent* event)
{
    // Minimising is a spontaneous hide and does not save. Any other hide does, even with no change
    // made, and so also posts the store's notification.
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_store->saveSettings();
}
