/*
 * Shows a browsable window of suggested web apps and opens the creation wizard for the one picked.
 * The store holds the loading state, the selected category and the entries; its signals refill a
 * cached list for that category, and the search text narrows the list again at each edit. The
 * outcome picks one of three stacked pages: loading, card grid or empty message. Clicks on chips
 * change only the store, and the view follows through the store's signals. Picking a card records
 * the suggestion first and then shows the sheet, because the sheet's content is built from that
 * record.
 */
#include "ui/suggestions/AppSuggestionsView.h"

#include "ui/suggestions/AppSuggestionsStore.h"
#include "ui/suggestions/CategoryChip.h"
#include "ui/suggestions/SuggestionCard.h"
#include "ui/suggestions/SuggestionGrid.h"

#include "ui/kit/ActivitySpinner.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"
#include "ui/wizard/views/AppCreationWizardView.h"
#include "ui/wizard/views/WizardHeaderBar.h"
#include "ui/wizard/views/WizardLabels.h"
#include "ui/wizard/views/WizardSheet.h"

#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/gui/Symbols.h"
#include "platform/gui/SystemFont.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

/// The search field's pale rounded ground.
class SearchFieldGround final : public QWidget
{
public:
    static constexpr qreal CornerRadius = 4;
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(KitPainting::roundedRect(QRectF(rect()), CornerRadius),
                         Tokens::Colors::paleBlueFill15().resolve(palette()));
    }
};

/// The search field's clear button: a small filled cross, no bezel.
class ClearSearchButton final : public QAbstractButton
{
public:
    static constexpr int SymbolSize = 12;

    // Tab focus without click focus means that a click on the cross leaves the keyboard focus in
    // the search field, so typing can go on at once.
    explicit ClearSearchButton(QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(u"clearSearchButton"_s);
        setFixedSize(SymbolSize, SymbolSize);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The pixmap is requested at the widget's device pixel ratio, so that the cross stays
        // sharp on high-density screens while still covering SymbolSize logical pixels.
        painter.drawPixmap(0, 0,
                           Symbols::pixmap(u"xmark.circle.fill"_s, SymbolSize,
                                           Tokens::Colors::secondaryText().resolve(palette()),
                                           devicePixelRatioF()));
    }
};

/// The horizontal category bar: a plain mouse wheel scrolls it sideways too, as it has no
/// vertical extent.
class CategoryBar final : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        const QPoint delta = event->angleDelta();
        // The axis with the larger movement wins, and a tie goes to the vertical one. A plain
        // wheel reports x = 0 and so scrolls by y, while a sideways swipe keeps its own x.
        const int steps = qAbs(delta.x()) > qAbs(delta.y()) ? delta.x() : delta.y();
        QScrollBar* bar = horizontalScrollBar();
        // A usual wheel notch is 120, which gives 120 / 40 = 3 single steps; with a single step of
        // 20 the bar moves 60 pixels. Multiplying before dividing keeps small touchpad deltas from
        // being cut to zero too early. A positive delta moves towards the start, and setValue
        // clamps at both ends.
        bar->setValue(bar->value() - steps * bar->singleStep() / 40);
        // Accepting the event even at either end of the bar keeps the wheel movement from passing
        // on to a parent widget.
        event->accept();
    }
};

/// The window's ground: the system window colour behind everything.
void paintWindowGround(QWidget* widget)
{
    // A painter may be opened on a widget only while that widget's paintEvent runs, so call this
    // helper from there.
    QPainter painter(widget);
    painter.fillRect(widget->rect(), Tokens::Colors::windowBackground().resolve(widget->palette()));
}

// Ground for the loading and empty pages, painted with the same helper as the view itself so that
// the colours match.
class WindowGround final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { paintWindowGround(this); }
};

} // namespace

// The header parts are built before the first refresh at the end, because that refresh reads the
// search field, the chip row and the stacked pages.
AppSuggestionsView::AppSuggestionsView(std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), m_store(new AppSuggestionsStore(this)), m_dismiss(std::move(dismiss))
{
    setObjectName(u"AppSuggestionsView"_s);

    auto* header = new QWidget(this);
    header->setObjectName(u"header"_s);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(20, 16, 20, 16);
    headerLayout->setSpacing(16);
    headerLayout->addWidget(makeHeader());
    headerLayout->addWidget(makeSearchField());
    headerLayout->addWidget(makeCategoryBar());

    // The order of insertion matters: refreshContent selects the loading page as index 0 and the
    // empty page as index 2, with the grid between them. A page added elsewhere than at the end
    // would shift those numbers.
    m_content = new QStackedWidget(this);
    m_content->setObjectName(u"content"_s);
    m_content->addWidget(makeLoadingState());
    // Each card's install callback holds its own copy of the suggestion, so it does not depend on
    // the list the grid was filled from.
    m_grid = new SuggestionGrid(
        [this](const AppSuggestion& suggestion, QWidget* parent) {
            return new SuggestionCard(
                suggestion, m_store, [this, suggestion] { installSuggestion(suggestion); }, parent);
        },
        m_content);
    m_content->addWidget(m_grid);
    m_content->addWidget(makeEmptyState());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(new WizardDivider(this));
    layout->addWidget(m_content, 1);

    // A change of visibility reported by the sheet comes back through setShowingAppCreation, which
    // returns early when its flag already has that value, so the two do not call each other
    // endlessly. The second callback builds the content from the suggestion recorded beforehand.
    m_installSheet = new WizardSheet(
        this, u"installSheet"_s, [this](bool shown) { setShowingAppCreation(shown); },
        [this](QDialog* sheet) { return makeInstallSheetContent(sheet); });
    m_installSheet->setTitle(tr("Create New App"));

    // The wizard announces its end; the sheet closes on a later turn, after the wizard's
    // own handler has returned.
    NotificationCenter::defaultCenter().addObserver(
        AppCreationWizardView::CloseAppWizardNotification, this,
        [this](const Notification&) { setShowingAppCreation(false); },
        NotificationCenter::Delivery::Deferred);

    // The selected category's list changes only with the store; the search runs over it at
    // every keystroke.
    connect(m_store, &AppSuggestionsStore::categorizedSuggestionsChanged, this, [this] {
        rebuildChips();
        refreshCategoryList();
    });
    connect(m_store, &AppSuggestionsStore::selectedCategoryChanged, this, [this] {
        refreshChips();
        refreshCategoryList();
    });
    connect(m_store, &AppSuggestionsStore::suggestionsChanged, this,
            &AppSuggestionsView::refreshCategoryList);
    connect(m_store, &AppSuggestionsStore::isLoadingChanged, this, &AppSuggestionsView::refreshContent);
    // The store was constructed before the connections above existed, so the first fill is done by
    // hand instead of waiting for a signal.
    rebuildChips();
    refreshCategoryList();
}

// The sheet is deleted in the destructor's body, while the view's members still exist. Left to the
// base class's cleanup of children, a callback from the sheet would find them already destroyed.
AppSuggestionsView::~AppSuggestionsView()
{
    // An open sheet's wizard goes before the window it sits on.
    delete m_installSheet;
}

QWidget* AppSuggestionsView::makeHeader()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* title = new TokenLabel(tr("App Suggestions"), Tokens::Fonts::title2SemiboldFont().font(),
                                 Tokens::Colors::primaryText(), row);
    title->setObjectName(u"title"_s);
    auto* subtitle =
        new TokenLabel(tr("Discover popular web apps to turn into native apps"),
                       Tokens::Fonts::subheadlineFont().font(), Tokens::Colors::secondaryText(), row);
    subtitle->setObjectName(u"subtitle"_s);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    layout->addLayout(titles);
    layout->addStretch(1);
    // The wizard's close button has exactly this look: the symbol on a window-coloured disc.
    auto* close = new WizardCloseButton(row);
    close->setFocusPolicy(Qt::TabFocus);
    connect(close, &QAbstractButton::clicked, this, &AppSuggestionsView::closeWindow);
    m_closeButton = close;
    layout->addWidget(close, 0, Qt::AlignVCenter);
    return row;
}

// Builds the rounded ground with the magnifier, a frameless field and the clear button. The text
// lives only in the line edit; searchText reads it from there, so there is no second copy to keep
// in step.
QWidget* AppSuggestionsView::makeSearchField()
{
    auto* ground = new SearchFieldGround(this);
    ground->setObjectName(u"searchFieldGround"_s);
    auto* layout = new QHBoxLayout(ground);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(new SymbolLabel(u"magnifyingglass"_s, 13, Tokens::Colors::secondaryText(), ground));

    m_searchField = new QLineEdit(ground);
    m_searchField->setObjectName(u"searchField"_s);
    m_searchField->setFrame(false);
    m_searchField->setPlaceholderText(tr("Search suggestions..."));
    m_searchField->setAccessibleName(m_searchField->placeholderText());
    m_searchField->setFont(Tokens::Fonts::bodyFont().font());
    m_searchField->setAttribute(Qt::WA_MacShowFocusRect, false);
    // A transparent base lets the pale ground show through the field, which would otherwise paint
    // its own background over it.
    QPalette fieldPalette = m_searchField->palette();
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    m_searchField->setPalette(fieldPalette);
    layout->addWidget(m_searchField, 1);

    m_clearButton = new ClearSearchButton(ground);
    m_clearButton->setAccessibleName(tr("Clear"));
    // The field starts empty and textChanged fires only on a change, so the initial hidden state
    // has to be set here.
    m_clearButton->setVisible(false);
    connect(m_clearButton, &QAbstractButton::clicked, this, &AppSuggestionsView::clearSearch);
    layout->addWidget(m_clearButton);

    // textChanged, unlike textEdited, also fires for changes made in code, so setSearchText and
    // clearSearch need no refresh of their own. Only refreshContent is called, since the cached
    // category list does not depend on the text.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_clearButton->setVisible(!text.isEmpty());
        refreshContent();
    });
    return ground;
}

QWidget* AppSuggestionsView::makeCategoryBar()
{
    auto* bar = new CategoryBar(this);
    bar->setObjectName(u"categoryBar"_s);
    // A container: Tab moves through what it holds, which it scrolls into view.
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setFrameShape(QFrame::NoFrame);
    bar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the chip row grow to the width of the viewport, where its trailing stretch takes up the
    // spare room. A row wider than the viewport can still be scrolled.
    bar->setWidgetResizable(true);
    bar->viewport()->setAutoFillBackground(false);
    m_chipRow = new QWidget(bar);
    m_chipRow->setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(m_chipRow);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // This stretch keeps the chips packed at the leading edge. It must stay the last item, as
    // rebuildChips inserts each chip just before it.
    layout->addStretch(1);
    bar->setWidget(m_chipRow);
    // A temporary chip is measured and dropped, so the bar gets its fixed height before real chips
    // exist and does not jump when they arrive.
    const int chipHeight = CategoryChip(AppCategory::popular, false, 1, {}).sizeHint().height();
    bar->setFixedHeight(chipHeight);
    return bar;
}

QWidget* AppSuggestionsView::makeLoadingState()
{
    auto* page = new WindowGround(this);
    page->setObjectName(u"loadingState"_s);
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(16);
    layout->addStretch(1);
    // The regular indicator at 0.8.
    auto* spinner = new ActivitySpinner(16, page);
    spinner->setColor(Tokens::Colors::systemAccent().resolve(palette()));
    layout->addWidget(spinner, 0, Qt::AlignHCenter);
    auto* text = new TokenLabel(tr("Loading suggestions..."), Tokens::Fonts::subheadlineFont().font(),
                                Tokens::Colors::secondaryText(), page);
    text->setObjectName(u"loadingText"_s);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

// The heading and hint start blank and the symbol is only a starting value; refreshContent sets
// all three before it brings this page to the front.
QWidget* AppSuggestionsView::makeEmptyState()
{
    auto* page = new WindowGround(this);
    page->setObjectName(u"emptyState"_s);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(40, 0, 40, 0);
    layout->setSpacing(16);
    layout->addStretch(1);
    m_emptySymbol = new SymbolLabel(AppCategory(AppCategory::popular).icon(), 40,
                                    Tokens::Colors::secondaryText().withOpacity(0.6), page);
    m_emptySymbol->setObjectName(u"emptySymbol"_s);
    layout->addWidget(m_emptySymbol, 0, Qt::AlignHCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_emptyHeading = new TokenLabel(QString(), Tokens::Fonts::headlineMediumFont().font(),
                                    Tokens::Colors::primaryText(), page);
    m_emptyHeading->setObjectName(u"emptyHeading"_s);
    m_emptyHeading->setAlignment(Qt::AlignCenter);
    m_emptyHeading->setWordWrap(true);
    m_emptyHint = new TokenLabel(QString(), Tokens::Fonts::subheadlineFont().font(),
                                 Tokens::Colors::secondaryText(), page);
    m_emptyHint->setObjectName(u"emptyHint"_s);
    m_emptyHint->setAlignment(Qt::AlignCenter);
    texts->addWidget(m_emptyHeading);
    texts->addWidget(m_emptyHint);
    layout->addLayout(texts);
    layout->addStretch(1);
    return page;
}

void AppSuggestionsView::paintEvent(QPaintEvent*)
{
    paintWindowGround(this);
}

QString AppSuggestionsView::searchText() const
{
    return m_searchField->text();
}

// Goes through the field, whose textChanged signal does the refresh. Setting the text it already
// holds changes nothing and emits nothing.
void AppSuggestionsView::setSearchText(const QString& text)
{
    m_searchField->setText(text);
}

namespace {

/// The category titles, translated once per search rather than once per entry.
class CategoryTitles final
{
public:
    CategoryTitles()
    {
        for (const AppCategory category : AppCategory::allCases())
            m_titles[category.value()] = category.title();
    }
    const QString& of(AppCategory category) const { return m_titles[category.value()]; }

private:
    // Indexed by the raw case value, so `other` must stay the highest case. If it were 10, the
    // slots would run from 0 to 10, and a case added after it would index past the end.
    QString m_titles[AppCategory::other + 1];
};

// Plain substring search in four texts, ignoring case: "MAIL" finds "Webmail". The search text is
// used untrimmed, so a trailing space counts. The title is passed in so that a caller with many
// entries can look it up once per category.
bool matches(const AppSuggestion& suggestion, const QString& searchText, const QString& categoryTitle)
{
    return suggestion.name().contains(searchText, Qt::CaseInsensitive) ||
           suggestion.description().contains(searchText, Qt::CaseInsensitive) ||
           suggestion.url().contains(searchText, Qt::CaseInsensitive) ||
           categoryTitle.contains(searchText, Qt::CaseInsensitive);
}

} // namespace

// The same test for a single entry, which fetches the category title itself. Both paths share
// matches(), so they cannot drift apart.
bool AppSuggestionsView::matchesSearch(const AppSuggestion& suggestion, const QString& searchText)
{
    return matches(suggestion, searchText, suggestion.category().title());
}

// Filters the cached category list and keeps its order. Without a search text the list is returned
// as it is, before any titles are translated. The result is computed anew at each call, so callers
// should keep it rather than ask twice.
AppSuggestionList AppSuggestionsView::visibleSuggestions() const
{
    const QString text = searchText();
    if (text.isEmpty())
        return m_categoryList;
    const CategoryTitles titles;
    AppSuggestionList list;
    for (const AppSuggestion& suggestion : m_categoryList)
        if (matches(suggestion, text, titles.of(suggestion.category())))
            list.append(suggestion);
    return list;
}

// Packs the suggestion under the string keys handed to the wizard, so a key renamed here must be
// renamed in its reader too. The category and description are not passed on.
QVariantMap AppSuggestionsView::wizardTemplate(const AppSuggestion& suggestion)
{
    return {
        {u"name"_s, suggestion.name()},
        {u"url"_s, suggestion.url()},
        {u"tabs"_s, suggestion.tabs()},
        {u"incognito"_s, suggestion.incognito()},
        {u"isTemplate"_s, suggestion.isTemplate()},
        // Present also without an icon name: a null value, which the wizard reads as none.
        {u"iconFileName"_s, suggestion.iconName() ? QVariant(*suggestion.iconName()) : QVariant()},
    };
}

// Makes the same decision as refreshContent, with loading taking precedence over whatever entries
// are present. Change the two together, or the reported state and the visible page will differ.
AppSuggestionsView::ContentState AppSuggestionsView::contentState() const
{
    if (m_store->isLoading())
        return ContentState::Loading;
    return visibleSuggestions().isEmpty() ? ContentState::Empty : ContentState::Results;
}

QString AppSuggestionsView::emptySymbol() const
{
    return searchText().isEmpty() ? m_store->selectedCategory().icon() : u"magnifyingglass"_s;
}

QString AppSuggestionsView::emptyHeading() const
{
    // The text is inserted by a single arg call, so a "%1" typed into the search appears literally
    // and is not expanded.
    return searchText().isEmpty() ? tr("No suggestions found")
                                  : tr("No results for \"%1\"").arg(searchText());
}

QString AppSuggestionsView::emptyHint() const
{
    return searchText().isEmpty() ? tr("Try a different category")
                                  : tr("Try adjusting your search or filter");
}

// Recreates the chips only when the categories or their order have changed; otherwise the existing
// widgets stay, and with them any keyboard focus. Selection and counts are updated in both cases.
void AppSuggestionsView::rebuildChips()
{
    const QList<AppCategory> categories = m_store->availableCategories();
    bool same = categories.size() == m_chips.size();
    for (qsizetype i = 0; same && i < categories.size(); ++i)
        same = m_chips.at(i)->category() == categories.at(i);
    if (!same) {
        // The chips are destroyed at once, so this must not run from within a chip's own click
        // handler. A change of selection is therefore connected to refreshChips, which leaves the
        // widgets alone. Deleted chips also leave the layout, so only the stretch remains.
        qDeleteAll(m_chips);
        m_chips.clear();
        auto* layout = static_cast<QHBoxLayout*>(m_chipRow->layout());
        for (const AppCategory category : categories) {
            // The false and 0 are placeholders; refreshChips sets the real selection and count
            // before this method returns.
            auto* chip = new CategoryChip(
                category, false, 0, [this, category] { selectCategory(category); }, m_chipRow);
            // With only the stretch present, count() is 1 and the first chip goes to index 0; the
            // next goes to index 1. This keeps the category order and leaves the stretch last.
            layout->insertWidget(layout->count() - 1, chip);
            m_chips.append(chip);
        }
    }
    refreshChips();
}

// A category without a group yields an empty list from value(), so its chip shows a count of 0.
void AppSuggestionsView::refreshChips()
{
    const CategorizedSuggestions& groups = m_store->categorizedSuggestions();
    for (CategoryChip* chip : std::as_const(m_chips)) {
        chip->setSelected(chip->category() == m_store->selectedCategory());
        // Counts are the entries whose own category it is, also for popular and all.
        chip->setCount(int(groups.value(chip->category()).size()));
    }
}

// Call this when the store's entries or selection change. It takes a fresh copy of the category's
// list and then applies the current search to it.
void AppSuggestionsView::refreshCategoryList()
{
    m_categoryList = m_store->filteredSuggestions();
    refreshContent();
}

// Loading is tested first and returns without touching the grid, so its cards are kept until there
// is a new result to show.
void AppSuggestionsView::refreshContent()
{
    if (m_store->isLoading()) {
        m_content->setCurrentIndex(0);
        return;
    }
    const AppSuggestionList visible = visibleSuggestions();
    if (!visible.isEmpty()) {
        // A keystroke that leaves the matches unchanged does not hand the grid the same list
        // again.
        if (visible != m_grid->suggestions())
            m_grid->setSuggestions(visible);
        m_content->setCurrentWidget(m_grid);
        return;
    }
    // Emptying the grid keeps its list in step with what is visible. The next non-empty result
    // then differs from it and is set, even if it equals the one shown before.
    m_grid->setSuggestions({});
    m_emptySymbol->setSymbol(emptySymbol());
    m_emptyHeading->setText(emptyHeading());
    m_emptyHint->setText(emptyHint());
    m_content->setCurrentIndex(2);
}

// Touches no widgets itself; chips and content follow from the store's selectedCategoryChanged
// signal.
void AppSuggestionsView::selectCategory(AppCategory category)
{
    m_store->setSelectedCategory(category);
}

// The block may run after the card, or even the view, is gone. It therefore holds its own copy of
// the suggestion and a guarded pointer to the view, and does nothing when that pointer is null.
void AppSuggestionsView::installSuggestion(const AppSuggestion& suggestion)
{
    const QPointer<AppSuggestionsView> view(this);
    Dispatch::main([view, suggestion] {
        if (!view)
            return;
        // The suggestion has to be recorded before the sheet is shown, or makeInstallSheetContent
        // would find none and return a blank widget.
        view->m_selectedSuggestion = suggestion;
        view->setShowingAppCreation(true);
    });
}

// Hiding drops the recorded suggestion even when the flag is already false, so no stale choice
// survives for the next opening.
void AppSuggestionsView::setShowingAppCreation(bool showing)
{
    if (!showing)
        m_selectedSuggestion.reset();
    if (showing == m_showingAppCreation)
        return;
    // The flag is set before sync, so if the sheet reports the same state back during that call,
    // the comparison above ends it there.
    m_showingAppCreation = showing;
    m_installSheet->sync(showing);
}

// Without a recorded suggestion the sheet gets a plain empty widget instead of a wizard. The close
// callback holds a guarded pointer, because it may be called after the dialog has been destroyed.
QWidget* AppSuggestionsView::makeInstallSheetContent(QDialog* sheet)
{
    sheet->setFixedSize(AppCreationWizardView::SheetSize);
    if (!m_selectedSuggestion)
        return new QWidget(sheet);
    // The wizard's close button dismisses the sheet as the platform would.
    const QPointer<QDialog> closable(sheet);
    return new AppCreationWizardView(
        std::nullopt, wizardTemplate(*m_selectedSuggestion),
        [closable] {
            if (closable)
                closable->reject();
        },
        sheet);
}

QDialog* AppSuggestionsView::installSheet() const
{
    return m_installSheet->dialog();
}

// The view does not close itself; it asks its owner through the callback. An empty callback makes
// the close button do nothing.
void AppSuggestionsView::closeWindow()
{
    if (m_dismiss)
        m_dismiss();
}

// Clearing the field emits textChanged, which hides the clear button and brings back the whole
// category list.
void AppSuggestionsView::clearSearch()
{
    m_searchField->clear();
}
