/*
 * Builds the bulk creation page and takes its rows through checking, creation and removal. The
 * rows belong to the VKBulkAppsManager, and the page reads them by index. An accepted "Create"
 * sets m_creating and disables the controls, then a zero-delay timer runs the generator. When that
 * returns, results are matched to rows by app name, which works because refusal() lets no name
 * occur twice. Rows that were made are celebrated first and removed one turn later, while the
 * others stay as they were typed.
 */
#include "VKBulkCreatorController.h"

#include "ui/classic/BulkTableView.h"
#include "ui/classic/ClassicBrowsers.h"
#include "ui/classic/ClassicColors.h"
#include "ui/classic/ClassicFonts.h"
#include "ui/classic/ClassicPageButton.h"
#include "ui/classic/ClassicPageHost.h"
#include "ui/classic/ParticleView.h"
#include "ui/classic/VKBulkAppsManager.h"
#include "ui/classic/VKEffectsManager.h"
#include "ui/classic/VKMessageDisplayWindowController.h"
#include "ui/kit/KitPainting.h"

#include "engine/AppAddressRules.h"
#include "engine/AppNameRules.h"
#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"
#include "engine/VeskAlert.h"

#include "platform/core/UserDefaults.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Choices already saved are stored under this key, so changing the text would lose them.
const QString SelectedBrowserKey = u"SELECTED_BROWSER"_s;
const QString FrameName = u"TessavineBulkCreator"_s;
constexpr qreal PanelRadius = 10;
constexpr int NoticeWidth = 300;

// The rows' dark panel, in both appearances.
class TablePanel final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Fills only the rounded shape, so the corners keep what the parent painted there. The colour
    // is looked up at each paint and so follows a palette change.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(KitPainting::roundedRect(QRectF(rect()), PanelRadius),
                         ClassicColors::mainColor(palette()));
    }
};

} // namespace

VKBulkCreatorController::VKBulkCreatorController(QWidget* parent)
    : QWidget(parent), m_browserToken(classicPreferredBrowserToken())
{
    setObjectName(u"VKBulkCreatorController"_s);
    // Comes before the manager is made, because the manager is handed the table and the "Remove
    // All" button that are built here.
    buildView();
    m_manager = new VKBulkAppsManager(this);
    m_manager->setTableView(m_tableView);
    m_manager->setController(this);
    m_manager->setRemoveAllButton(m_removeAllButton);
    m_manager->awakeFromNib();
    m_manager->reset();
    // Matches the rule in setCreating(): "Remove All" needs more than one row, and a reset leaves
    // a single empty one.
    m_removeAllButton->setEnabled(false);
    connect(m_addButton, &QPushButton::clicked, m_manager, &VKBulkAppsManager::addAppAction);
    connect(m_removeSelectedButton, &QPushButton::clicked, m_manager,
            &VKBulkAppsManager::removeSelectedAppsAction);
    connect(m_removeAllButton, &QPushButton::clicked, m_manager, &VKBulkAppsManager::removeAllAppsAction);
    connect(m_createButton, &QPushButton::clicked, this, &VKBulkCreatorController::createApps);
    updateBrowserButton();
}

VKBulkCreatorController::~VKBulkCreatorController() = default;

ClassicPageHost* VKBulkCreatorController::showBulkCreator()
{
    auto* page = new VKBulkCreatorController;
    page->resize(PageSize);
    return ClassicPageHost::open(page, FrameName, tr("New Apps in Bulk"));
}

void VKBulkCreatorController::buildView()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);

    auto* heading = new QLabel(tr("New Apps in Bulk"), this);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(ClassicFonts::semibold(17));
    auto* explanation = new QLabel(
        tr("One app per row: a name, the site's address and, if you like, a picture and a folder."), this);
    explanation->setTextFormat(Qt::PlainText);
    explanation->setFont(ClassicFonts::regular(12));
    layout->addWidget(heading);
    layout->addWidget(explanation);

    m_tablePanel = new TablePanel(this);
    m_tablePanel->setObjectName(u"tablePanel"_s);
    auto* panelLayout = new QVBoxLayout(m_tablePanel);
    panelLayout->setContentsMargins(4, 6, 4, 6);
    m_tableView = new BulkTableView(m_tablePanel);
    m_tableView->setAccessibleName(tr("Apps"));
    // The rows paint the panel's colour; the table itself stays clear.
    m_tableView->viewport()->setAutoFillBackground(false);
    m_tableView->setAutoFillBackground(false);
    panelLayout->addWidget(m_tableView);
    // The stretch of 1 gives the table panel all the height that the heading and the button row
    // leave over.
    layout->addWidget(m_tablePanel, 1);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    m_addButton = classicPageButton(u"addButton"_s, tr("Add App"), this);
    m_removeSelectedButton = classicPageButton(u"removeSelectedButton"_s, tr("Remove Selected"), this);
    m_removeAllButton = classicPageButton(u"removeAllButton"_s, tr("Remove All"), this);
    // Starts without text; the constructor's call of updateBrowserButton() fills in title and icon
    // once the menu and the notice exist too.
    m_browserButton = classicPageButton(u"browserButton"_s, QString(), this);
    m_browserButton->setToolTip(tr("Browser"));
    m_browserMenu = new QMenu(m_browserButton);
    m_browserMenu->setObjectName(u"browserMenu"_s);
    m_browserButton->setMenu(m_browserMenu);
    buildBrowserMenu();
    m_browserNotice = new QLabel(this);
    m_browserNotice->setObjectName(u"browserNotice"_s);
    m_browserNotice->setTextFormat(Qt::PlainText);
    m_browserNotice->setWordWrap(true);
    m_browserNotice->setFont(ClassicFonts::regular(11));
    m_browserNotice->setFixedWidth(NoticeWidth);
    m_createButton = classicPageButton(u"createButton"_s, tr("Create"), this);
    m_createButton->setDefault(true);
    actions->addWidget(m_addButton);
    actions->addWidget(m_removeSelectedButton);
    actions->addWidget(m_removeAllButton);
    actions->addStretch(1);
    actions->addWidget(m_browserButton);
    actions->addWidget(m_browserNotice);
    actions->addWidget(m_createButton);
    layout->addLayout(actions);

    // Over everything, taking no clicks: the creation effect's particles.
    m_particles = new ParticleView(this);
    m_particles->raise();
}

void VKBulkCreatorController::buildBrowserMenu()
{
    auto* group = new QActionGroup(m_browserMenu);
    group->setExclusive(true);
    for (const ClassicBrowser& browser : classicBrowsers()) {
        QAction* action = m_browserMenu->addAction(QIcon(classicBrowserImage(browser.token, QSize(16, 16))),
                                                   browser.displayTitle());
        action->setCheckable(true);
        // updateBrowserButton() finds the action to check by comparing this token.
        action->setData(browser.token);
        group->addAction(action);
        const QString token = browser.token;
        // Listens to triggered, which setChecked() does not emit, so refreshing the check marks in
        // updateBrowserButton() never counts as a new choice.
        connect(action, &QAction::triggered, this, [this, token] { chooseBrowser(token); });
    }
    connect(m_browserMenu, &QMenu::aboutToShow, this, &VKBulkCreatorController::updateBrowserButton);
}

// Answers from the page's own member and not from the stored setting, so a choice made in another
// open page leaves this one alone.
QString VKBulkCreatorController::selectedBrowserToken() const
{
    return m_browserToken;
}

void VKBulkCreatorController::chooseBrowser(const QString& token)
{
    if (!classicBrowser(token))
        return;
    m_browserToken = token;
    UserDefaults::standard().setString(SelectedBrowserKey, token);
    updateBrowserButton();
}

// Brings the button, the check marks and the notice in line with the current token. If the token
// names no classic browser, the button keeps its former title and icon.
void VKBulkCreatorController::updateBrowserButton()
{
    const QString token = selectedBrowserToken();
    if (const ClassicBrowser* browser = classicBrowser(token)) {
        m_browserButton->setText(browser->displayTitle());
        m_browserButton->setIcon(QIcon(classicBrowserImage(token, QSize(16, 16))));
        m_browserButton->setAccessibleName(tr("Browser: %1").arg(browser->displayTitle()));
    }
    for (QAction* action : m_browserMenu->actions())
        action->setChecked(action->data().toString() == token);
    const bool notice = BrowserKinds::forToken(token).ignoresOwnExtension;
    m_browserNotice->setText(notice ? BrowserKinds::extensionNotice() : QString());
    // Hidden, not just emptied: the label has a fixed width and would otherwise hold 300 pixels
    // free beside "Create".
    m_browserNotice->setVisible(notice);
}

// Works from the general to the particular and returns the first fault found. The manager's two
// checks come first, and their loops only look for the row to name. If such a loop finds none, the
// stricter check of each row further down still applies.
std::optional<QString> VKBulkCreatorController::refusal() const
{
    const QList<VKBulkAppPtr>& apps = m_manager->bulkAppsList();
    if (apps.isEmpty())
        return tr("Add at least one app first.");
    // Messages count rows from 1, so index 0 is told as "Row 1".
    const auto row = [](qsizetype index) {
        return QString::number(index + 1);
    };
    if (!m_manager->appNamesAreValid()) {
        for (qsizetype i = 0; i < apps.size(); ++i) {
            const QString name = apps.at(i)->appName();
            // An empty name is told in the name rules' own words, as the other name faults are.
            QString why;
            if (name.isEmpty() && !AppNameRules::isValidAppName(name, &why))
                return tr("Row %1: %2").arg(row(i), why);
            if (name.contains(u'/'))
                return tr("Row %1: the app needs a name without \"/\".").arg(row(i));
        }
    }
    // With the manager's check failed, an address such as "a.io" (4 characters) is refused here by
    // length, before its form is looked at.
    if (!m_manager->urlsAreValid()) {
        for (qsizetype i = 0; i < apps.size(); ++i)
            if (apps.at(i)->appURL().size() < 6)
                return tr("Row %1: the address needs at least 6 characters.").arg(row(i));
    }
    // Runs whatever the manager answered. Name and address are checked together per row, so a bad
    // address in row 1 is told before a bad name in row 2.
    for (qsizetype i = 0; i < apps.size(); ++i) {
        QString why;
        if (!AppNameRules::isValidAppName(apps.at(i)->appName(), &why))
            return tr("Row %1: %2").arg(row(i), why);
        if (!AppAddressRules::isValidAddress(apps.at(i)->appURL()))
            return tr("Row %1: \"%2\" is not a web address.").arg(row(i), apps.at(i)->appURL());
    }
    // Two rows of one name would make the second ask to replace the first.
    for (qsizetype i = 1; i < apps.size(); ++i) {
        // Compares each row with those above it. For the names A, B, A the match comes at i = 2
        // and earlier = 0, giving "Row 3: row 1 already makes…".
        for (qsizetype earlier = 0; earlier < i; ++earlier) {
            if (apps.at(i)->appName() == apps.at(earlier)->appName())
                return tr("Row %1: row %2 already makes an app called \"%3\".")
                    .arg(row(i), row(earlier), apps.at(i)->appName());
        }
    }
    return std::nullopt;
}

void VKBulkCreatorController::createApps()
{
    // Also covers the turn in which the timer is still waiting, when a second call would otherwise
    // start it again.
    if (m_creating)
        return;
    // Asked before anything is disabled, so a refused click leaves the page ready for editing.
    if (const std::optional<QString> message = refusal()) {
        VeskAlert::veskErrorAlertWithMessage(*message).runModal();
        return;
    }
    setCreating(true);
    // The disabled buttons are drawn before the generator takes the main thread.
    m_creationTimer.start(0ms, [this] { runCreation(); });
}

void VKBulkCreatorController::setCreating(bool creating)
{
    m_creating = creating;
    for (QAbstractButton* control : std::initializer_list<QAbstractButton*>{
             m_addButton, m_removeSelectedButton, m_browserButton, m_createButton})
        control->setEnabled(!creating);
    // Kept out of the loop above because it has a condition of its own: with one row left it stays
    // disabled even after creation ends.
    m_removeAllButton->setEnabled(!creating && m_manager->appCount() > 1);
    m_tableView->setEnabled(!creating);
    m_createButton->setText(creating ? tr("Creating…") : tr("Create"));
}

void VKBulkCreatorController::runCreation()
{
    ApplicationManager& generator = ApplicationManager::sharedManager();
    // Asked for from inside a running creation's alerts: its inputs stay as they are, and the
    // rows stay for another try.
    if (generator.refuseWhileCreating()) {
        setCreating(false);
        return;
    }
    const QList<VKBulkAppPtr>& records = m_manager->appsToCreate();
    // Counted before the generator runs, so that the result is later measured against the rows
    // that were asked for.
    const qsizetype wanted = records.size();
    generator.setBulkApps(records);
    generator.setApplicationType(BrowserKinds::forToken(selectedBrowserToken()).kind);
    // The generator may ask questions in modal alerts, during which this page may be closed.
    const QPointer<VKBulkCreatorController> self(this);
    generator.create(false, {});
    // Once the page is gone no member may be touched, not even to reset m_creating.
    if (!self)
        return;
    setCreating(false);
    // The rows' names differ, so the names of the apps made say which rows are done. The
    // others stay for another try: the generator has said what went wrong with them.
    QSet<QString> madeNames;
    for (const VKBulkAppPtr& installed : generator.bulkInstalledApps())
        madeNames.insert(installed->appName());
    QList<qsizetype> madeRows;
    const QList<VKBulkAppPtr>& rows = m_manager->bulkAppsList();
    // If B fails among the rows A, B and C, madeRows becomes {0, 2}. Its size 2 differs from the
    // wanted 3, so celebrate() removes those two rows and B stays.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (madeNames.contains(rows.at(i)->appName()))
            madeRows << i;
    }
    if (!madeRows.isEmpty())
        celebrate(madeRows, madeRows.size() == wanted);
}

void VKBulkCreatorController::celebrate(const QList<qsizetype>& madeRows, bool all)
{
    const qsizetype created = madeRows.size();
    QList<ClassicImageView*> icons;
    for (const qsizetype row : madeRows) {
        // A made row without an icon in view gets no effect, but still counts in the message and
        // is still removed.
        if (ClassicImageView* icon = m_manager->iconInView(row))
            icons << icon;
    }
    // Each icon has its own effects object, while all of them share one particle view. The scene
    // is therefore set up by the first alone, before its effects start.
    for (ClassicImageView* icon : std::as_const(icons)) {
        auto* effects = new VKEffectsManager(this);
        effects->setBulkMode(true);
        effects->setParticleEffectsView(m_particles);
        effects->setAppIcon(icon);
        if (icon == icons.first())
            effects->setupParticleScene();
        effects->startEffects();
        // Each effects object is deleted once its effect has had its full length; as a child of
        // the page it goes earlier if the page does.
        OneShotTimer::singleShot(VKEffectsManager::EffectLength, effects,
                                 [effects] { effects->deleteLater(); });
    }
    const QString message = created == 1 ? tr("1 app was made.") : tr("%1 apps were made.").arg(created);
    VKMessageDisplayWindowController::shared()->messageWithTitle(tr("Apps Created"), message, Image(), this);
    // After the effects have taken their copies of the icons (they start on the next turn).
    // Rows whose apps exist go: a second "Create" would only ask to replace them.
    m_resetTimer.start(0ms, [this, all, madeRows] {
        // The indexes are passed in one call because they describe the list as it stands now;
        // removing row 0 by itself would turn row 2 into row 1.
        if (all)
            m_manager->reset();
        else
            m_manager->removeRows(madeRows);
    });
}

void VKBulkCreatorController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The particle view is in no layout, so its size has to follow the page's here.
    m_particles->setGeometry(rect());
}

void VKBulkCreatorController::keyPressEvent(QKeyEvent* event)
{
    // Acts only while the table itself has the focus, so Backspace in a row's text field still
    // edits text. The key does not go through the disabled button, hence the separate test of
    // m_creating.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && m_tableView->hasFocus() &&
        !m_creating) {
        m_manager->removeSelectedAppsAction();
        return;
    }
    QWidget::keyPressEvent(event);
}
