/*
 * Lets the user search a list of apps, select some and export them. The view model holds the apps
 * and the selection, while this view keeps only the search text, in its field, and the filtered
 * list made from it. Model signals and typing both end in the refresh methods, which filter again,
 * choose the page and rewrite the counts. Loading starts when the view is shown, not when it is
 * built. Rows are found by their position in the filtered list, but selected by app id, so a
 * selection survives a change of search.
 */
#include "ExportConfigView.h"

#include "ui/export/AppExportRow.h"
#include "ui/export/ExportPanels.h"
#include "ui/export/LazyRowList.h"

#include "ui/kit/ActivitySpinner.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/SystemStyleButton.h"

#include "platform/gui/SystemFont.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using ExportPanels::Backdrop;
using Role = SystemColors::Role;

constexpr int LoadingSpinnerSide = 32;
constexpr int EmptySymbolSize = 48;
constexpr int SearchFontSize = 13;

} // namespace

// The list page and the footer must be built before the signals are connected and the first
// refreshes run, because those use the rows, the select-all box, the export button and the counts
// line without checks.
ExportConfigView::ExportConfigView(std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), m_dismiss(std::move(dismiss))
{
    setObjectName(u"ExportConfigView"_s);
    setFixedSize(ViewSize);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    m_middle = new QStackedWidget(this);
    m_loadingState = makeLoadingState();
    m_emptyState = makeEmptyState();
    m_listState = makeListState();
    m_middle->addWidget(m_loadingState);
    m_middle->addWidget(m_emptyState);
    m_middle->addWidget(m_listState);
    layout->addWidget(m_middle, 1);
    layout->addWidget(makeFooter());

    // The rows come first: refreshState() also rewrites the counts, and these read the size of the
    // filtered list that refreshRows() has just replaced.
    connect(&m_viewModel, &ExportConfigViewModel::appsChanged, this, [this] {
        refreshRows();
        refreshState();
    });
    connect(&m_viewModel, &ExportConfigViewModel::isLoadingChanged, this, &ExportConfigView::refreshState);
    connect(&m_viewModel, &ExportConfigViewModel::selectedAppsChanged, this,
            &ExportConfigView::refreshSelection);
    // Sets up the view from the model's state before anything is loaded; later changes arrive
    // through the signals above.
    refreshRows();
    refreshState();
    refreshSelection();
}

// The explanation below the title wraps within the fixed width of the view, and its extra side
// margins of 20 keep the lines shorter than the header.
QWidget* ExportConfigView::makeHeader()
{
    auto* header = new Backdrop(Role::WindowBackground, this);
    header->setMaterial(true);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(32, 32, 32, 24);
    layout->setSpacing(20);
    QLabel* title = ExportPanels::label(tr("Export App Configurations"), SystemFont::font(20, QFont::Medium),
                                        Role::Label, header);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    QLabel* line =
        ExportPanels::label(tr("Select the apps you want to export. Your configurations will be saved "
                               "as a .tessavine file that can be imported on another computer."),
                            SystemFont::font(13), Role::SecondaryLabel, header);
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    line->setContentsMargins(20, 0, 20, 0);
    layout->addWidget(line);
    return header;
}

QWidget* ExportConfigView::makeLoadingState()
{
    auto* state = new QWidget(this);
    state->setObjectName(u"loadingState"_s);
    auto* layout = new QVBoxLayout(state);
    layout->setSpacing(20);
    layout->addStretch();
    layout->addWidget(new ActivitySpinner(LoadingSpinnerSide, state), 0, Qt::AlignHCenter);
    QLabel* text =
        ExportPanels::label(tr("Loading apps..."), SystemFont::font(13), Role::SecondaryLabel, state);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch();
    return state;
}

// This page means that the model has no apps at all. A search without a match stays on the list
// page, see state().
QWidget* ExportConfigView::makeEmptyState()
{
    auto* state = new QWidget(this);
    state->setObjectName(u"emptyState"_s);
    auto* layout = new QVBoxLayout(state);
    layout->setSpacing(20);
    layout->addStretch();
    layout->addWidget(ExportPanels::symbol(u"square.and.arrow.up"_s, EmptySymbolSize,
                                           SystemColors::resolve(Role::QuaternaryLabel, palette()), state),
                      0, Qt::AlignHCenter);
    QLabel* title =
        ExportPanels::label(tr("No Apps Available"), SystemFont::font(17, QFont::Medium), Role::Label, state);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    QLabel* text = ExportPanels::label(tr("You don't have any configured apps to export.") + u"\n"_s +
                                           tr("Create some apps first, then return here to export them."),
                                       SystemFont::font(13), Role::SecondaryLabel, state);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch();
    return state;
}

QWidget* ExportConfigView::makeListState()
{
    auto* state = new QWidget(this);
    state->setObjectName(u"listState"_s);
    auto* layout = new QVBoxLayout(state);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeSearchBar());
    layout->addWidget(makeColumnHeader());
    layout->addWidget(ExportPanels::divider(state));
    // Rows are made on demand through makeRow(), with no gap or margin between them, so that they
    // join into one continuous table.
    m_rows = new LazyRowList(AppExportRow::rowHeight(), 0, QMargins(),
                             [this](int position, QWidget* parent) { return makeRow(position, parent); });
    m_rows->setObjectName(u"exportRows"_s);
    // The background goes on the viewport, the part that shows behind the rows and below the last
    // one. The role has no effect without the automatic fill.
    m_rows->viewport()->setBackgroundRole(QPalette::Base);
    m_rows->viewport()->setAutoFillBackground(true);
    layout->addWidget(m_rows, 1);
    return state;
}

// Builds the bar in an outer widget that only adds the margins, so the outline is drawn around the
// field and not around the whole strip.
QWidget* ExportConfigView::makeSearchBar()
{
    auto* outer = new QWidget(this);
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(20, 0, 20, 12);
    auto* bar = new Backdrop(Role::ControlBackground, outer);
    bar->setCornerRadius(6);
    bar->setOutline(Role::Separator);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(ExportPanels::symbol(u"magnifyingglass"_s, SearchFontSize,
                                           SystemColors::resolve(Role::SecondaryLabel, palette()), bar));
    m_search = new QLineEdit(bar);
    m_search->setObjectName(u"searchField"_s);
    m_search->setFrame(false);
    m_search->setPlaceholderText(tr("Search apps..."));
    m_search->setAccessibleName(tr("Search apps"));
    m_search->setFont(SystemFont::font(SearchFontSize));
    // The field sits on the bar's own colour.
    QPalette fieldPalette = m_search->palette();
    // Without a transparent base the line edit would paint its own field colour over the bar.
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    m_search->setPalette(fieldPalette);
    layout->addWidget(m_search, 1);
    // Clearing goes through setSearchText(), so it takes the same path as typing and needs no
    // refresh of its own.
    m_clearSearch = new SystemStyleButton(
        tr("Clear search"), SystemStyleButton::Style::borderless, SystemStyleButton::ControlSize::small,
        [this] { setSearchText({}); }, bar);
    m_clearSearch->setObjectName(u"clearSearchButton"_s);
    m_clearSearch->setSymbol(u"xmark.circle.fill"_s);
    m_clearSearch->setForeground(ColorToken::system(Role::SecondaryLabel));
    m_clearSearch->setToolTip(tr("Clear search"));
    m_clearSearch->setAccessibleName(tr("Clear search"));
    // Starts hidden to match the empty field; the handler below shows it as soon as there is text.
    m_clearSearch->setVisible(false);
    layout->addWidget(m_clearSearch);
    outerLayout->addWidget(bar);
    // Handles typed, pasted and programmatic changes alike. The counts are refreshed here as well,
    // because refreshRows() leaves them alone and the text decides both their wording and the
    // number shown.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_clearSearch->setVisible(!text.isEmpty());
        refreshRows();
        refreshCounts();
    });
    return outer;
}

QWidget* ExportConfigView::makeColumnHeader()
{
    auto* header = new Backdrop(Role::ControlBackground, this);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(20, 8, 20, 8);
    // The symbol and its colour are missing here because they depend on the selection;
    // refreshSelection() sets them.
    m_selectAll = new SystemStyleButton(
        tr("Select all"), SystemStyleButton::Style::borderless, SystemStyleButton::ControlSize::small,
        [this] { m_viewModel.toggleSelectAll(); }, header);
    m_selectAll->setObjectName(u"selectAllBox"_s);
    // The same width as the checkbox column of the rows, so the box stands in line with theirs.
    m_selectAll->setFixedWidth(AppExportRow::CheckboxWidth);
    m_selectAll->setAccessibleName(tr("Select all"));
    m_selectAll->setToolTip(tr("Select all"));
    layout->addWidget(m_selectAll);
    QLabel* column = ExportPanels::label(tr("App Name"), SystemFont::font(11, QFont::Medium),
                                         Role::SecondaryLabel, header);
    column->setContentsMargins(8, 0, 0, 0);
    layout->addWidget(column, 1);
    return header;
}

// Holds the counts on the left and the two buttons on the right. The buttons are kept in members
// because the Escape and Return keys click them too.
QWidget* ExportConfigView::makeFooter()
{
    auto* footer = new Backdrop(Role::WindowBackground, this);
    footer->setMaterial(true);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(32, 20, 32, 20);
    m_counts = ExportPanels::label(QString(), SystemFont::font(11), Role::SecondaryLabel, footer);
    m_counts->setObjectName(u"countsLine"_s);
    layout->addWidget(m_counts);
    layout->addStretch(1);
    m_cancel = new SystemStyleButton(
        tr("Cancel"), SystemStyleButton::Style::bordered, SystemStyleButton::ControlSize::large,
        [this] { m_dismiss(); }, footer);
    m_cancel->setObjectName(u"cancelButton"_s);
    m_cancel->setAccessibleName(tr("Cancel"));
    m_export = new SystemStyleButton(
        tr("Export"), SystemStyleButton::Style::borderedProminent, SystemStyleButton::ControlSize::large,
        [this] { exportAndDismiss(); }, footer);
    m_export->setObjectName(u"exportButton"_s);
    m_export->setAccessibleName(tr("Export"));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_export);
    layout->addLayout(buttons);
    return footer;
}

// The position refers to the filtered list, not to the model's. If a search leaves the model's
// apps 3 and 7, they are rows 0 and 1. A new row reads its selection from the model, so rows built
// after a selection change start out right.
QWidget* ExportConfigView::makeRow(int position, QWidget* parent)
{
    const ExportApp& app = m_filteredApps.at(position);
    // The click handler captures a copy of the id. The reference to the app points into the
    // filtered list, which the next search replaces while the row may still be there.
    return new AppExportRow(
        app, m_viewModel.selectedApps().contains(app.id), position % 2 == 0,
        [this, id = app.id] { m_viewModel.toggleSelection(id); }, parent);
}

// Looks at the model's full list and not at the filtered one. Otherwise a search without a match
// would switch to the empty page and take the search field away with it.
ExportConfigView::State ExportConfigView::state() const
{
    if (m_viewModel.isLoading())
        return State::loading;
    return m_viewModel.apps().isEmpty() ? State::empty : State::list;
}

QString ExportConfigView::searchText() const
{
    return m_search->text();
}

// QLineEdit reports a change only when the text differs, so setting the same text again costs no
// new filtering.
void ExportConfigView::setSearchText(const QString& text)
{
    m_search->setText(text);
}

// Keeps the given order and compares without regard to case, in the name or the address. "note"
// finds an app called "My Notes" as well as one whose address contains "note". The text is used as
// it is, so a single space already counts as a search.
ExportAppList ExportConfigView::filter(const ExportAppList& apps, const QString& searchText)
{
    if (searchText.isEmpty())
        return apps;
    ExportAppList shown;
    for (const ExportApp& app : apps) {
        if (app.name.contains(searchText, Qt::CaseInsensitive) ||
            app.url.contains(searchText, Qt::CaseInsensitive))
            shown << app;
    }
    return shown;
}

// With 2 selected, 3 shown and 10 in total the line reads "2 of 10 selected", or "2 selected • 3
// of 10 shown" during a search. The selected number covers the whole selection, so it can be
// larger than the number shown.
QString ExportConfigView::countsText(qsizetype selected, qsizetype shown, qsizetype total, bool searching)
{
    if (!searching)
        return tr("%1 of %2 selected").arg(selected).arg(total);
    return tr("%1 selected • %2 of %3 shown").arg(selected).arg(shown).arg(total);
}

// Gives the box three looks: a tick when all are selected, a minus for some, and an empty square
// for none. The check for all comes first, because a full selection is also a non-empty one.
QString ExportConfigView::selectAllSymbol(bool allSelected, bool anySelected)
{
    if (allSelected)
        return u"checkmark.square.fill"_s;
    return anySelected ? u"minus.square.fill"_s : u"square"_s;
}

void ExportConfigView::refreshState()
{
    switch (state()) {
    case State::loading:
        m_middle->setCurrentWidget(m_loadingState);
        break;
    case State::empty:
        m_middle->setCurrentWidget(m_emptyState);
        break;
    case State::list:
        m_middle->setCurrentWidget(m_listState);
        break;
    }
    // The counts line lies outside the pages, so changing the page does not update it.
    refreshCounts();
}

// The filtered list is replaced before the count is passed on, because the list may ask makeRow()
// for rows as soon as it knows the new count.
void ExportConfigView::refreshRows()
{
    m_filteredApps = filter(m_viewModel.apps(), searchText());
    m_rows->setRowCount(int(m_filteredApps.size()));
}

// Updates the rows that exist and leaves the others to makeRow(), so a selection change does not
// rebuild the list or move its scroll position.
void ExportConfigView::refreshSelection()
{
    const QSet<QString>& selection = m_viewModel.selectedApps();
    for (QWidget* widget : m_rows->builtRows()) {
        // The cast holds because makeRow() is the list's row factory and returns nothing but
        // AppExportRow.
        auto* row = static_cast<AppExportRow*>(widget);
        row->setSelected(selection.contains(row->app().id));
    }
    const bool all = m_viewModel.allAppsSelected();
    m_selectAll->setSymbol(selectAllSymbol(all, !selection.isEmpty()));
    m_selectAll->setForeground(selection.isEmpty() ? ColorToken::system(Role::TertiaryLabel)
                                                   : Tokens::Colors::systemAccent());
    // Return in keyPressEvent() relies on this enabled state as well.
    m_export->setEnabled(!selection.isEmpty());
    refreshCounts();
}

// Reads the model and the filtered list afresh, so callers have to update the filtered list first.
// The line is hidden while there are no apps, for example before the first load has finished.
void ExportConfigView::refreshCounts()
{
    const ExportAppList& apps = m_viewModel.apps();
    m_counts->setVisible(!apps.isEmpty());
    m_counts->setText(countsText(m_viewModel.selectedApps().size(), m_filteredApps.size(), apps.size(),
                                 !searchText().isEmpty()));
}

void ExportConfigView::exportAndDismiss()
{
    // Repeats the rule behind the disabled button, so that a call with nothing selected neither
    // exports nor closes the view.
    if (m_viewModel.selectedApps().isEmpty())
        return;
    // The export comes before the dismissal, since the callback may close the window and with it
    // this view and its model.
    m_viewModel.exportSelectedApps();
    m_dismiss();
}

void ExportConfigView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Skipping them means the apps are loaded when the program shows the view, and not
    // again on each restore.
    if (!event->spontaneous())
        m_viewModel.loadApps();
}

// Receives the keys that the focused child leaves unhandled. Escape and Return click the real
// buttons, so the keyboard and the mouse run the same actions.
void ExportConfigView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        m_cancel->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Accepted even when nothing is selected, so that Return does not travel on to a parent
        // widget; the export itself still needs an enabled button.
        event->accept();
        if (m_export->isEnabled())
            m_export->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
