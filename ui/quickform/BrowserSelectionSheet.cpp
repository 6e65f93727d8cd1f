/*
 * Builds a page of browser cards and turns a click on one into either a store change followed by
 * dismissal or the opening of the settings sheet. Showing the page probes the installed browsers,
 * settles the card order and builds the cards, in that sequence, since each step reads what the
 * one before it left. Hiding the page, or destroying it while it still counts as shown, records
 * the store's browser as the latest choice. The store is held by reference and must outlive the
 * sheet; its selection signal updates the marks on the cards already there.
 */
#include "BrowserSelectionSheet.h"

#include "QuickformParts.h"

#include "ui/kit/SystemStyleButton.h"
#include "ui/model/BrowserPickerOrder.h"
#include "ui/settings/SettingsSheetContent.h"
#include "ui/settings/TessavineSettingsView.h"
#include "ui/wizard/store/AppCreationStore.h"
#include "ui/wizard/views/BrowserCard.h"
#include "ui/wizard/views/WizardLabels.h"
#include "ui/wizard/views/WizardSheet.h"

#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QDialog>
#include <QGridLayout>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int DefaultPadding = 16;

} // namespace

BrowserSelectionSheet::BrowserSelectionSheet(AppCreationStore& store, DismissAction dismiss, QWidget* parent)
    : QWidget(parent), m_store(store), m_dismiss(std::move(dismiss))
{
    setObjectName(u"browserSelectionSheet"_s);
    setWindowTitle(tr("Browser Selection"));
    setFixedSize(SheetSize);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(DefaultPadding, 8, DefaultPadding, DefaultPadding);
    column->setSpacing(12);

    // The toolbar's cancellation action.
    auto* toolbar = new QHBoxLayout;
    // Cancel does not touch the store. If the dismissal hides the sheet, the browser the store
    // already had is still recorded.
    m_cancel = new SystemStyleButton(tr("Cancel"), SystemStyleButton::Style::bordered,
                                     SystemStyleButton::ControlSize::regular, [this] { m_dismiss(); });
    m_cancel->setObjectName(u"cancelButton"_s);
    toolbar->addWidget(m_cancel);
    toolbar->addStretch(1);
    column->addLayout(toolbar);

    column->addWidget(QuickformParts::sheetHeading(tr("Choose Browser Engine"),
                                                   tr("Select which browser will power your app")));

    // The grid starts out empty; its cards arrive with the first showing.
    m_grid = new QWidget;
    m_grid->setObjectName(u"browserGrid"_s);
    auto* grid = new QGridLayout(m_grid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(GridSpacing);
    grid->setVerticalSpacing(GridSpacing);
    for (int c = 0; c < Columns; ++c)
        grid->setColumnStretch(c, 1);
    // Three rows of cards are taller than the sheet: they scroll between heading and note, so
    // every card stays whole and reachable while the sheet keeps its size.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(u"browserGridScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(m_grid);
    QPalette clear = scroll->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    scroll->setPalette(clear);
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget turns this property on, so switching it off has to come after that
    // call, or the grid would paint its own background over the sheet.
    m_grid->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    auto* note = new TokenLabel(tr("Note: Only installed browsers can be selected. Click uninstalled "
                                   "browsers to open browser settings."),
                                SystemFont::font(SystemFont::TextStyle::Caption),
                                ColorToken::system(SystemColors::Role::SecondaryLabel));
    note->setObjectName(u"browserNote"_s);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignHCenter);
    column->addWidget(note);

    // The first callback reports the settings sheet's state back, so m_showingSettings can follow
    // when that sheet closes by itself. The second builds the content.
    m_settingsSheet = new WizardSheet(
        this, u"browserSettingsSheet"_s, [this](bool shown) { setShowingSettings(shown); },
        [](QDialog* sheet) {
            sheet->setWindowTitle(TessavineSettingsView::tr("Tessavine Settings"));
            auto* content = new SettingsSheetContent(SettingsTab::browsers, [sheet] { sheet->accept(); });
            content->setMinimumSize(TessavineSettingsView::DefaultWidth,
                                    TessavineSettingsView::DefaultHeight);
            return content;
        });

    connect(&m_store, &AppCreationStore::selectedBrowserChanged, this,
            &BrowserSelectionSheet::selectionChanged);
}

BrowserSelectionSheet::~BrowserSelectionSheet()
{
    // A sheet taken away with its window without being hidden first still leaves its mark.
    if (m_onScreen)
        disappear();
}

void BrowserSelectionSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window returns.
    // They must not probe again or rebuild the cards.
    if (!event->spontaneous() && !m_onScreen)
        appear();
}

void BrowserSelectionSheet::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimising the window is not leaving the sheet, so a spontaneous hide records nothing.
    if (!event->spontaneous() && m_onScreen)
        disappear();
}

void BrowserSelectionSheet::appear()
{
    m_onScreen = true;
    refreshInstalledBrowsers();
    // The order is taken once per showing, so a selection made meanwhile does not make the cards
    // jump.
    m_order = browserDisplayOrder(m_installed, QString());
    rebuildCards();
}

void BrowserSelectionSheet::disappear()
{
    // Cleared here so that the destructor, running after an ordinary hide, does not record the
    // choice a second time.
    m_onScreen = false;
    recordBrowserSelection(m_store.selectedBrowser());
}

// Changes the set alone. Cards already built keep the installed state they were given until
// rebuildCards runs again, while selectBrowser goes by the new set at once.
void BrowserSelectionSheet::refreshInstalledBrowsers()
{
    m_installed = InstalledProbe::installedTypes();
}

// Replaces all cards from m_order, m_installed and the store's selection. The old cards are
// deleted at once, not deferred, so this must not be called from inside a card's own click.
void BrowserSelectionSheet::rebuildCards()
{
    auto* grid = static_cast<QGridLayout*>(m_grid->layout());
    qDeleteAll(m_cards);
    m_cards.clear();
    const BrowserType selected = m_store.selectedBrowser();
    for (int i = 0; i < m_order.size(); ++i) {
        const BrowserType browser = m_order.at(i);
        auto* card = new BrowserCard(browser, browser == selected, m_installed.contains(browser),
                                     [this, browser] { selectBrowser(browser); });
        // Fills row by row: with two columns, index 3 goes to row 1, column 1.
        grid->addWidget(card, i / Columns, i % Columns);
        m_cards.append(card);
    }
}

void BrowserSelectionSheet::selectionChanged()
{
    const BrowserType selected = m_store.selectedBrowser();
    for (BrowserCard* card : std::as_const(m_cards))
        card->setSelected(card->browser() == selected);
}

// Gives null when no card stands for the browser, as before the first showing.
BrowserCard* BrowserSelectionSheet::card(BrowserType browser) const
{
    for (BrowserCard* card : m_cards)
        if (card->browser() == browser)
            return card;
    return nullptr;
}

void BrowserSelectionSheet::selectBrowser(BrowserType browser)
{
    if (m_installed.contains(browser)) {
        // The store must change before the dismissal: hiding the sheet records whatever the store
        // holds then, which would otherwise be the previous browser.
        m_store.setSelectedBrowser(browser);
        m_dismiss();
        return;
    }
    setShowingSettings(true);
}

void BrowserSelectionSheet::setShowingSettings(bool showing)
{
    // The flag is set before sync, so a report of the same value coming back from the settings
    // sheet ends here instead of calling sync again.
    if (m_showingSettings == showing)
        return;
    m_showingSettings = showing;
    m_settingsSheet->sync(showing);
}
