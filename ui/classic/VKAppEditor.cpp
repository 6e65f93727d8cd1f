/*
 * Shows the page on which a new app is set up or an existing one is edited, with m_isInstall
 * choosing between the two. The first show event sets the mode's texts and has setup() copy the
 * app record into the fields; after that, typing, pasting and the tab sheet write back into the
 * record, which is the state the methods share. Installing hands the record to the shared
 * ApplicationManager and leaves once the creation calls back. In edit mode the back button saves,
 * and leaves unless the name or address is refused. The item has to be set before the first show,
 * or setup() has nothing to fill in.
 */
#include "VKAppEditor.h"

#include "ClassicAppChooser.h"
#include "ClassicFaviconFetch.h"
#include "ClassicIconButtons.h"
#include "ClassicImageView.h"
#include "ClassicPageButton.h"
#include "ClassicPageSlide.h"
#include "ClassicPopover.h"
#include "ClassicTabSheet.h"
#include "Functions.h"
#include "IconComposition.h"

#include "engine/AppAddressRules.h"
#include "engine/AppConfigFile.h"
#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"
#include "engine/LauncherReader.h"
#include "engine/VKAppEditHelper.h"
#include "engine/VKAppScriptHelper.h"
#include "engine/VeskAlert.h"
#include "engine/VeskError.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/OpenPanel.h"
#include "platform/gui/ResourceImages.h"
#include "ui/kit/AccessibleRole.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString LogPrefix = u"🔍 TESSAVINE: "_s;

void log(const QString& line)
{
    Log::nslog(LogPrefix + line);
}

void showError(const QString& message)
{
    VeskAlert::veskErrorAlertWithMessage(message).runModal();
}

// The kind of a record's own token at install, in the order the tokens are tested there.
std::optional<int> kindOfRecordToken(const QString& token)
{
    static const std::pair<const char*, int> order[] = {
        {"chrome", ApplicationTypeChrome}, {"opera", ApplicationTypeOpera},
        {"canary", ApplicationTypeCanary}, {"brave", ApplicationTypeBrave},
        {"edge", ApplicationTypeEdge},     {"chromium", ApplicationTypeChromium},
    };
    // The match is exact and case-sensitive: "edge" gives ApplicationTypeEdge, while "Edge" or an
    // empty token gives nullopt, which sends applyInstallBrowserKind() on to the saved token.
    for (const auto& [name, kind] : order) {
        if (token == QLatin1String(name))
            return kind;
    }
    return std::nullopt;
}

// The kind of a token restored from the app's configuration or launcher; anything else is
// Google Chrome.
int kindOfRestoredToken(const QString& token)
{
    static const std::pair<const char*, int> order[] = {
        {"brave", ApplicationTypeBrave}, {"canary", ApplicationTypeCanary},     {"edge", ApplicationTypeEdge},
        {"opera", ApplicationTypeOpera}, {"chromium", ApplicationTypeChromium},
    };
    // "chrome" is not in the table; it reaches the default below together with empty and unknown
    // tokens.
    for (const auto& [name, kind] : order) {
        if (token == QLatin1String(name))
            return kind;
    }
    return ApplicationTypeChrome;
}

QString tokenOrNil(const QString& token)
{
    // Keeps an empty token visible in the log lines.
    return token.isEmpty() ? u"(nil)"_s : token;
}

QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text stops QLabel from detecting and rendering markup in the text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// Only builds the widgets. Texts that depend on the mode, and the record's values, wait for
// configureAppUI() at the first show.
VKAppEditor::VKAppEditor(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"VKAppEditor"_s);
    setAutoFillBackground(true);
    resize(PageWidth, PageHeight);
    buildPage();
    buildBrowserPanel();
}

VKAppEditor::~VKAppEditor()
{
    // The panel lives beside the page while it is shown; it goes with the page.
    if (m_browserSelectView && m_browserSelectView->parentWidget() != this)
        delete m_browserSelectView.data();
    if (m_popover)
        m_popover->close();
}

QMenu* VKAppEditor::downloadMenu() const
{
    return m_downloadMenu;
}

ClassicPopover* VKAppEditor::iconPopover() const
{
    return m_popover;
}

void VKAppEditor::buildPage()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 20);
    layout->setSpacing(14);

    auto* header = new QHBoxLayout;
    m_backButton = classicPageButton(u"backButton"_s, QString(), this);
    connect(m_backButton, &QPushButton::clicked, this, &VKAppEditor::backButtonClick);
    m_viewTitle = new QLabel(this);
    m_viewTitle->setObjectName(u"viewTitle"_s);
    m_viewTitle->setTextFormat(Qt::PlainText);
    m_viewTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_viewTitle->font();
    titleFont.setPixelSize(18);
    titleFont.setWeight(QFont::DemiBold);
    m_viewTitle->setFont(titleFont);
    m_installButton = classicPageButton(u"installButton"_s, tr("Install"), this);
    m_installButton->setDefault(true);
    for (QPushButton* button : {m_backButton, m_installButton})
        button->setMinimumWidth(88);
    // The title stays centred in edit mode, where the install button is hidden.
    QSizePolicy keepsPlace = m_installButton->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    m_installButton->setSizePolicy(keepsPlace);
    connect(m_installButton, &QPushButton::clicked, this, &VKAppEditor::installButtonClick);
    header->addWidget(m_backButton);
    header->addWidget(m_viewTitle, 1);
    header->addWidget(m_installButton);
    layout->addLayout(header);

    auto* body = new QHBoxLayout;
    body->setSpacing(24);
    auto* iconColumn = new QVBoxLayout;
    iconColumn->setSpacing(8);
    // The well is framed so that an app without an icon still shows where the icon goes.
    auto* well = new QFrame(this);
    well->setFrameShape(QFrame::StyledPanel);
    well->setFrameShadow(QFrame::Sunken);
    auto* wellLayout = new QVBoxLayout(well);
    wellLayout->setContentsMargins(4, 4, 4, 4);
    m_iconView = new ClassicImageView(well);
    m_iconView->setObjectName(u"iconView"_s);
    m_iconView->setFixedSize(IconWellSide, IconWellSide);
    AccessibleRole::set(m_iconView, QAccessible::Graphic);
    m_iconView->setAccessibleName(tr("App Icon"));
    wellLayout->addWidget(m_iconView);
    iconColumn->addWidget(well, 0, Qt::AlignHCenter);
    // The helper adds the icon buttons to the column and hands them back. The indicator is passed
    // on to m_faviconFetch at the end of this method.
    const ClassicIconButtons iconButtons =
        ClassicIconButtons::addTo(iconColumn, this, u"favButton"_s, QString());
    connect(iconButtons.chooseIcon, &QPushButton::clicked, this, &VKAppEditor::browseForIcon);
    m_favButton = iconButtons.favicon;
    connect(m_favButton, &QPushButton::clicked, this, &VKAppEditor::favButtonClicked);
    m_faviconIndicator = iconButtons.indicator;
    m_styleButton = classicPageButton(u"styleButton"_s, tr("Icon Style…"), this);
    // clicked() passes only a bool, so the lambda hands over the button itself.
    connect(m_styleButton, &QPushButton::clicked, this, [this] { showIconEditor(m_styleButton); });
    iconColumn->addWidget(m_styleButton);
    iconColumn->addStretch();
    body->addLayout(iconColumn);

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(12);
    int row = 0;
    // Adds one form row: label in column 0, field in column 1, accessory in column 2. A field
    // without an accessory spans columns 1 and 2, so that the right edges line up. The counter is
    // captured by reference and moves on with each call.
    auto addRow = [&](const QString& title, QWidget* field, QWidget* accessory = nullptr) {
        QLabel* label = fieldLabel(title, this);
        label->setBuddy(field);
        form->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        form->addWidget(field, row, 1, 1, accessory ? 1 : 2);
        if (accessory)
            form->addWidget(accessory, row, 2);
        field->setAccessibleName(title);
        ++row;
    };
    m_appNameField = new QLineEdit(this);
    m_appNameField->setObjectName(u"appNameField"_s);
    // textEdited() fires for the user's typing but not for setText(), so setup() can fill the
    // fields without writing them back into the record. Code that sets a text as an edit has to
    // call changed() itself, as pasteFromCliboard() does.
    connect(m_appNameField, &QLineEdit::textEdited, this, &VKAppEditor::changed);
    addRow(tr("Name"), m_appNameField);
    m_urlField = new QLineEdit(this);
    m_urlField->setObjectName(u"urlField"_s);
    m_urlField->setPlaceholderText(u"https://example.com"_s);
    connect(m_urlField, &QLineEdit::textEdited, this, &VKAppEditor::changed);
    auto* paste = classicPageButton(u"pasteButton"_s, tr("Paste"), this);
    connect(paste, &QPushButton::clicked, this, &VKAppEditor::pasteFromCliboard);
    addRow(tr("Address"), m_urlField, paste);
    m_path = new QLineEdit(this);
    m_path->setObjectName(u"path"_s);
    m_path->setReadOnly(true);
    // A new app without a folder of its own goes into the applications folder.
    m_path->setPlaceholderText(classicApplicationsFolder());
    m_choosePathButton = classicPageButton(u"chooseCreationPathButton"_s, tr("Choose…"), this);
    QPushButton* choosePath = m_choosePathButton;
    connect(choosePath, &QPushButton::clicked, this, &VKAppEditor::chooseCreationPath);
    addRow(tr("Folder"), m_path, choosePath);
    m_browserButton = classicPageButton(u"browserButton"_s, QString(), this);
    m_browserButton->setIconSize(QSize(16, 16));
    connect(m_browserButton, &QPushButton::clicked, this, &VKAppEditor::browserSelect);
    addRow(tr("Browser"), m_browserButton);
    m_missingBrowserNote = fieldLabel(QString(), this);
    m_missingBrowserNote->setObjectName(u"missingBrowserNote"_s);
    m_missingBrowserNote->setWordWrap(true);
    m_missingBrowserNote->hide();
    // The note has no label and bypasses addRow(), so the counter is advanced by hand.
    form->addWidget(m_missingBrowserNote, row++, 1, 1, 2);
    m_tabsButton = classicPageButton(u"tabsButton"_s, QString(), this);
    m_tabsButton->setIconSize(QSize(20, 20));
    m_tabsButton->setFixedWidth(56);
    connect(m_tabsButton, &QPushButton::clicked, this, &VKAppEditor::addTabs);
    // The holder fills the field's cell while the stretch keeps the 56-pixel button at its left.
    // addRow() gives the accessible name to the holder, which is why the button gets its own
    // afterwards.
    auto* tabsHolder = new QWidget(this);
    auto* tabsRow = new QHBoxLayout(tabsHolder);
    tabsRow->setContentsMargins(0, 0, 0, 0);
    tabsRow->addWidget(m_tabsButton);
    tabsRow->addStretch();
    addRow(tr("Tabs"), tabsHolder);
    m_tabsButton->setAccessibleName(tr("Tabs"));
    // No action of the page removes anything; the button is kept for the page's outlets.
    m_removeButton = classicPageButton(u"removeButton"_s, tr("Remove"), this);
    m_removeButton->hide();
    form->setColumnStretch(1, 1);
    // The counter now stands at the first unused row: six rows, 0 to 5, are placed, so row 6 takes
    // the spare height and keeps the form at the top.
    form->setRowStretch(row, 1);
    body->addLayout(form, 1);
    layout->addLayout(body, 1);

    setTabOrder(m_appNameField, m_urlField);
    // Made after the address field and the indicator, since it takes both. Its start handler puts
    // the favicon button into the fetching state, and its result handler passes the icon to
    // faviconFetched().
    m_faviconFetch = new ClassicFaviconFetch(m_urlField, m_faviconIndicator, this);
    m_faviconFetch->setStartHandler([this] { setFavButtonFetching(true); });
    m_faviconFetch->setResultHandler([this](const Image& icon) { faviconFetched(icon); });
    setFavButtonFetching(false);
}

// A spontaneous show event comes from the window system, for example when a minimised window is
// restored, and does not count as an opening.
void VKAppEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The page appears once per opening; coming back from the browser panel is no new appearance.
    if (!event->spontaneous() && !m_configured) {
        // Set before the call, so that another show event arriving while configureAppUI() runs
        // does not start it a second time.
        m_configured = true;
        configureAppUI();
    }
}

// Reads m_isInstall, so the mode has to be settled before the page is first shown.
void VKAppEditor::configureAppUI()
{
    m_viewTitle->setText(m_isInstall ? tr("Install application") : tr("Edit application"));
    m_installButton->setVisible(m_isInstall);
    // A saved edit never moves the bundle: the folder is chosen only for a new app.
    m_choosePathButton->setEnabled(m_isInstall);
    // One button ends the page in both modes; backButtonClick() tests the same flag to decide
    // whether to save first.
    m_backButton->setText(m_isInstall ? tr("Cancel") : tr("Save"));
    setup();
}

void VKAppEditor::setup()
{
    if (!m_appEditorItem)
        return;
    const VKBulkAppPtr record = m_appEditorItem->appItem();
    if (record) {
        m_iconView->setImage(record->appIcon());
        // A new style is composed over the picture the shown icon was drawn from, never over
        // the icon: the record's once this page composed it; else a new app's icon itself, and
        // what an edited app kept (or, made before it kept one, what its saved icon gives back).
        if (const std::optional<AppIconPicture> picture = record->iconPicture()) {
            m_appIconImage = picture->picture;
        } else if (m_isInstall) {
            m_appIconImage = m_iconView->image();
            // Kept in the record, so that running setup() again for it takes the first branch and
            // finds the same picture.
            record->setIconPicture(IconComposition::pictureOf(m_appIconImage, 0, std::nullopt));
        } else if (const std::optional<AppIconPicture> kept =
                       AppIconPicture::read(m_appEditorItem->appId())) {
            // The saved icon is this picture's: a save that leaves the style keeps it.
            m_appIconImage = kept->picture;
            record->setIconPicture(kept);
        } else {
            m_appIconImage = IconComposition::sourceOf(m_iconView->image());
        }
        m_appNameField->setText(record->appName());
        m_urlField->setText(record->appURL());
        // Has to be read before updateTabsButton() runs below: with fewer than two tabs that
        // method writes m_isTabbed into the record, and an old value would overwrite the record's
        // own.
        m_isTabbed = record->tabbedApp();
    }
    // Dropping the last piece gives the parent folder: "/opt/apps/Mail" splits into "", "opt",
    // "apps" and "Mail" and is joined again as "/opt/apps". An empty path leaves the field empty,
    // so its placeholder shows. With a trailing slash only the empty last piece would go, so the
    // path is expected without one.
    QStringList pieces = m_appEditorItem->path().split(QLatin1Char('/'));
    if (!pieces.isEmpty())
        pieces.removeLast();
    m_path->setText(pieces.join(QLatin1Char('/')));
    updateBrowserButton();
    updateTabsButton();
}

// Copies both fields whichever of them changed. Without a record the edit stays in the fields
// only.
void VKAppEditor::changed()
{
    const VKBulkAppPtr record = editedRecord();
    if (!record)
        return;
    record->setAppName(m_appNameField->text());
    record->setAppURL(m_urlField->text());
    // The first tab of a tabbed app is its address, so the two are kept in step: with tabs A and
    // B, editing the field to C gives C and B. Otherwise the next updateTabsButton() would put A
    // back over the edit. The tab model is replaced, not altered in place.
    if (m_isTabbed && record->tabsList() && !record->tabsList()->isEmpty())
        (*record->tabsList())[0] = VKTabModel::initWithUrlString(m_urlField->text());
}

void VKAppEditor::pasteFromCliboard()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    const QString text = data->text();
    m_urlField->setText(text.section(QLatin1Char('\n'), 0, 0).trimmed());
    // A pasted address is the user's edit as much as a typed one.
    changed();
}

void VKAppEditor::chooseCreationPath()
{
    OpenPanel panel;
    panel.canChooseDirectories = true;
    panel.prompt = u"OK"_s;
    panel.directory = m_path->text();
    // The panel answers through a callback, and the page may be gone by then. A missing folder in
    // the answer leaves the field and the record as they were.
    QPointer<VKAppEditor> self(this);
    panel.beginSheet(window(), [self](std::optional<QString> folder) {
        if (!self || !folder)
            return;
        self->m_path->setText(*folder);
        // changed() does not cover the folder field, so the record gets the folder here. The item
        // is looked up when the answer comes, not when the panel opens.
        if (const VKBulkAppPtr record = self->m_appEditorItem ? self->m_appEditorItem->appItem() : nullptr)
            record->setCreationPath(*folder);
    });
}

// Brings the button, the record and the address field in line with the tab list. With fewer than
// two tabs the button shows a picture, the record's address stands and m_isTabbed decides whether
// the app is tabbed. From two tabs on, the first tab supplies the address and the app is tabbed in
// any case: tabs A, B and C give the text "3" and the address A.
void VKAppEditor::updateTabsButton()
{
    const VKBulkAppPtr record = editedRecord();
    if (!record)
        return;
    const VKTabListPtr tabs = record->tabsList();
    // A missing list counts as no tabs.
    const qsizetype count = tabs ? tabs->size() : 0;
    if (count < 2) {
        m_tabsButton->setIcon(
            QIcon(QPixmap::fromImage(ResourceImages::named(u"add_tab"_s).largestRepresentation())));
        m_tabsButton->setText(QString());
        record->setTabbedApp(m_isTabbed);
    } else {
        m_tabsButton->setIcon(QIcon());
        m_tabsButton->setText(QString::number(quint64(count)));
        record->setAppURL(tabs->constFirst()->tabUrlString());
        record->setTabbedApp(true);
    }
    // Shows the address just taken from the first tab; with fewer than two tabs it shows the
    // record's unchanged one.
    m_urlField->setText(record->appURL());
}

void VKAppEditor::tabsUpdated()
{
    updateTabsButton();
}

void VKAppEditor::addTabs()
{
    const VKBulkAppPtr record = editedRecord();
    if (!record)
        return;
    // The sheet reports back later. If the page is gone by then, the new tabs are dropped;
    // otherwise they go to the record the sheet was opened for, which the lambda keeps.
    const QPointer<VKAppEditor> self(this);
    ClassicTabSheet::openOver(this, record->tabsList(), record->appURL(),
                              [self, record](const VKTabList& tabs) {
                                  if (!self)
                                      return;
                                  record->setTabsList(makeTabList(tabs));
                                  // An app given tabs is a tabbed app, as creation decides; the sheet hands
                                  // over only
                                  // a list that differs from the one it opened with.
                                  if (!tabs.isEmpty())
                                      self->m_isTabbed = true;
                                  // Comes last: with a single tab, updateTabsButton() copies
                                  // m_isTabbed into the record, so the flag must already be set.
                                  // An emptied list leaves the flag as it was.
                                  self->tabsUpdated();
                              });
}

// Returns true for a bad address, after telling the user, so a caller only has to stop.
bool VKAppEditor::refuseAddress(const QString& address) const
{
    if (AppAddressRules::isValidAddress(address))
        return false;
    showError(tr("Please enter a valid URL"));
    return true;
}

// Tries three sources in turn: the item's own token, the saved one, then Chrome. A token "opera"
// is used directly; an empty token with "brave" saved gives ApplicationTypeBrave; an unknown token
// with nothing saved gives ApplicationTypeChrome. It reads m_appEditorItem without a test, so the
// item must be set.
void VKAppEditor::applyInstallBrowserKind()
{
    ApplicationManager& generator = ApplicationManager::sharedManager();
    const QString token = m_appEditorItem->browser();
    log(u"Setting browser type: '%1'"_s.arg(tokenOrNil(token)));
    if (const std::optional<int> kind = kindOfRecordToken(token)) {
        generator.setApplicationType(*kind);
    } else {
        log(u"Unknown or missing browser type: '%1'. Attempting to preserve from config."_s.arg(
            tokenOrNil(token)));
        const QString saved = loadSavedBrowserType();
        if (!saved.isEmpty()) {
            log(u"Restored browser type from config: '%1'"_s.arg(saved));
            generator.setApplicationType(kindOfRestoredToken(saved));
        } else {
            log(u"Could not restore browser type. Defaulting to Chrome."_s);
            generator.setApplicationType(ApplicationTypeChrome);
        }
    }
    log(u"Final applicationType set to: %1"_s.arg(generator.applicationType()));
}

// The checks come before any change to the shared generator, so a refused install leaves its
// inputs untouched.
void VKAppEditor::installButtonClick()
{
    const VKBulkAppPtr record = editedRecord();
    if (!record)
        return;
    // An app whose address opens nothing is no app; nothing is written for it.
    if (refuseAddress(record->appURL()))
        return;
    ApplicationManager& generator = ApplicationManager::sharedManager();
    // Asked for from inside a running creation's alerts: its inputs stay as they are.
    if (generator.refuseWhileCreating())
        return;
    applyInstallBrowserKind();
    // The generator is shared and its list may hold earlier records; clearing it first makes this
    // creation cover this one app.
    generator.bulkApps().clear();
    generator.bulkApps().append(record);
    // Read afresh at each install. An empty setting clears the generator's path, so that one set
    // earlier is not used by mistake.
    const QString applicationsPath = UserDefaults::standard().string(u"applicationsPath"_s);
    if (applicationsPath.isEmpty())
        generator.clearApplicationsPath();
    else
        generator.setApplicationsPath(applicationsPath);
    generator.setNeedTab(record->tabbedApp());
    QPointer<VKAppEditor> self(this);
    // The generator reports a failure itself and calls back only after a creation.
    generator.create(false, [self] {
        if (self)
            self->leave();
    });
}

// Looks in the app's configuration first, which needs an app id, and then in its launcher script.
// The result may be empty, and applyInstallBrowserKind() then falls back to Chrome.
QString VKAppEditor::loadSavedBrowserType() const
{
    if (!m_appEditorItem)
        return {};
    if (!m_appEditorItem->appId().isEmpty()) {
        const QVariant stored =
            AppConfigFile::read(m_appEditorItem->appId()).value(AppConfigFile::BrowserType);
        // The type is tested as well, because toString() would turn a stored number into text that
        // looks like a token.
        if (stored.metaType().id() == QMetaType::QString && !stored.toString().isEmpty())
            return stored.toString();
    }
    return m_appEditorItem->detectBrowserTypeFromScript();
}

// The result says whether the page may be left. A refused name or address gives false, so the user
// can correct it; a save that was tried gives true even if it failed, since the error has been
// shown by then. Without a record there is nothing to save, and the page may go.
bool VKAppEditor::saveEdit()
{
    const VKBulkAppPtr record = editedRecord();
    if (!record)
        return true;
    const QString newName = m_appNameField->text();
    Error nameError;
    // The name is tested before the address and before anything is written. A name already in use
    // gets its own message, a name that the naming rules refuse gets their explanation, and other
    // errors show their own text.
    if (!VKAppEditHelper::canRenameTo(*m_appEditorItem, newName, &nameError)) {
        if (nameError.code == VeskError::ApplicationExists)
            showError(tr("Application already exists with that name."));
        else if (const std::optional<QString> refusal = Functions::appNameRefusal(newName))
            showError(*refusal);
        else
            showError(nameError.localizedDescription);
        return false;
    }
    if (refuseAddress(record->appURL()))
        return false;
    // The launcher gets a whole address, as creation writes it: without a scheme the engine
    // would open its new-tab page instead of the site.
    record->setAppURL(VKBulkApp::modifyURL(record->appURL()));
    // The field follows the completed address, because refreshAppItem() takes a standard app's
    // address from the field and not from the record.
    m_urlField->setText(record->appURL());
    Error saveError;
    if (!VKAppEditHelper::saveApp(*m_appEditorItem, newName, m_iconView->image(), &saveError))
        showError(saveError.localizedDescription.isEmpty() ? tr("The app could not be saved.")
                                                           : saveError.localizedDescription);
    refreshAppItem();
    return true;
}

void VKAppEditor::refreshAppItem()
{
    if (!m_appItem)
        return;
    const VKBulkAppPtr record = m_appEditorItem->appItem();
    m_appItem->setAppIcon(m_iconView->image());
    // The list shows what is on disk, whether or not the rename went through: the app is
    // called as its executable is, at the path where its bundle is now; the folder field
    // never moves a bundle.
    const QString executable = LauncherReader::executableName(m_appEditorItem->path());
    // If a rename from "Mail" to "Post" fails, the executable is still "Mail" and the list says
    // so. The record's name is used only when no executable name can be read.
    m_appItem->setName(executable.isEmpty() ? record->appName() : executable);
    if (record->tabbedApp()) {
        // A tabbed app without a tab list is given an empty list of addresses.
        QStringList urls;
        if (const VKTabListPtr tabs = record->tabsList()) {
            for (const VKTabModelPtr& tab : *tabs)
                urls << tab->tabUrlString();
        }
        m_appItem->setUrls(urls);
        m_appItem->setType(u"Tabbed app"_s);
        m_appItem->setTypeIcon(u"app_type_tabbed_icon"_s);
    } else {
        m_appItem->setUrls({m_urlField->text()});
        m_appItem->setType(u"Standard app"_s);
        m_appItem->setTypeIcon(u"app_type_standard_icon"_s);
    }
    m_appItem->setBrowserName(m_appEditorItem->browserName());
    const QString token = m_appEditorItem->browser();
    // Only "chrome" is mapped to a capitalised icon name; another token is used as it stands, so
    // "brave" stays "brave".
    m_appItem->setBrowserIcon(token == u"chrome"_s ? u"Chrome"_s : token);
    m_appItem->setPath(m_appEditorItem->path());
    // Signing uses the item's path, so it has to follow setPath(), which has just taken over the
    // bundle's current place.
    VKAppScriptHelper::signApp(m_appItem->path());
}

void VKAppEditor::backButtonClick()
{
    // In install mode the test stops at the first half: Cancel leaves without saving anything. In
    // edit mode a refused save keeps the page open.
    if (!m_isInstall && !saveEdit())
        return;
    leave();
}

void VKAppEditor::leave()
{
    // Both ways out, a finished creation and the back button, pass through here, so an open icon
    // popover is closed before the page goes.
    if (m_popover)
        m_popover->close();
    leavePage(this, m_delegate);
}

void VKAppEditor::viewWasRemovedFromSuperView(QWidget* view)
{
    slideBack(view, this);
}

void VKAppEditor::viewMoveToMain(QWidget* view)
{
    // The page has nothing to do at this point; the macro only silences the warning about the
    // unused parameter.
    Q_UNUSED(view);
}
