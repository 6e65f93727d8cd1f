/*
 * Lets the user narrow a browser profile's extensions and pick profiles before the generator
 * creates its apps. Each show that the program makes leads to reloadData(), which borrows the
 * generator's fields to read the source profile, copies the results into the page and refreshes
 * the views one event-loop turn later. The page's profile key and preferences are the state shared
 * by the combo box, the list and the creation. The create button collects the checked rows,
 * filters a copy of the preferences and passes everything along in one Choices value. Leaving runs
 * through leave(), which tells the delegate.
 */
#include "VKChooseExtentionsController.h"

#include "ClassicPageHost.h"
#include "ClassicPageSlide.h"
#include "ClassicTableView.h"
#include "VKCheckBoxButton.h"
#include "VKExtentionCell.h"
#include "VKExtentionsDataSource.h"
#include "VKProfileViewController.h"
#include "VKSegmentedControl.h"
#include "VKUserDataSource.h"

#include "shell/VKAppDelegate.h"

#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"
#include "engine/TypedValue.h"

#include "platform/core/Log.h"
#include "platform/gui/Appearance.h"
#include "platform/gui/SystemFont.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString FrameName = u"ClassicExtensionChooser"_s;
constexpr QSize PageMinimumSize(520, 440);
constexpr int SegmentWidth = 240;
constexpr int SegmentHeight = 24;

// A missing key and a value of another type both give nullopt, because an absent key yields an
// invalid QVariant. With "settings" holding a list, for instance, the result is nullopt and not an
// empty map, so callers that want to go on add value_or().
std::optional<QVariantMap> mapMember(const QVariantMap& map, const QString& key)
{
    const QVariant value = map.value(key);
    if (value.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

// Keeps absent and empty apart in the log: no map prints (null), an empty map prints {}.
QString describe(const std::optional<QVariantMap>& map)
{
    if (!map)
        return u"(null)"_s;
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(*map)).toJson(QJsonDocument::Compact));
}

// Lays a centred message over a table's viewport. The label is made without a parent because
// adding it to the viewport's layout gives it one, and the viewport then owns it. A widget holds
// one layout, so this can serve a given viewport once.
QLabel* emptyLabel(const QString& text, const QString& name, QWidget* table)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    auto* layout = new QVBoxLayout(table);
    layout->addWidget(label);
    return label;
}

ClassicTableView* makeTable(const QString& name, QWidget* parent)
{
    auto* table = new ClassicTableView(parent);
    table->setObjectName(name);
    table->setFrameShape(QFrame::NoFrame);
    return table;
}

} // namespace

// The generator is held by reference and not owned, so it has to outlive the page. The constructor
// builds the widgets and reads no profile; that waits for the first show.
VKChooseExtentionsController::VKChooseExtentionsController(QWidget* parent, ApplicationManager* manager)
    : QWidget(parent), m_manager(manager ? *manager : ApplicationManager::sharedManager())
{
    setObjectName(u"VKChooseExtentionsController"_s);
    setWindowTitle(tr("Customize"));
    // The page is dark whatever the desktop's appearance.
    setPalette(Appearance::standardPalette(Appearance::Scheme::Dark));
    setMinimumSize(PageMinimumSize);

    m_segControl = new VKSegmentedControl(this);
    m_segControl->setObjectName(u"segControl"_s);
    m_segControl->setSegmentCount(2);
    m_segControl->setLabel(0, tr("Extensions"));
    m_segControl->setLabel(1, tr("Profiles"));
    m_segControl->setFixedSize(SegmentWidth, SegmentHeight);
    m_segControl->setActsAsTabBar(true);
    m_segControl->setAccessibleName(tr("Extensions or profiles"));
    connect(m_segControl, &SegmentedControl::selectedSegmentChanged, this,
            &VKChooseExtentionsController::segAction);

    // The extensions page: the source profile and its extensions.
    auto* extensionsPage = new QWidget;
    extensionsPage->setObjectName(u"extensionsPage"_s);
    auto* sourceLabel = new QLabel(tr("Extensions of the profile"), extensionsPage);
    m_userCombobox = new QComboBox(extensionsPage);
    m_userCombobox->setObjectName(u"userCombobox"_s);
    m_userCombobox->setMinimumWidth(200);
    m_userCombobox->setAccessibleName(sourceLabel->text());
    m_userCombobox->view()->setAccessibleName(sourceLabel->text());
    sourceLabel->setBuddy(m_userCombobox);
    // activated fires for the user's picks and not when code sets the index, so refilling the box
    // cannot start another reload. Picking the same profile again does read it again.
    connect(m_userCombobox, &QComboBox::activated, this,
            &VKChooseExtentionsController::comboBoxSelectionDidChange);
    m_exctentionslist = makeTable(u"exctentionslist"_s, extensionsPage);
    m_exctentionslist->registerPrototype(VKExtentionCell::Identifier, [] { return new VKExtentionCell; });
    m_noExtensions = emptyLabel(noExtensionsText(), u"noExtensions"_s, m_exctentionslist->viewport());
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(sourceLabel);
    sourceRow->addWidget(m_userCombobox, 1);
    auto* extensionsLayout = new QVBoxLayout(extensionsPage);
    extensionsLayout->setContentsMargins(0, 0, 0, 0);
    extensionsLayout->addLayout(sourceRow);
    extensionsLayout->addWidget(m_exctentionslist, 1);

    // The profiles page: the profiles copied into the new app.
    auto* profilesPage = new QWidget;
    profilesPage->setObjectName(u"profilesPage"_s);
    auto* profilesLabel = new QLabel(tr("Profiles to copy into the new app"), profilesPage);
    m_profileTable = makeTable(u"profileTable"_s, profilesPage);
    m_noProfiles = emptyLabel(noProfileText(), u"noProfiles"_s, m_profileTable->viewport());
    auto* profilesLayout = new QVBoxLayout(profilesPage);
    profilesLayout->setContentsMargins(0, 0, 0, 0);
    profilesLayout->addWidget(profilesLabel);
    profilesLayout->addWidget(m_profileTable, 1);
    // Linked both ways: the page owns the controller as its child, and the controller is given the
    // page and the table it works on.
    m_profileController = new VKProfileViewController(this);
    m_profileController->setExtensionsController(this);
    m_profileController->setTableView(m_profileTable);

    m_tabView = new QStackedWidget(this);
    m_tabView->setObjectName(u"tabView"_s);
    // The order of these two calls has to match the segment labels, since segAction() uses the
    // segment number directly as the page index: 0 for extensions, 1 for profiles.
    m_tabView->addWidget(extensionsPage);
    m_tabView->addWidget(profilesPage);

    m_footerView = new QWidget(this);
    m_footerView->setObjectName(u"footerView"_s);
    m_selectDeselect = new QPushButton(tr("Select all"), m_footerView);
    m_selectDeselect->setObjectName(u"selectDeselect"_s);
    // Being checkable, the button itself remembers which of "Select all" and "Deselect all" comes
    // next.
    m_selectDeselect->setCheckable(true);
    connect(m_selectDeselect, &QPushButton::clicked, this, &VKChooseExtentionsController::selectButtonClick);
    auto* backButton = new QPushButton(tr("Back"), m_footerView);
    backButton->setObjectName(u"backButton"_s);
    connect(backButton, &QPushButton::clicked, this, &VKChooseExtentionsController::backButtonClick);
    m_createButton = new QPushButton(tr("Create App"), m_footerView);
    m_createButton->setObjectName(u"appWindowButton"_s);
    m_createButton->setDefault(true);
    connect(m_createButton, &QPushButton::clicked, this, &VKChooseExtentionsController::appWindowButtonClick);
    auto* footerLayout = new QHBoxLayout(m_footerView);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    footerLayout->addWidget(m_selectDeselect);
    footerLayout->addStretch(1);
    footerLayout->addWidget(backButton);
    footerLayout->addWidget(m_createButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(m_segControl, 0, Qt::AlignHCenter);
    layout->addWidget(m_tabView, 1);
    layout->addWidget(m_footerView);

    // Comes last because it uses the segments, the stacked pages, both tables and both empty
    // labels.
    viewDidLoad();
}

VKChooseExtentionsController::~VKChooseExtentionsController() = default;

// The chooser takes no arguments here and so works on the shared generator. The host window
// becomes its delegate, which is how leave() reaches the window.
VKChooseExtentionsController* VKChooseExtentionsController::showInWindow()
{
    auto* chooser = new VKChooseExtentionsController;
    ClassicPageHost* window = ClassicPageHost::open(chooser, FrameName, tr("Customize"));
    chooser->setDelegate(window);
    return chooser;
}

void VKChooseExtentionsController::viewDidLoad()
{
    m_segControl->setSelectedSegment(0);
    m_tabView->setCurrentIndex(0);
    updateEmptyStates();
}

void VKChooseExtentionsController::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor());
}

void VKChooseExtentionsController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Skipping them avoids reading the profile again and rebuilding the rows when the
    // program did not show the page.
    if (!event->spontaneous())
        viewDidAppear();
}

// Runs at each show made by the program, but creates the extension data source just once. It is
// attached to the table before reloadData(), which fills it. The create button is checked again
// here because the generator's app records may have changed since the last show.
void VKChooseExtentionsController::viewDidAppear()
{
    if (!m_datasource) {
        m_datasource = new VKExtentionsDataSource(this);
        m_datasource->setDelegate(this);
        m_exctentionslist->setDataSource(m_datasource);
    }
    if (VKAppDelegate* appDelegate = VKAppDelegate::sharedDelegate()) {
        if (QLabel* title = appDelegate->titleLabel())
            title->setText(tr("Customize"));
    }
    updateCreateButton();
    reloadData();
}

QString VKChooseExtentionsController::settingsPath() const
{
    return BrowserKinds::forKind(m_manager.applicationType()).profileDataFolder;
}

// Reads extensions.settings and keeps whole entries under their own keys. A missing or mistyped
// level counts as empty, so the result is then an empty map. Example: of entry A with a manifest
// and from_webstore true, B with from_webstore false and C without a manifest, A alone is listed,
// provided it was not installed by default.
QVariantMap VKChooseExtentionsController::listedExtensions(const QVariantMap& preferences)
{
    const QVariantMap settings =
        mapMember(mapMember(preferences, u"extensions"_s).value_or(QVariantMap()), u"settings"_s)
            .value_or(QVariantMap());
    QVariantMap listed;
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        const std::optional<QVariantMap> entry = mapMember(settings, it.key());
        if (!entry || !mapMember(*entry, u"manifest"_s))
            continue;
        // Only what the user installed from the web store: not unpacked, not shipped with the browser.
        if (!TypedValue::boolean(*entry, u"from_webstore"_s) ||
            TypedValue::boolean(*entry, u"was_installed_by_default"_s))
            continue;
        listed.insert(it.key(), *entry);
    }
    return listed;
}

// Works in three steps: borrow the generator's fields to read, take the results into the page,
// then fill the data sources and queue the view refresh. The borrowing lies between two
// forgetChoices() calls, so code added between them should not return early, or this page's key
// would stay behind in the generator.
void VKChooseExtentionsController::reloadData()
{
    if (m_manager.isCreating())
        return;
    // Made on first use, unless setUsersDatasource() has supplied one. It then lives as long as
    // the page.
    if (!m_usersDatasource)
        m_usersDatasource = new VKUserDataSource(this);
    // The readers work on the generator's fields: they start from this page's source profile,
    // and what they leave there is taken back here, so no other creation finds it.
    m_manager.forgetChoices();
    m_manager.setCurrentProfileKey(m_sourceProfileKey);
    const QString localState = m_manager.localStatePath();
    QString loadProblem;
    const std::optional<QVariantMap> profiles = m_manager.getProfilesFromPath(localState, &loadProblem);
    // A browser that was never run on this home keeps no Local State: it has no profile to
    // offer, which the page says itself. Only one that is there and cannot be read is a fault.
    if (!loadProblem.isEmpty() && QFileInfo::exists(localState))
        ApplicationManager::showProfileLoadProblem(loadProblem);
    Log::nslog(u"profileDictionary:%1"_s.arg(describe(profiles)));
    const std::optional<QVariantMap> preferences = m_manager.getPreferenceJson();
    // Read back before the second forgetChoices(), because the readers may have left another key
    // than the one they were given. On a first load the key handed in is empty.
    m_sourceProfileKey = m_manager.currentProfileKey();
    m_manager.forgetChoices();

    // Without them, neither the list nor the page may keep the previous profile's extensions:
    // Confirm would build the app from a mix of two profiles.
    m_settingsJson = preferences;
    if (!preferences) {
        if (m_datasource)
            m_datasource->setExtentions({});
        // The failure path refreshes at once and returns before the profile records and the combo
        // box are touched, so the user can still pick another profile there.
        m_exctentionslist->reloadData();
        m_noExtensions->setText(m_sourceProfileKey.isEmpty()
                                    ? noProfileText()
                                    : tr("The extensions of this profile could not be read."));
        updateEmptyStates();
        return;
    }
    m_noExtensions->setText(noExtensionsText());
    if (m_datasource)
        m_datasource->setExtentions(listedExtensions(*preferences));
    m_usersDatasource->setProfilesDictionary(profiles);
    const std::optional<QVariantMap> infoCache =
        profiles ? mapMember(*profiles, u"info_cache"_s) : std::optional<QVariantMap>();
    // The map is captured by value because the local is gone when the call runs. With the page as
    // context object, Qt drops the call if the page is destroyed first. The profile key is not
    // captured: refreshViews() reads the member, so after two quick reloads both refreshes use the
    // latest key.
    QMetaObject::invokeMethod(
        this, [this, infoCache] { refreshViews(infoCache); }, Qt::QueuedConnection);
}

// The data source learns the profile before the rows are rebuilt. Without an info cache the combo
// box keeps its old entries. The empty labels come last because they depend on the new row counts.
void VKChooseExtentionsController::refreshViews(const std::optional<QVariantMap>& infoCache)
{
    m_profileController->update();
    if (m_datasource)
        m_datasource->setUser(m_sourceProfileKey);
    m_exctentionslist->reloadData();
    if (infoCache)
        reloadComboBox(infoCache);
    updateEmptyStates();
}

// The map must hold a value, since it is dereferenced below; refreshViews() checks that before
// calling.
void VKChooseExtentionsController::reloadComboBox(const std::optional<QVariantMap>& infoCache)
{
    // Clearing and adding items moves the current index, and the blocker keeps those steps from
    // being signalled.
    const QSignalBlocker blocker(m_userCombobox);
    m_userCombobox->clear();
    const int count = m_usersDatasource ? m_usersDatasource->numberOfItemsInComboBox() : 0;
    for (int index = 0; index < count; ++index)
        m_userCombobox->addItem(m_usersDatasource->comboBoxObjectValueForItemAtIndex(index));
    // The combo box shows the current profile's name; a name no record has shows nothing.
    const std::optional<QVariantMap> current = mapMember(*infoCache, m_sourceProfileKey);
    const QString name = current ? TypedValue::string(*current, u"name"_s) : QString();
    // With the key "Profile 1" and a record named "Work", the row reading "Work" is selected. No
    // record, an empty name or no matching row all give -1, which selects nothing. The row is just
    // display: the source stays m_sourceProfileKey.
    m_userCombobox->setCurrentIndex(name.isEmpty() ? -1 : m_userCombobox->findText(name, Qt::MatchExactly));
}

QString VKChooseExtentionsController::noExtensionsText()
{
    return tr("No extension from the web store was found in this profile.");
}

QString VKChooseExtentionsController::noProfileText()
{
    return tr("No browser profile was found.");
}

// Counts the tables' current rows, so call it after a table has been reloaded, not before.
void VKChooseExtentionsController::updateEmptyStates()
{
    m_noExtensions->setVisible(m_exctentionslist->numberOfRows() == 0);
    m_noProfiles->setVisible(m_profileTable->numberOfRows() == 0);
}

void VKChooseExtentionsController::segAction()
{
    // Clamped to the existing pages: with two of them, a selection of -1 shows page 0 and a
    // selection of 2 shows page 1.
    m_tabView->setCurrentIndex(qBound(0, m_segControl->selectedSegment(), m_tabView->count() - 1));
}

// The box is filled in the data source's order, so its row number also indexes usersArray(). The
// range check covers an empty selection and a list shorter than the box. The new key is stored
// first because reloadData() starts from it.
void VKChooseExtentionsController::comboBoxSelectionDidChange(int index)
{
    if (!m_usersDatasource || index < 0 || index >= m_usersDatasource->usersArray().size())
        return;
    m_sourceProfileKey = m_usersDatasource->usersArray().at(index)->profileKey();
    reloadData();
}

void VKChooseExtentionsController::selectButtonClick()
{
    // Qt toggles a checkable button before it emits clicked, so this is already the new state:
    // true on the first click, which selects everything and changes the text to "Deselect all".
    const bool on = m_selectDeselect->isChecked();
    m_selectDeselect->setText(on ? tr("Deselect all") : tr("Select all"));
    const int state = on ? VKCheckBoxButton::OnState : VKCheckBoxButton::OffState;
    // Rows not made yet show the data source's state when they are made.
    if (m_datasource)
        m_datasource->setAllStates(state);
    // Rows that already exist hold their own check boxes and are set one by one.
    const QMap<int, QWidget*> rows = m_exctentionslist->madeViews();
    for (QWidget* row : rows) {
        if (auto* cell = qobject_cast<VKExtentionCell*>(row))
            cell->checkbox()->setState(state);
    }
}

// Gathers the choice and starts the creation. The page keeps its own key and preferences
// throughout, so if the completion callback does not come, it stays open and the same choice can
// be made again.
void VKChooseExtentionsController::appWindowButtonClick()
{
    QStringList chosen;
    for (int row = 0; row < m_exctentionslist->numberOfRows(); ++row) {
        // Passing true has missing rows made, so extensions that were never scrolled into view are
        // counted too. A row in the mixed state counts as chosen, because just the off state is
        // left out.
        auto* cell = qobject_cast<VKExtentionCell*>(m_exctentionslist->viewAtRow(row, true));
        if (cell && cell->checkbox()->state() != VKCheckBoxButton::OffState)
            chosen << cell->key();
    }
    ApplicationManager::Choices choices;
    choices.preferenceJson = withOnlyChosenExtensions(chosen);
    choices.currentProfileKey = m_sourceProfileKey;
    choices.selectedExtensions = chosen;
    if (m_datasource)
        m_datasource->writeUsersExtentions();
    if (m_usersDatasource)
        choices.usersArray = m_usersDatasource->usersArrayCopy();

    // The callback may run after the page has been destroyed. The guarded pointer is then null and
    // the callback does nothing, where a captured this would dangle.
    const QPointer<VKChooseExtentionsController> page(this);
    m_manager.create(
        false,
        [page] {
            if (page)
                page->leave();
        },
        nullptr, choices);
}

// Filters a copy, so m_settingsJson keeps the full set for another try with other rows checked.
// Example: settings with A, B and C and A chosen leave A alone; an empty choice leaves an empty
// settings map. Preferences without extensions.settings come back unchanged, and absent ones stay
// absent.
std::optional<QVariantMap>
VKChooseExtentionsController::withOnlyChosenExtensions(const QStringList& chosen) const
{
    std::optional<QVariantMap> preferences = m_settingsJson;
    std::optional<QVariantMap> extensions =
        preferences ? mapMember(*preferences, u"extensions"_s) : std::optional<QVariantMap>();
    std::optional<QVariantMap> settings =
        extensions ? mapMember(*extensions, u"settings"_s) : std::optional<QVariantMap>();
    if (!settings)
        return preferences;
    // What is left is what the generator links into the new app: the unchecked rows go, and
    // so do the entries that were never offered (unpacked, shipped with the browser, without
    // a manifest), which the new app would otherwise get without the user having seen them.
    for (auto it = settings->begin(); it != settings->end();) {
        if (chosen.contains(it.key()))
            ++it;
        else
            it = settings->erase(it);
    }
    // mapMember() returns copies, so the filtered map has to be put back level by level, innermost
    // first. Without both inserts the result would still hold the full list.
    extensions->insert(u"settings"_s, *settings);
    preferences->insert(u"extensions"_s, *extensions);
    return preferences;
}

// Both members are cleared before leaving, so if the page is shown again, its reload starts from
// an empty key and not from the last pick.
void VKChooseExtentionsController::backButtonClick()
{
    // The choice serves only a creation started here.
    m_sourceProfileKey.clear();
    m_settingsJson.reset();
    leave();
}

// No start value is set, so the slide begins wherever the page is now. The animation deletes
// itself when it stops, and as a child of the page it also goes if the page is destroyed midway.
void VKChooseExtentionsController::viewWasRemovedFromSuperView(QWidget* /*view*/)
{
    auto* slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(int(kClassicSlideDuration.count()));
    slide->setEndValue(QPoint(0, 0));
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// The page's own delegate is told after the page has left. The call is skipped when the delegate
// is gone or does not take part in the protocol.
void VKChooseExtentionsController::viewMoveToMain(QWidget* /*view*/)
{
    show();
    backButtonClick();
    if (MoveWindowProtocol* protocol = moveWindowDelegate(m_delegate))
        protocol->viewMoveToMain(this);
}

// The single exit for Back, a finished creation and viewMoveToMain(), so changes to how the page
// leaves belong here.
void VKChooseExtentionsController::leave()
{
    leavePage(this, m_delegate);
}

// Runs when the page appears. The tooltip gives the reason while the button is disabled, and the
// empty string removes it again once there are apps.
void VKChooseExtentionsController::updateCreateButton()
{
    const bool hasApps = !m_manager.bulkApps().isEmpty();
    m_createButton->setEnabled(hasApps);
    m_createButton->setToolTip(hasApps ? QString() : tr("No app is waiting to be created."));
}
