/*
 * Builds the library column of title, search field, chips, page stack and count footer, and keeps
 * it in step with the HomescreenStore. Input goes to the store first, typed text through
 * setSearchText() and menu choices through a setter followed by applyFilters(); the widgets are
 * then redrawn from the store's signals. content() decides between loading, list and the two empty
 * states, and refreshContent() shows the result. The build functions have to run before
 * connectStore() and the first refresh, because the refresh functions use the widgets without
 * testing for null.
 */
#include "ui/home/AppLibraryPanel.h"

#include "ui/home/AppLibraryList.h"
#include "ui/home/LibraryChip.h"
#include "ui/home/store/HomescreenStore.h"
#include "ui/kit/ActivitySpinner.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"
#include "ui/wizard/views/WizardLabels.h"

#include "platform/gui/Symbols.h"
#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int TitleSize = 20;
constexpr int SearchSpacing = 8;
constexpr int SearchSidePadding = 12;
constexpr int SearchVerticalPadding = 8;
constexpr qreal SearchCornerRadius = 8;
constexpr qreal SearchFillOpacity = 0.3;
constexpr int SearchTextSize = 13;
constexpr int ClearSymbolSize = 12;
constexpr int ChipPadding = 8;
constexpr int DirectionChipPadding = 6;
constexpr int SortGroupSpacing = 8;
constexpr int SpinnerSide = 26; // the regular indicator at 0.8
constexpr int LoadingTextSize = 12;
constexpr int LoadingTextTopPadding = 8;
constexpr int EmptySpacing = 16;
constexpr int EmptySidePadding = 20;
constexpr int EmptySymbolSize = 40;
constexpr qreal EmptySymbolOpacity = 0.6;
constexpr int EmptyTextSpacing = 4;
constexpr int EmptyTitleSize = 14;
constexpr int EmptySubtitleSize = 12;
constexpr int FooterSidePadding = 20;
constexpr int FooterVerticalPadding = 12;
constexpr int FooterTextSize = 11;
constexpr qreal FooterMaterialOpacity = 0.6;

// The rounded, faintly filled box around the search field.
class SearchBox final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The colour is resolved from the palette at each paint and not stored, so a palette
        // change shows at the next repaint.
        const QColor fill = SystemColors::resolve(SystemColors::Role::Separator, palette());
        painter.fillPath(KitPainting::roundedRect(QRectF(rect()), SearchCornerRadius),
                         SystemColors::withOpacity(fill, SearchFillOpacity));
    }
};

// The footer's strip on a thin material.
class MaterialStrip final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), KitPainting::material(palette(), FooterMaterialOpacity));
    }
};

// The symbol is the same for every filter; only the chip's text, set in refreshChips(), tells the
// filters apart.
QString filterSymbol(HomescreenStore::AppFilter)
{
    return u"rectangle.on.rectangle"_s;
}

QString sortSymbol(HomescreenStore::AppSortOrder order)
{
    return order == HomescreenStore::AppSortOrder::date ? u"calendar"_s : u"textformat.abc"_s;
}

QString directionSymbol(HomescreenStore::SortDirection direction)
{
    return direction == HomescreenStore::SortDirection::descending ? u"arrow.down"_s : u"arrow.up"_s;
}

// One menu of a chip: every case of the enumeration, the current one checked; choosing one
// writes it (again, when it is already the current one) and filters anew.
template <typename Enum>
void fillOptions(QMenu* menu, HomescreenStore* store, Enum current,
                 void (HomescreenStore::*setter)(const Enum&))
{
    // Clearing removes the former entries, so the menu can be filled any number of times without
    // doubling its options.
    menu->clear();
    for (Enum value : HomescreenStore::allCases<Enum>()) {
        QAction* action = menu->addAction(HomescreenStore::rawValue(value));
        action->setCheckable(true);
        action->setChecked(value == current);
        // The store is the connection's context object, so the connection ends with it and the
        // captured raw pointer is not used afterwards. The value is captured by copy because the
        // loop variable changes.
        QObject::connect(action, &QAction::triggered, store, [store, setter, value] {
            (store->*setter)(value);
            store->applyFilters();
        });
    }
}

} // namespace

AppLibraryPanel::AppLibraryPanel(HomescreenStore* store, QWidget* parent) : QWidget(parent), m_store(store)
{
    setObjectName(u"appLibraryPanel"_s);
    // Records the text the store already holds, so that only a later, different text counts as a
    // change in searchTextChanged(). The store is read without a test here and must not be null.
    m_observedSearchText = store->searchText();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(new WizardDivider(this));

    m_content = new QStackedWidget(this);
    m_content->setObjectName(u"libraryContent"_s);
    // The order of these three additions fixes the page indexes: 0 for loading, 1 for the list, 2
    // for the empty state. refreshContent() selects the first and the last by number, so a page
    // inserted between them would shift what it shows.
    m_content->addWidget(buildLoadingState());
    m_list = new AppLibraryList(store, this);
    m_content->addWidget(m_list);
    m_content->addWidget(buildEmptyState());
    // The stretch of 1 gives the spare height to the pages; the header and the footer get none of
    // it.
    column->addWidget(m_content, 1);
    m_footer = buildFooter();
    column->addWidget(m_footer);

    // Signals report only later changes, so the two refreshes after connecting bring in the state
    // the store has already.
    connectStore();
    refreshChips();
    refreshList();
}

QWidget* AppLibraryPanel::buildHeader()
{
    auto* header = new QWidget(this);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(HeaderSidePadding, HeaderVerticalPadding, HeaderSidePadding,
                               HeaderVerticalPadding);
    column->setSpacing(HeaderSpacing);
    auto* title = new TokenLabel(tr("Your Apps"), SystemFont::font(TitleSize, QFont::DemiBold),
                                 Tokens::Colors::primaryText(), header);
    title->setObjectName(u"yourAppsTitle"_s);
    column->addWidget(title);
    column->addWidget(buildSearchField());
    column->addWidget(buildFilterBar());
    return header;
}

QWidget* AppLibraryPanel::buildSearchField()
{
    auto* box = new SearchBox(this);
    box->setObjectName(u"searchBox"_s);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(SearchSidePadding, SearchVerticalPadding, SearchSidePadding,
                            SearchVerticalPadding);
    row->setSpacing(SearchSpacing);
    row->addWidget(
        new SymbolLabel(u"magnifyingglass"_s, SearchTextSize, Tokens::Colors::secondaryText(), box));

    m_searchField = new QLineEdit(box);
    m_searchField->setObjectName(u"searchField"_s);
    m_searchField->setPlaceholderText(tr("Search apps..."));
    // The field has no visible label of its own, so the placeholder also serves as its name for
    // assistive technology.
    m_searchField->setAccessibleName(m_searchField->placeholderText());
    m_searchField->setFrame(false);
    m_searchField->setFont(SystemFont::font(SearchTextSize));
    m_searchField->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette transparent = m_searchField->palette();
    // A transparent base lets the fill painted by SearchBox show through; the field would
    // otherwise cover it with its own background.
    transparent.setColor(QPalette::Base, Qt::transparent);
    m_searchField->setPalette(transparent);
    // Set before the connection below is made, so filling in the initial text does not write it
    // back to the store.
    m_searchField->setText(m_store->searchText());
    // Every change of the text is the user's, also one made through the accessibility interface
    // (voice control, screen readers), which emits no textEdited.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Only stores the text. The filtering happens in searchTextChanged(), which is connected
        // to the store's signal.
        if (m_store)
            m_store->setSearchText(text);
    });
    row->addWidget(m_searchField, 1);

    m_clearButton = new QToolButton(box);
    m_clearButton->setObjectName(u"clearSearchButton"_s);
    m_clearButton->setAutoRaise(true);
    m_clearButton->setToolTip(tr("Clear"));
    m_clearButton->setAccessibleName(tr("Clear"));
    m_clearButton->setCursor(Qt::ArrowCursor);
    // The symbol of 12 in a button of 16 leaves 2 on each side, which is the offset the symbol is
    // moved by below.
    m_clearButton->setFixedSize(ClearSymbolSize + 4, ClearSymbolSize + 4);
    auto* xmark = new SymbolLabel(u"xmark.circle.fill"_s, ClearSymbolSize, Tokens::Colors::secondaryText(),
                                  m_clearButton);
    xmark->move(2, 2);
    // The symbol lies on top of the button; with this attribute the mouse events pass it by and
    // reach the button.
    xmark->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Sets the initial state only; searchTextChanged() shows or hides the button from then on.
    m_clearButton->setVisible(!m_store->searchText().isEmpty());
    connect(m_clearButton, &QToolButton::clicked, this, &AppLibraryPanel::clearSearch);
    row->addWidget(m_clearButton);
    return box;
}

QWidget* AppLibraryPanel::buildFilterBar()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_filterChip = new LibraryChip(ChipPadding, bar);
    m_filterChip->setObjectName(u"filterChip"_s);
    row->addWidget(m_filterChip);
    row->addStretch(1);
    // Made without a parent: addLayout() below hands it to the row. The chips in it already belong
    // to the bar.
    auto* sortGroup = new QHBoxLayout;
    sortGroup->setSpacing(SortGroupSpacing);
    m_sortChip = new LibraryChip(ChipPadding, bar);
    m_sortChip->setObjectName(u"sortChip"_s);
    sortGroup->addWidget(m_sortChip);
    m_directionChip = new LibraryChip(DirectionChipPadding, bar);
    m_directionChip->setObjectName(u"directionChip"_s);
    sortGroup->addWidget(m_directionChip);
    row->addLayout(sortGroup);
    // Refilled before each opening, so the check mark shows the store's value at that moment. All
    // three chips have to exist by now, since fillMenu() tells them apart by comparing these
    // members.
    for (LibraryChip* chip : {m_filterChip, m_sortChip, m_directionChip})
        connect(chip->menu(), &QMenu::aboutToShow, this, [this, chip] { fillMenu(chip); });
    // The menus hold their items from the start, so that they can be read before they open.
    for (LibraryChip* chip : {m_filterChip, m_sortChip, m_directionChip})
        fillMenu(chip);
    return bar;
}

QWidget* AppLibraryPanel::buildLoadingState()
{
    auto* state = new QWidget(this);
    state->setObjectName(u"loadingState"_s);
    auto* column = new QVBoxLayout(state);
    // Equal stretches here and at the end keep the spinner and its text in the vertical middle.
    column->addStretch(1);
    auto* spinner = new ActivitySpinner(SpinnerSide, state);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addSpacing(LoadingTextTopPadding);
    auto* text = new TokenLabel(tr("Loading apps..."), SystemFont::font(LoadingTextSize),
                                Tokens::Colors::secondaryText(), state);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return state;
}

QWidget* AppLibraryPanel::buildEmptyState()
{
    auto* state = new QWidget(this);
    state->setObjectName(u"emptyState"_s);
    auto* column = new QVBoxLayout(state);
    column->setContentsMargins(EmptySidePadding, 0, EmptySidePadding, 0);
    column->setSpacing(EmptySpacing);
    column->addStretch(1);
    m_emptySymbol = new SymbolLabel(u"app.dashed"_s, EmptySymbolSize,
                                    Tokens::Colors::secondaryText().withOpacity(EmptySymbolOpacity), state);
    column->addWidget(m_emptySymbol, 0, Qt::AlignHCenter);
    // The two texts have a layout of their own because they stand closer together, 4 apart, than
    // the symbol and the texts, 16 apart.
    auto* texts = new QVBoxLayout;
    texts->setSpacing(EmptyTextSpacing);
    // Title and subtitle start out blank; refreshContent() writes them whenever it shows one of
    // the empty states.
    m_emptyTitle = new TokenLabel(QString(), SystemFont::font(EmptyTitleSize, QFont::Medium),
                                  Tokens::Colors::primaryText(), state);
    m_emptyTitle->setObjectName(u"emptyTitle"_s);
    m_emptyTitle->setAlignment(Qt::AlignHCenter);
    texts->addWidget(m_emptyTitle);
    m_emptySubtitle = new TokenLabel(QString(), SystemFont::font(EmptySubtitleSize),
                                     Tokens::Colors::secondaryText(), state);
    m_emptySubtitle->setObjectName(u"emptySubtitle"_s);
    m_emptySubtitle->setAlignment(Qt::AlignHCenter);
    // Wrapping lets the sentence break in a narrow panel and keeps it from demanding its full
    // width on one line.
    m_emptySubtitle->setWordWrap(true);
    texts->addWidget(m_emptySubtitle);
    column->addLayout(texts);
    column->addStretch(1);
    return state;
}

// The divider and the strip share one widget, so a single setVisible() in refreshContent() takes
// both away.
QWidget* AppLibraryPanel::buildFooter()
{
    auto* footer = new QWidget(this);
    footer->setObjectName(u"countFooter"_s);
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new WizardDivider(footer));
    auto* strip = new MaterialStrip(footer);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(FooterSidePadding, FooterVerticalPadding, FooterSidePadding,
                            FooterVerticalPadding);
    m_footerText =
        new TokenLabel(QString(), SystemFont::font(FooterTextSize), Tokens::Colors::secondaryText(), strip);
    m_footerText->setObjectName(u"countText"_s);
    row->addWidget(m_footerText);
    row->addStretch(1);
    column->addWidget(strip);
    return footer;
}

void AppLibraryPanel::connectStore()
{
    HomescreenStore* store = m_store;
    connect(store, &HomescreenStore::filteredAppsChanged, this, &AppLibraryPanel::refreshList);
    // A change of the loading state only affects which page is shown, so the rows are not handed
    // to the list again.
    connect(store, &HomescreenStore::isLoadingChanged, this, &AppLibraryPanel::refreshContent);
    connect(store, &HomescreenStore::searchTextChanged, this, &AppLibraryPanel::searchTextChanged);
    connect(store, &HomescreenStore::selectedFilterChanged, this, &AppLibraryPanel::refreshChips);
    connect(store, &HomescreenStore::sortOrderChanged, this, &AppLibraryPanel::refreshChips);
    connect(store, &HomescreenStore::sortDirectionChanged, this, &AppLibraryPanel::refreshChips);
}

void AppLibraryPanel::fillMenu(LibraryChip* chip)
{
    HomescreenStore* store = m_store;
    if (!store)
        return;
    // The getter and the setter passed to fillOptions() must agree on the enumeration, since the
    // template deduces it from both. Any chip other than the filter and sort chips is treated as
    // the direction chip.
    if (chip == m_filterChip)
        fillOptions(chip->menu(), store, store->selectedFilter(), &HomescreenStore::setSelectedFilter);
    else if (chip == m_sortChip)
        fillOptions(chip->menu(), store, store->sortOrder(), &HomescreenStore::setSortOrder);
    else
        fillOptions(chip->menu(), store, store->sortDirection(), &HomescreenStore::setSortDirection);
}

void AppLibraryPanel::searchTextChanged()
{
    const QString text = m_store->searchText();
    // While the user types, the field already has this text. Setting it again would move the
    // cursor to the end, so an "x" typed in the middle of a word would throw the cursor out of
    // place.
    if (m_searchField->text() != text)
        m_searchField->setText(text);
    m_clearButton->setVisible(!text.isEmpty());
    // Every change of the text filters anew, whoever made it; an assignment of the same
    // text is no change.
    if (text == m_observedSearchText)
        return;
    // Remembered before filtering, so a further signal with the same text during applyFilters()
    // returns above and does not filter again.
    m_observedSearchText = text;
    m_store->applyFilters();
    // The empty page depends on the text as well as on the list: when a search is cleared and the
    // list is still empty, "No results" has to become "No apps yet".
    refreshContent();
}

void AppLibraryPanel::clearSearch()
{
    if (!m_store)
        return;
    // The store is cleared and not the field; the field follows in searchTextChanged(), the same
    // path as for a change made elsewhere.
    m_store->setSearchText(QString());
    m_store->applyFilters();
    // The clear button is hidden once the text is empty, so the focus is put explicitly on the
    // field, ready for the next search.
    m_searchField->setFocus(Qt::OtherFocusReason);
}

void AppLibraryPanel::refreshChips()
{
    if (!m_store)
        return;
    m_filterChip->setContent(filterSymbol(m_store->selectedFilter()),
                             HomescreenStore::rawValue(m_store->selectedFilter()));
    m_sortChip->setContent(sortSymbol(m_store->sortOrder()), HomescreenStore::rawValue(m_store->sortOrder()));
    m_directionChip->setContent(directionSymbol(m_store->sortDirection()), QString());
    // The direction chip shows a symbol without text, so the direction's name is given to
    // assistive technology here.
    m_directionChip->setAccessibleName(HomescreenStore::rawValue(m_store->sortDirection()));
    // The menus are refilled as well, because their check marks would otherwise keep naming the
    // former choice until the next opening.
    for (LibraryChip* chip : {m_filterChip, m_sortChip, m_directionChip})
        fillMenu(chip);
}

void AppLibraryPanel::refreshList()
{
    // The list gets its rows before the page is chosen, so it does not come into view with the
    // former apps.
    m_list->setApps(m_store->filteredApps());
    refreshContent();
}

AppLibraryPanel::Content AppLibraryPanel::content() const
{
    // Loading is tested first and wins over apps that are already there: with 5 filtered apps and
    // a load running, the loading page is shown.
    if (m_store->isLoading())
        return Content::Loading;
    if (!m_store->filteredApps().isEmpty())
        return Content::List;
    return m_store->searchText().isEmpty() ? Content::NoApps : Content::NoResults;
}

void AppLibraryPanel::refreshContent()
{
    const Content shown = content();
    switch (shown) {
    case Content::Loading:
        m_content->setCurrentIndex(0);
        break;
    case Content::List:
        m_content->setCurrentWidget(m_list);
        break;
    case Content::NoApps:
    // Both empty states share one page and differ in symbol and texts, so all three are set
    // together before the page is shown.
    case Content::NoResults: {
        const bool noApps = shown == Content::NoApps;
        m_emptySymbol->setSymbol(noApps ? u"app.dashed"_s : u"magnifyingglass"_s);
        m_emptyTitle->setText(noApps ? tr("No apps yet") : tr("No results"));
        m_emptySubtitle->setText(noApps ? tr("Create your first app to get started")
                                        : tr("Try adjusting your search or filter"));
        m_content->setCurrentIndex(2);
        break;
    }
    }
    // The footer depends on the number of filtered apps and not on the page: with 5 of them it
    // still reads "5 apps" while the loading page is up, and with none it is hidden.
    const qsizetype count = m_store->filteredApps().size();
    m_footer->setVisible(count > 0);
    m_footerText->setText(countText(count));
}

int AppLibraryPanel::contentTop() const
{
    // The stack is laid out directly in the panel, so its y is measured from the panel's top edge;
    // it holds good once the layout has run.
    return m_content->y();
}

bool AppLibraryPanel::isFooterShown() const
{
    // isVisible() would also be false while the panel itself is not on screen; isHidden() reflects
    // what refreshContent() set on the footer.
    return !m_footer->isHidden();
}

QString AppLibraryPanel::footerText() const
{
    // The text is kept up to date while the footer is hidden, so with no apps it reads "0 apps".
    return m_footerText->text();
}

QString AppLibraryPanel::emptySymbol() const
{
    return m_emptySymbol->symbol();
}

QString AppLibraryPanel::emptyTitle() const
{
    // The empty state keeps its last texts while another page is shown, so a filled title does not
    // mean that the list is empty now.
    return m_emptyTitle->text();
}

QString AppLibraryPanel::emptySubtitle() const
{
    return m_emptySubtitle->text();
}

QString AppLibraryPanel::countText(qsizetype count)
{
    // Only exactly one app takes the singular: 0 gives "0 apps", 1 gives "1 app" and 12 gives "12
    // apps".
    return count == 1 ? tr("1 app") : tr("%1 apps").arg(count);
}
