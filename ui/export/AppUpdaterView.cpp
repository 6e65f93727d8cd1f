/*
 * Shows the batch update as four stacked pages (progress, loading, list, empty) under a fixed
 * header. The view keeps no state of its own about the batch: the store's signals trigger the
 * refresh methods, which read the store again and rewrite the widgets. Clicks go the other way, to
 * the store's batch update or to the dismiss callback. The pages are built once in the constructor
 * and must exist before the first refresh, since the refresh methods use their widgets without
 * checks.
 */
#include "AppUpdaterView.h"

#include "ui/export/AppRowView.h"
#include "ui/export/ExportPanels.h"
#include "ui/export/LazyRowList.h"

#include "ui/kit/KitPainting.h"
#include "ui/kit/SystemStyleButton.h"

#include "platform/gui/SystemFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using ExportPanels::Backdrop;
using Role = SystemColors::Role;
using TextStyle = SystemFont::TextStyle;

constexpr int ProgressSteps = 1000;
// A regular linear bar is 4 points thick; the batch shows it at twice that.
constexpr int ProgressBarHeight = 8;
constexpr int EmptySymbolSize = 48;
constexpr int FooterSymbolSize = 15;
constexpr qreal VersionStripOpacity = 0.1;

/// A linear progress bar in the accent colour, on a track of the separator colour. It keeps
/// the accessibility of the standard bar (its role and value).
class LinearProgressBar final : public QProgressBar
{
public:
    explicit LinearProgressBar(QWidget* parent) : QProgressBar(parent)
    {
        setRange(0, ProgressSteps);
        setTextVisible(false);
        setFixedHeight(ProgressBarHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track(rect());
        // Half the height as radius turns both ends into half circles.
        const qreal radius = track.height() / 2;
        painter.fillPath(KitPainting::roundedRect(track, radius),
                         SystemColors::resolve(Role::Separator, palette()));
        // An empty range, where minimum equals maximum, counts as no progress and avoids a
        // division by zero.
        const qreal share = maximum() > minimum() ? qreal(value() - minimum()) / (maximum() - minimum()) : 0;
        // Without this return the minimum width below would show a dot before anything has been
        // done.
        if (share <= 0)
            return;
        QRectF filled = track;
        // The filled part is never narrower than it is high, so its round ends keep their shape.
        // On a track 400 wide and 8 high, value 5 of 1000 gives 2, which is raised to 8.
        filled.setWidth(qMax(track.height(), track.width() * share));
        painter.fillPath(KitPainting::roundedRect(filled, radius),
                         SystemColors::resolve(Role::Accent, palette()));
    }
};

} // namespace

// Works in a fixed order: build the widgets, connect the store, start loading, then refresh once
// by hand. Connecting before the load means that signals sent during loadApps() are heard as well.
AppUpdaterView::AppUpdaterView(std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), m_dismiss(std::move(dismiss)), m_store(AppUpdaterStore::create())
{
    setObjectName(u"AppUpdaterView"_s);
    setMinimumSize(MinimumSize);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    layout->addWidget(ExportPanels::divider(this));
    m_states = new QStackedWidget(this);
    m_updatingState = makeUpdatingState();
    m_loadingState = ExportPanels::loadingPanel(this);
    m_listState = makeListState();
    m_emptyState = makeEmptyState();
    m_states->addWidget(m_updatingState);
    m_states->addWidget(m_loadingState);
    m_states->addWidget(m_listState);
    m_states->addWidget(m_emptyState);
    // The stretch factor hands the spare height to the pages, while the header keeps its own.
    layout->addWidget(m_states, 1);

    AppUpdaterStore* store = m_store.get();
    // The view is the context object of these connections, so they end with it even when a running
    // batch keeps the store alive. The rows are brought up to date before the page is chosen, so
    // the list page does not appear with old content.
    connect(store, &AppUpdaterStore::appsChanged, this, [this] {
        refreshList();
        refreshState();
    });
    // Both flags lead to the same slot, because the page depends on their combination and not on
    // the one that changed.
    connect(store, &AppUpdaterStore::isUpdatingChanged, this, &AppUpdaterView::refreshState);
    connect(store, &AppUpdaterStore::isLoadingChanged, this, &AppUpdaterView::refreshState);
    connect(store, &AppUpdaterStore::currentVersionChanged, this, &AppUpdaterView::refreshVersion);
    // These four signals feed one page, and refreshProgress() rewrites all of it, so it does not
    // matter which of them arrives first.
    for (auto signal : {&AppUpdaterStore::updateProgressChanged, &AppUpdaterStore::currentUpdatingAppChanged,
                        &AppUpdaterStore::updatedCountChanged, &AppUpdaterStore::totalAppsToUpdateChanged})
        connect(store, signal, this, &AppUpdaterView::refreshProgress);
    m_store->loadApps();
    // The first fill does not rely on signals: a value that is already set in the store may never
    // announce a change.
    refreshVersion();
    refreshList();
    refreshProgress();
    refreshState();
}

// Builds the title block with the Done button and, below it, the tinted strip for the version. The
// version label starts empty and gets its text from refreshVersion().
QWidget* AppUpdaterView::makeHeader()
{
    auto* header = new QWidget(this);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);

    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(8);
    titles->addWidget(
        ExportPanels::label(tr("App Updater"), SystemFont::font(TextStyle::Title), Role::Label, header));
    titles->addWidget(ExportPanels::label(tr("Update your Tessavine apps to the latest version"),
                                          SystemFont::font(TextStyle::Body), Role::SecondaryLabel, header));
    top->addLayout(titles);
    top->addStretch(1);
    // The callback is looked up through the view when the button is clicked, and it may close the
    // window that holds this view, so nothing follows the call.
    m_done = new SystemStyleButton(
        tr("Done"), SystemStyleButton::Style::bordered, SystemStyleButton::ControlSize::regular,
        [this] { m_dismiss(); }, header);
    m_done->setObjectName(u"doneButton"_s);
    m_done->setAccessibleName(tr("Done"));
    top->addWidget(m_done, 0, Qt::AlignTop);
    layout->addLayout(top);

    auto* strip = new Backdrop(Role::Blue, header);
    strip->setFillOpacity(VersionStripOpacity);
    strip->setCornerRadius(8);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(12, 8, 12, 8);
    const int captionSize = int(SystemFont::pixelSize(TextStyle::Caption));
    stripLayout->addWidget(ExportPanels::symbol(u"info.circle.fill"_s, captionSize + 2,
                                                SystemColors::resolve(Role::Blue, palette()), strip));
    m_version =
        ExportPanels::label(QString(), SystemFont::font(TextStyle::Caption), Role::SecondaryLabel, strip);
    m_version->setObjectName(u"versionLine"_s);
    stripLayout->addWidget(m_version, 1);
    layout->addWidget(strip);
    return header;
}

// The stretches above and below keep the bar and its two lines in the vertical middle. The labels
// start empty; refreshProgress() fills them.
QWidget* AppUpdaterView::makeUpdatingState()
{
    auto* state = new QWidget(this);
    state->setObjectName(u"updatingState"_s);
    auto* layout = new QVBoxLayout(state);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);
    layout->addStretch();
    m_progress = new LinearProgressBar(state);
    m_progress->setObjectName(u"updateProgress"_s);
    m_progress->setAccessibleName(tr("Update progress"));
    layout->addWidget(m_progress);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    m_updatingApp = ExportPanels::label(QString(), SystemFont::font(TextStyle::Headline), Role::Label, state);
    m_updatingApp->setObjectName(u"updatingLine"_s);
    texts->addWidget(m_updatingApp, 0, Qt::AlignHCenter);
    m_progressCount =
        ExportPanels::label(QString(), SystemFont::font(TextStyle::Caption), Role::SecondaryLabel, state);
    m_progressCount->setObjectName(u"progressLine"_s);
    texts->addWidget(m_progressCount, 0, Qt::AlignHCenter);
    layout->addLayout(texts);
    layout->addStretch();
    return state;
}

// Puts the scrolling rows above a footer that stays in place. The footer holds both the update
// button and the up-to-date note, and refreshList() decides which of the two is seen.
QWidget* AppUpdaterView::makeListState()
{
    auto* state = new QWidget(this);
    state->setObjectName(u"listState"_s);
    auto* layout = new QVBoxLayout(state);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The list asks for a row by position, and the callback looks that position up in the store at
    // that moment. The row count set in refreshList() therefore has to match the store's list, or
    // at() would be called out of range.
    m_rows = new LazyRowList(AppRowView::rowHeight(), 8, QMargins(20, 20, 20, 20),
                             [this](int position, QWidget* parent) {
                                 return new AppRowView(m_store->apps().at(position), parent);
                             });
    m_rows->setObjectName(u"updaterRows"_s);
    // A bar that is always there keeps the width left for the rows the same, whether or not the
    // list is long enough to scroll.
    m_rows->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_rows, 1);

    auto* footer = new QWidget(state);
    auto* footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(20, 20, 20, 20);
    footerLayout->setSpacing(16);
    // The title stays empty here because it contains the number of outdated apps, which
    // refreshList() works out.
    m_updateAll = new SystemStyleButton(
        QString(), SystemStyleButton::Style::borderedProminent, SystemStyleButton::ControlSize::large,
        [this] { m_store->updateAllApps(); }, footer);
    m_updateAll->setObjectName(u"updateAllButton"_s);
    footerLayout->addWidget(m_updateAll, 0, Qt::AlignHCenter);
    m_upToDate = new QWidget(footer);
    auto* upToDate = new QHBoxLayout(m_upToDate);
    upToDate->addWidget(ExportPanels::symbol(u"checkmark.circle.fill"_s, FooterSymbolSize,
                                             SystemColors::resolve(Role::Green, palette()), m_upToDate));
    m_upToDateText = ExportPanels::label(tr("All apps are up to date!"), SystemFont::font(TextStyle::Body),
                                         Role::SecondaryLabel, m_upToDate);
    m_upToDateText->setObjectName(u"upToDateLine"_s);
    upToDate->addWidget(m_upToDateText);
    footerLayout->addWidget(m_upToDate, 0, Qt::AlignHCenter);
    layout->addWidget(footer);
    return state;
}

// Shown when loading has finished without finding an app. Its content is fixed, so no refresh
// method touches it.
QWidget* AppUpdaterView::makeEmptyState()
{
    auto* state = new QWidget(this);
    state->setObjectName(u"emptyState"_s);
    auto* layout = new QVBoxLayout(state);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);
    layout->addStretch();
    layout->addWidget(ExportPanels::symbol(u"app.badge.plus"_s, EmptySymbolSize,
                                           SystemColors::resolve(Role::SecondaryLabel, palette()), state),
                      0, Qt::AlignHCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addWidget(ExportPanels::label(tr("No Tessavine Apps Found"), SystemFont::font(TextStyle::Headline),
                                         Role::Label, state),
                     0, Qt::AlignHCenter);
    QLabel* line = ExportPanels::label(tr("No Tessavine apps were found in the Applications folder."),
                                       SystemFont::font(TextStyle::Body), Role::SecondaryLabel, state);
    // The other items are centred by the layout, but this wrapping label takes the full width, so
    // its text has to be centred inside it.
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    texts->addWidget(line);
    layout->addLayout(texts);
    layout->addStretch();
    return state;
}

// The page is worked out from the store on each call, and the order of the checks is the rule: a
// running batch wins over loading, and loading wins over the list's content. If the apps are read
// again during a batch, the progress page stays in front; an empty list counts as empty only when
// neither flag is set.
AppUpdaterView::State AppUpdaterView::state() const
{
    if (m_store->isUpdating())
        return State::updating;
    if (m_store->isLoading())
        return State::loading;
    return m_store->apps().isEmpty() ? State::empty : State::list;
}

// Only a count of 1 takes the singular. A count of 0 gives "Update All 0 Apps", which is not seen
// because refreshList() hides the button in that case.
QString AppUpdaterView::updateAllTitle(qsizetype outdated)
{
    return outdated == 1 ? tr("Update All 1 App") : tr("Update All %1 Apps").arg(outdated);
}

void AppUpdaterView::refreshState()
{
    switch (state()) {
    case State::updating:
        m_states->setCurrentWidget(m_updatingState);
        break;
    case State::loading:
        m_states->setCurrentWidget(m_loadingState);
        break;
    case State::list:
        m_states->setCurrentWidget(m_listState);
        break;
    case State::empty:
        m_states->setCurrentWidget(m_emptyState);
        break;
    }
}

// Passes the new row count to the list and then sets the footer by the number of outdated apps.
// With 5 apps of which 2 need an update, the list gets 5 rows and the button reads "Update All 2
// Apps".
void AppUpdaterView::refreshList()
{
    const AppUpdateInfoList& apps = m_store->apps();
    m_rows->setRowCount(int(apps.size()));
    const qsizetype outdated =
        std::count_if(apps.cbegin(), apps.cend(), [](const AppUpdateInfo& app) { return app.needsUpdate; });
    m_updateAll->setText(updateAllTitle(outdated));
    // The accessible name is a separate property, so it has to follow each change of the title.
    m_updateAll->setAccessibleName(m_updateAll->text());
    // A new title can change the button's preferred width; this asks the layout to measure it
    // again.
    m_updateAll->updateGeometry();
    // The two conditions are opposites, so exactly one of the button and the note is switched on.
    // With no apps the note is chosen, but state() then brings up the empty page instead.
    m_updateAll->setVisible(outdated > 0);
    m_upToDate->setVisible(outdated == 0);
}

void AppUpdaterView::refreshVersion()
{
    m_version->setText(tr("Current Tessavine version: ") + m_store->currentVersion());
}

void AppUpdaterView::refreshProgress()
{
    // The conversion cuts off the fraction, so 0.9999 gives 999 and the bar is full only once the
    // progress reaches 1.
    m_progress->setValue(int(m_store->updateProgress() * ProgressSteps));
    m_updatingApp->setText(tr("Updating %1").arg(m_store->currentUpdatingApp()));
    m_progressCount->setText(
        tr("%1 of %2 apps updated").arg(m_store->updatedCount()).arg(m_store->totalAppsToUpdate()));
}
