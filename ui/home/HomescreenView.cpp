/*
 * Builds the home window's two columns, welcome pane and app library, around one HomescreenStore
 * that the view owns. What is open is held in flags, some in the view and some in the store: a
 * change emits a signal, which rebuilds the welcome pane and syncs the matching sheet, and the
 * sheet can write the flag back through its callback. Deferred notifications reload the library or
 * clear flags. The order of connections matters, because Qt calls slots in the order they were
 * connected: the cross-fade must grab the library column before the panes react to the same
 * signal.
 */
#include "ui/home/HomescreenView.h"

#include "ui/home/AppLibraryPanel.h"
#include "ui/home/BraveCompatibility.h"
#include "ui/home/BraveNoticeSheet.h"
#include "ui/home/WelcomePanel.h"
#include "ui/home/WelcomeSidebarBackground.h"
#include "ui/home/store/HomescreenStore.h"
#include "ui/kit/KitPainting.h"
#include "ui/kit/PrimaryButton.h"
#include "ui/settings/DockPinningTutorialView.h"
#include "ui/suggestions/AppSuggestionsView.h"
#include "ui/wizard/views/AppCreationWizardView.h"
#include "ui/wizard/views/WizardSheet.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/SystemColors.h"

#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal SeparatorOpacity = 0.3;

// The left column, on the control background.
class WelcomeColumn final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), SystemColors::resolve(SystemColors::Role::ControlBackground, palette()));
    }
};

// The one-point separator line against the library column's trailing edge.
class ColumnSeparator final : public QWidget
{
public:
    explicit ColumnSeparator(QWidget* parent) : QWidget(parent)
    {
        setObjectName(u"librarySeparator"_s);
        // The line lies over the pane, so clicks on it must fall through to what is underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor line = SystemColors::resolve(SystemColors::Role::Separator, palette());
        painter.fillRect(rect(), SystemColors::withOpacity(line, SeparatorOpacity));
    }
};

// The library column: the sidebar background behind the pane, the separator over both.
class LibraryColumn final : public QWidget
{
public:
    // No layout is used because the three widgets overlap. The separator is made in the
    // initialiser list, before the other two become children, and newer children stack on top, so
    // it has to be raised at the end.
    LibraryColumn(WelcomeSidebarBackground* background, QWidget* pane, QWidget* parent)
        : QWidget(parent), m_background(background), m_pane(pane), m_separator(new ColumnSeparator(this))
    {
        background->setParent(this);
        pane->setParent(this);
        background->lower();
        m_separator->raise();
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_background->setGeometry(rect());
        m_pane->setGeometry(rect());
        m_separator->setGeometry(width() - 1, 0, 1, height());
    }

private:
    QWidget* m_background;
    QWidget* m_pane;
    QWidget* m_separator;
};

// Returns the dialog so that a call can stand as the parent argument of a view: the size is then
// fixed before the view's constructor runs.
QDialog* fixedSizeSheet(QDialog* sheet, QSize size)
{
    sheet->setFixedSize(size);
    return sheet;
}

} // namespace

const QString HomescreenView::AppCreationCompleted = u"AppCreationCompleted"_s;
const QString HomescreenView::CloseAppWizard = u"CloseAppWizard"_s;
const QString HomescreenView::CloseAppEdit = u"CloseAppEdit"_s;

HomescreenView::HomescreenView(QWidget* parent)
    : QWidget(parent), m_store(std::make_unique<HomescreenStore>())
{
    setObjectName(u"HomescreenView"_s);
    m_shownCount = m_store->filteredApps().size();
    // Connected before the panes, so that the cross-fade still sees what was shown.
    HomescreenStore* store = m_store.get();
    connect(store, &HomescreenStore::filteredAppsChanged, this, [this] {
        // Going from 12 apps to 3 fades; a change that again leaves 12 does not, even if they are
        // different apps.
        if (m_store->filteredApps().size() != m_shownCount) {
            m_shownCount = m_store->filteredApps().size();
            crossFadeLibrary();
        }
    });
    // These fade whatever the count is: a new sort order moves the apps without changing their
    // number.
    for (auto signal : {&HomescreenStore::sortOrderChanged, &HomescreenStore::sortDirectionChanged,
                        &HomescreenStore::selectedFilterChanged})
        connect(store, signal, this, &HomescreenView::crossFadeLibrary);

    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    // Only the welcome column stretches, so it takes up the width beyond the library's fixed one.
    columns->addWidget(buildWelcomeColumn(), 1);
    columns->addWidget(buildLibraryColumn());

    // The welcome pane shows settings that may have changed whenever the view is rebuilt.
    for (auto signal :
         {&HomescreenStore::appsChanged, &HomescreenStore::filteredAppsChanged,
          &HomescreenStore::searchTextChanged, &HomescreenStore::selectedFilterChanged,
          &HomescreenStore::sortOrderChanged, &HomescreenStore::sortDirectionChanged,
          &HomescreenStore::isLoadingChanged, &HomescreenStore::showingAppEditChanged,
          &HomescreenStore::editingAppChanged, &HomescreenStore::showingDockPinningTutorialChanged})
        connect(store, signal, this, &HomescreenView::rebuildWelcome);
    // Connected before buildSheets() runs, so on these signals the pane is rebuilt before a sheet
    // syncs.
    for (auto signal :
         {&HomescreenView::showingAppCreationChanged, &HomescreenView::showingAppSuggestionsChanged,
          &HomescreenView::showingBraveNoticeChanged, &HomescreenView::braveNoticeDismissedChanged})
        connect(this, signal, this, &HomescreenView::rebuildWelcome);

    buildSheets();
    observeNotifications();
}

HomescreenView::~HomescreenView()
{
    // The sheets' contents may watch the store: they go first.
    delete m_creationSheet;
    // Left to their parent, child widgets are deleted in the base destructor, which runs after
    // m_store and the other members are destroyed.
    delete m_editSheet;
    delete m_suggestionsSheet;
    delete m_dockTutorialSheet;
    delete m_braveSheet;
}

QWidget* HomescreenView::buildWelcomeColumn()
{
    m_welcomeColumn = new WelcomeColumn(this);
    m_welcomeColumn->setObjectName(u"welcomeColumn"_s);
    auto* layout = new QVBoxLayout(m_welcomeColumn);
    layout->setContentsMargins(WelcomeSidePadding, 0, WelcomeSidePadding, 0);
    layout->setSpacing(0);
    m_welcomePanel = new WelcomePanel(this, m_welcomeColumn);
    layout->addWidget(m_welcomePanel);
    return m_welcomeColumn;
}

QWidget* HomescreenView::buildLibraryColumn()
{
    m_sidebar = new WelcomeSidebarBackground(this);
    m_libraryPanel = new AppLibraryPanel(m_store.get(), this);
    // Both widgets were made with this view as parent; LibraryColumn takes them over here and
    // sizes them from then on.
    m_libraryColumn = new LibraryColumn(m_sidebar, m_libraryPanel, this);
    m_libraryColumn->setObjectName(u"libraryColumn"_s);
    m_libraryColumn->setFixedWidth(LibraryWidth);
    return m_libraryColumn;
}

void HomescreenView::buildSheets()
{
    HomescreenStore* store = m_store.get();
    // Each WizardSheet takes a callback for its flag and a function that fills the dialog it is
    // handed. Three flags belong to this view and two to the store; the captured store pointer
    // stays valid because the destructor deletes the sheets before the store goes.
    m_creationSheet = new WizardSheet(
        this, u"appCreationSheet"_s, [this](bool flag) { setShowingAppCreation(flag); },
        [](QDialog* sheet) -> QWidget* {
            Log::print(u"AppCreationWizardView appeared in sheet"_s);
            return new AppCreationWizardView(
                std::nullopt, QVariant(), [sheet] { sheet->close(); },
                fixedSizeSheet(sheet, AppCreationWizardView::SheetSize));
        });
    m_editSheet = new WizardSheet(
        this, u"appEditSheet"_s, [store](bool flag) { store->setShowingAppEdit(flag); },
        [store](QDialog* sheet) -> QWidget* {
            fixedSizeSheet(sheet, AppCreationWizardView::SheetSize);
            // Read when the dialog is filled, so the store must have the app by then; without one
            // the sheet gets an empty widget. It is a copy, so a later setEditingApp() does not
            // alter it.
            const std::optional<TessavineApp> app = store->editingApp();
            // The sheet shows an edit, or a duplicate (a copy without a bundle yet).
            sheet->setWindowTitle(app && app->appPath.isEmpty() ? tr("Duplicate App") : tr("Edit App"));
            if (!app)
                return new QWidget(sheet);
            Log::print(u"Edit AppCreationWizardView appeared in sheet"_s);
            return new AppCreationWizardView(
                app, QVariant(), [sheet] { sheet->close(); }, sheet);
        });
    m_suggestionsSheet = new WizardSheet(
        this, u"appSuggestionsSheet"_s, [this](bool flag) { setShowingAppSuggestions(flag); },
        [](QDialog* sheet) -> QWidget* {
            return new AppSuggestionsView([sheet] { sheet->close(); },
                                          fixedSizeSheet(sheet, SuggestionsSheetSize));
        });
    m_dockTutorialSheet = new WizardSheet(
        this, u"DockPinningTutorialSheet"_s,
        [store](bool flag) { store->setShowingDockPinningTutorial(flag); },
        [](QDialog* sheet) -> QWidget* {
            // The dialog follows the size hint of its content, so no size constant is needed. It
            // must already have its layout when this runs.
            sheet->layout()->setSizeConstraint(QLayout::SetFixedSize);
            auto* view = new DockPinningTutorialView(sheet);
            view->setDismiss([sheet] { sheet->accept(); });
            return view;
        });
    m_braveSheet = new WizardSheet(
        this, u"braveNoticeSheet"_s, [this](bool flag) { setShowingBraveNotice(flag); },
        [](QDialog* sheet) -> QWidget* {
            sheet->layout()->setSizeConstraint(QLayout::SetFixedSize);
            return new BraveNoticeSheet([sheet] { sheet->accept(); }, sheet);
        });
    m_creationSheet->setTitle(tr("Create New App"));
    m_suggestionsSheet->setTitle(tr("App Suggestions"));
    // Looked up in the tutorial's own translation context, not in this class's.
    m_dockTutorialSheet->setTitle(DockPinningTutorialView::tr("Pin Your Tessavine Apps to Dock"));
    m_braveSheet->setTitle(BraveNoticeSheet::title());

    connect(this, &HomescreenView::showingAppCreationChanged, this,
            [this] { m_creationSheet->sync(m_showingAppCreation); });
    connect(store, &HomescreenStore::showingAppEditChanged, this,
            [this] { m_editSheet->sync(m_store->showingAppEdit()); });
    connect(this, &HomescreenView::showingAppSuggestionsChanged, this,
            [this] { m_suggestionsSheet->sync(m_showingAppSuggestions); });
    connect(store, &HomescreenStore::showingDockPinningTutorialChanged, this,
            [this] { m_dockTutorialSheet->sync(m_store->showingDockPinningTutorial()); });
    connect(this, &HomescreenView::showingBraveNoticeChanged, this,
            [this] { m_braveSheet->sync(m_showingBraveNotice); });
}

void HomescreenView::observeNotifications()
{
    // Each reaction lands a turn later, on this view's thread, and never after the view.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    const auto deferred = NotificationCenter::Delivery::Deferred;
    center.addObserver(
        AppCreationCompleted, this, [this](const Notification&) { m_store->loadApps(); }, deferred);
    center.addObserver(
        CloseAppWizard, this,
        [this](const Notification&) {
            // Does nothing when the creation sheet is not up, as the setter returns on an equal
            // value.
            setShowingAppCreation(false);
            // The wizard of a duplicate (an app without a bundle yet) says it is done this
            // way too; its sheet is the edit sheet.
            const std::optional<TessavineApp> editing = m_store->editingApp();
            // An app that already has a bundle path is a real edit: its sheet stays open here and
            // is closed by CloseAppEdit.
            if (m_store->showingAppEdit() && editing && editing->appPath.isEmpty()) {
                // The flag falls first, so the edit sheet syncs while the store still has the app.
                m_store->setShowingAppEdit(false);
                m_store->setEditingApp(std::nullopt);
            }
        },
        deferred);
    center.addObserver(
        CloseAppEdit, this,
        [this](const Notification&) {
            m_store->setShowingAppEdit(false);
            m_store->setEditingApp(std::nullopt);
        },
        deferred);
}

// The early return ends the circle of setter, signal, sheet and callback: when the value written
// back is the one already set, no new signal follows.
void HomescreenView::setShowingAppCreation(bool showing)
{
    if (m_showingAppCreation == showing)
        return;
    m_showingAppCreation = showing;
    Q_EMIT showingAppCreationChanged();
}

void HomescreenView::setShowingAppSuggestions(bool showing)
{
    if (m_showingAppSuggestions == showing)
        return;
    m_showingAppSuggestions = showing;
    Q_EMIT showingAppSuggestionsChanged();
}

void HomescreenView::setShowingBraveNotice(bool showing)
{
    if (m_showingBraveNotice == showing)
        return;
    m_showingBraveNotice = showing;
    Q_EMIT showingBraveNoticeChanged();
}

// Asked of the defaults at each call, with no copy kept in the view that could fall out of step.
bool HomescreenView::braveNoticeDismissed() const
{
    return UserDefaults::standard().boolForKey(BraveCompatibility::NoticeDismissedKey);
}

void HomescreenView::setBraveNoticeDismissed(bool dismissed)
{
    if (braveNoticeDismissed() == dismissed)
        return;
    // Stored before the signal, so that slots asking braveNoticeDismissed() get the new value.
    UserDefaults::standard().setBool(BraveCompatibility::NoticeDismissedKey, dismissed);
    Q_EMIT braveNoticeDismissedChanged();
}

void HomescreenView::rebuildWelcome()
{
    m_welcomePanel->rebuild();
}

void HomescreenView::crossFadeLibrary()
{
    if (!isVisible() || !m_libraryPanel)
        return;
    // What the pane showed a moment ago, fading out over what it shows now.
    auto* snapshot = new QLabel(m_libraryColumn);
    snapshot->setObjectName(u"crossFadeSnapshot"_s);
    snapshot->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only the part under the header changes with the list.
    const QRect changing = m_libraryColumn->rect().adjusted(0, m_libraryPanel->contentTop(), 0, 0);
    // The snapshot label is a child of the column it pictures but still hidden, so it is not in
    // its own grab. If the content starts at 60 in a column of 300 x 500, the grab covers 300 x
    // 440 from y = 60.
    snapshot->setPixmap(m_libraryColumn->grab(changing));
    snapshot->setGeometry(changing);
    // The grab shows a fade still running as it looks now, so the new fade takes its place:
    // fast typing keeps one snapshot to draw, not one per keystroke.
    delete m_crossFadeSnapshot;
    m_crossFadeSnapshot = snapshot;
    // A child widget has no opacity of its own to animate, as windowOpacity works on windows only;
    // the effect supplies one.
    auto* opacity = new QGraphicsOpacityEffect(snapshot);
    snapshot->setGraphicsEffect(opacity);
    snapshot->show();
    snapshot->raise();
    // The effect and the animation belong to the snapshot, so deleting the label ends them too,
    // whether the fade has finished or a newer one replaces it.
    auto* fade = new QPropertyAnimation(opacity, "opacity", snapshot);
    fade->setDuration(CrossFadeDuration);
    fade->setEasingCurve(KitPainting::easeInOut());
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, snapshot, &QObject::deleteLater);
    fade->start();
}

void HomescreenView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window; they
    // neither reload the apps nor move the focus.
    if (event->spontaneous())
        return;
    m_store->loadApps();
    // The keyboard starts at the first action, so Space creates an app.
    if (!window()->focusWidget())
        m_welcomePanel->createNewAppButton()->setFocus(Qt::ActiveWindowFocusReason);
}

void HomescreenView::paintEvent(QPaintEvent*)
{
    // The stack of columns has a clear background: the columns paint themselves.
}
