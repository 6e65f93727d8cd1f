/*
 * Builds the one-page form for creating an app and keeps it in step with the AppCreationStore it
 * owns. A field or switch writes to the store, the store signals, and the refresh methods copy its
 * state back into the widgets. Checks of typed text and alerts wait for a later main-loop turn,
 * when the change has settled. Widgets and sheets must exist before the signals are connected,
 * because the refresh methods use them without null checks, and the destructor must remove them
 * before the store goes.
 */
#include "AppCreationView.h"

#include "BrowserEngineButton.h"
#include "BrowserSelectionSheet.h"
#include "TabConfigurationSheet.h"

#include "ui/kit/CardView.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/TessavineButton.h"
#include "ui/kit/TessavineSectionHeader.h"
#include "ui/kit/TessavineTextField.h"
#include "ui/kit/TessavineToggle.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/model/BrowserPickerOrder.h"
#include "ui/quickform/QuickformParts.h"
#include "ui/wizard/store/AppCreationStore.h"
#include "ui/wizard/views/AppIconView.h"
#include "ui/wizard/views/WizardLabels.h"
#include "ui/wizard/views/WizardSheet.h"

#include "engine/BrowserKind.h"

#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"
#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

const QString AppCreationView::PlaceholderKey = u"OnePageFormAddressPlaceholder"_s;
const QString AppCreationView::DefaultPlaceholder = u"https://chat.openai.com"_s;

namespace {

bool ignoresOwnExtension(BrowserType browser)
{
    return BrowserKinds::forKind(browser.ordinal()).ignoresOwnExtension;
}

// An absent or empty default falls back to the built-in address, so the field is not left without
// a hint.
QString addressPlaceholder()
{
    const QString stored = UserDefaults::standard().string(AppCreationView::PlaceholderKey);
    return stored.isEmpty() ? AppCreationView::DefaultPlaceholder : stored;
}

QVBoxLayout* cardColumn(QWidget* content)
{
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    return column;
}

// A one-point line in the separator colour between two rows of a card.
QWidget* rowDivider()
{
    return new WizardDivider;
}

} // namespace

// The store is made first because the card builders read it. The initial browser is chosen before
// any signal is connected, so it triggers no refresh while the widgets are still missing.
AppCreationView::AppCreationView(QWidget* parent)
    : QWidget(parent), m_store(std::make_unique<AppCreationStore>())
{
    setObjectName(u"appCreationView"_s);
    setWindowTitle(tr("Create App"));
    // A new form starts on an installed browser, the first one the pickers list, as the
    // wizard does; Google Chrome only when none is installed.
    m_store->setSelectedBrowser(
        preferredInitialBrowser(BrowserSelectionSheet::InstalledProbe::installedTypes()));
    setMinimumSize(MinimumWidth, MinimumHeight);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window,
                        SystemColors::resolve(SystemColors::Role::WindowBackground, palette()));
    setPalette(background);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(new WizardDivider);

    auto* cards = new QWidget;
    cards->setObjectName(u"cards"_s);
    auto* cardList = new QVBoxLayout(cards);
    cardList->setContentsMargins(PagePadding, PagePadding, PagePadding, PagePadding);
    cardList->setSpacing(CardSpacing);
    cardList->addWidget(makeDetailsCard());
    cardList->addWidget(makeBrowserCard());
    cardList->addWidget(makeSettingsCard());
    cardList->addWidget(makeTabCard());
    // Takes up spare height, so the cards stay together at the top of a tall window.
    cardList->addStretch(1);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(u"formScrollArea"_s);
    // Lets the cards follow the viewport's width, which the wrapping texts need, as there is no
    // horizontal scroll bar.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // A bar that is always there keeps the viewport's width constant, so the texts do not wrap
    // anew when the tab card or the notice appears.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(cards);
    column->addWidget(m_scroll, 1);
    column->addWidget(new WizardDivider);
    column->addWidget(makeBottomBar());

    // The sheets' lambdas capture this plain pointer; it stays valid for them because the
    // destructor deletes the sheets while the store is still alive.
    AppCreationStore* store = m_store.get();
    // The two sheets differ in where their shown state lives: this one's is a member of the view,
    // the tab sheet's is in the store. In both, the first lambda writes the state back and the
    // second makes the content, whose callback closes the dialog with accept().
    m_browserSheet = new WizardSheet(
        this, u"browserSelectionSheet"_s, [this](bool shown) { setShowingBrowserSelection(shown); },
        [store](QDialog* sheet) { return new BrowserSelectionSheet(*store, [sheet] { sheet->accept(); }); });
    m_tabSheet = new WizardSheet(
        this, u"tabConfigurationSheet"_s, [store](bool shown) { store->setShowingTabConfiguration(shown); },
        [store](QDialog* sheet) { return new TabConfigurationSheet(*store, [sheet] { sheet->accept(); }); });

    // Signals sent before this point were missed, so after connecting, each part of the form is
    // filled once from the store.
    connectStore();
    refreshName();
    refreshAddress();
    refreshErrors();
    refreshBrowser();
    refreshOptions();
    refreshTabs();
    refreshCreation();
    refreshIcon();
}

// Members are destroyed after this body but before QWidget deletes its children. Without the
// explicit deletes the store would therefore be gone while widgets that refer to it still existed.
AppCreationView::~AppCreationView()
{
    // The sheets and rows observe the store: they go first.
    delete m_browserSheet;
    delete m_tabSheet;
    // Runs after the sheets are deleted, so a sheet cannot turn up in this list and be deleted
    // twice. The list is a copy, so children leaving their parent as they die do not disturb the
    // loop.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// ---------------------------------------------------------------------------------------
// Layout

QWidget* AppCreationView::makeHeader()
{
    auto* header = new QuickformParts::FilledBox(Tokens::Colors::cardBackground());
    header->setObjectName(u"formHeader"_s);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(PagePadding, PagePadding, PagePadding, PagePadding);
    row->setSpacing(20);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    // Together with the stretch after the titles, this centres both lines against the taller icon.
    titles->addStretch(1);
    titles->addWidget(new TokenLabel(tr("Create New Application"),
                                     SystemFont::font(SystemFont::TextStyle::Title2, QFont::DemiBold),
                                     ColorToken::system(SystemColors::Role::Label)));
    titles->addWidget(new TokenLabel(tr("Turn any website into a native desktop app"),
                                     SystemFont::font(SystemFont::TextStyle::Subheadline),
                                     ColorToken::system(SystemColors::Role::SecondaryLabel)));
    titles->addStretch(1);
    row->addLayout(titles);
    row->addStretch(1);
    auto* iconFrame = new QWidget;
    // The fixed frame reserves the icon's place, so the header keeps its layout when the image
    // changes.
    iconFrame->setFixedSize(80, 80);
    auto* iconRow = new QHBoxLayout(iconFrame);
    iconRow->setContentsMargins(0, 0, 0, 0);
    // Starts empty and not loading; refreshIcon() sets the real state at the end of the
    // constructor.
    m_iconView = new AppIconView(Image(), false);
    m_iconView->setObjectName(u"appIconView"_s);
    iconRow->addWidget(m_iconView, 0, Qt::AlignCenter);
    row->addWidget(iconFrame);
    return header;
}

QWidget* AppCreationView::makeDetailsCard()
{
    auto* content = new QWidget;
    auto* column = cardColumn(content);
    column->addWidget(new TessavineSectionHeader(tr("App Details"), u"info.circle"_s));

    auto* fields = new QVBoxLayout;
    fields->setSpacing(12);
    m_nameField = new TessavineTextField(tr("App Name"), tr("Enter app name"));
    m_nameField->setObjectName(u"appNameField"_s);
    m_nameField->setHelpText(tr("The name that will appear in your Applications folder"));
    m_nameField->lineEdit()->setAccessibleName(tr("App Name"));
    // Typing goes to the store, whose signal leads back to refreshName(). The round trip ends
    // there, because field and store then hold the same text.
    connect(m_nameField, &TessavineTextField::textChanged, this,
            [this](const QString& text) { m_store->setAppName(text); });
    fields->addWidget(m_nameField);

    auto* address = new QVBoxLayout;
    address->setSpacing(4);
    auto* addressLabel = new TokenLabel(tr("Website URL"), Tokens::Fonts::subheadlineMediumFont().font(),
                                        ColorToken::system(SystemColors::Role::Label));
    address->addWidget(addressLabel);
    auto* addressRow = new QHBoxLayout;
    addressRow->setSpacing(12);
    m_addressField = new QLineEdit;
    m_addressField->setObjectName(u"appURLField"_s);
    m_addressField->setPlaceholderText(addressPlaceholder());
    m_addressField->setAccessibleName(tr("Website URL"));
    // Ties the label to the field, so assistive tools can relate them and a mnemonic in the label,
    // if a translation has one, moves the focus to the field.
    addressLabel->setBuddy(m_addressField);
    // Every change of the text is the user's, also one made through the accessibility interface
    // (voice control, screen readers), which emits no textEdited.
    connect(m_addressField, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_store->setAppURL(text); });
    addressRow->addWidget(m_addressField, 1);
    // The caption and the enabled state set here are provisional: refreshAddress() sets both from
    // the address and the loading flag.
    m_faviconButton =
        new TessavineButton(u"⬇"_s, TessavineButton::Style::secondary, [this] { m_store->loadFavicon(); });
    m_faviconButton->setObjectName(u"faviconButton"_s);
    m_faviconButton->setToolTip(tr("Load favicon from website"));
    m_faviconButton->setAccessibleName(tr("Load favicon from website"));
    addressRow->addWidget(m_faviconButton);
    address->addLayout(addressRow);
    // This has to be a TokenLabel: refreshErrors() casts the member to that type in order to
    // recolour it.
    m_addressHelp = new TokenLabel(tr("Enter the URL of the website you want to turn into an app"),
                                   SystemFont::font(SystemFont::TextStyle::Caption),
                                   ColorToken::system(SystemColors::Role::SecondaryLabel));
    m_addressHelp->setObjectName(u"addressHelp"_s);
    m_addressHelp->setWordWrap(true);
    address->addWidget(m_addressHelp);
    fields->addLayout(address);

    auto* pasteRow = new QHBoxLayout;
    pasteRow->addStretch(1);
    m_pasteButton = new TessavineButton(tr("Paste from Clipboard"), TessavineButton::Style::bordered,
                                        [this] { pasteFromClipboard(); });
    m_pasteButton->setObjectName(u"pasteButton"_s);
    pasteRow->addWidget(m_pasteButton);
    fields->addLayout(pasteRow);
    column->addLayout(fields);

    auto* card = cardStyle(content);
    card->setObjectName(u"detailsCard"_s);
    return card;
}

QWidget* AppCreationView::makeBrowserCard()
{
    auto* content = new QWidget;
    auto* column = cardColumn(content);
    column->addWidget(new TessavineSectionHeader(tr("Browser Engine"), u"globe"_s));
    // The constructor has already chosen the initial browser, so the button starts with the right
    // one.
    m_browserButton = new BrowserEngineButton(m_store->selectedBrowser());
    connect(m_browserButton, &QAbstractButton::clicked, this, [this] { setShowingBrowserSelection(true); });
    column->addWidget(m_browserButton);

    // Symbol and text share one widget, so refreshBrowser() can hide both at once and the card
    // closes up over the gap.
    m_extensionNotice = new QWidget;
    m_extensionNotice->setObjectName(u"extensionNotice"_s);
    auto* notice = new QHBoxLayout(m_extensionNotice);
    notice->setContentsMargins(0, 0, 0, 0);
    notice->setSpacing(8);
    // Top alignment keeps the symbol beside the first line when the text wraps.
    notice->addWidget(new SymbolLabel(u"exclamationmark.triangle.fill"_s, 12,
                                      ColorToken::system(SystemColors::Role::Orange)),
                      0, Qt::AlignTop);
    auto* text =
        new TokenLabel(BrowserKinds::extensionNotice(), SystemFont::font(SystemFont::TextStyle::Caption),
                       ColorToken::system(SystemColors::Role::SecondaryLabel));
    text->setObjectName(u"extensionNoticeText"_s);
    text->setWordWrap(true);
    notice->addWidget(text, 1);
    column->addWidget(m_extensionNotice);

    auto* card = cardStyle(content);
    card->setObjectName(u"browserCard"_s);
    return card;
}

QWidget* AppCreationView::makeSettingsCard()
{
    auto* content = new QWidget;
    auto* column = cardColumn(content);
    column->addWidget(new TessavineSectionHeader(tr("App Settings"), u"gearshape"_s));
    auto* toggles = new QVBoxLayout;
    toggles->setSpacing(12);
    m_tabbedToggle = new TessavineToggle(tr("Tabbed App"), tr("Enable multiple tabs within the app"));
    m_tabbedToggle->setObjectName(u"tabbedToggle"_s);
    m_registerToggle = new TessavineToggle(
        tr("Register App as Browser"),
        tr("When enabled, this app will be registered as a browser on this desktop. This allows it to handle "
           "web "
           "links "
           "and appear as a browser option in system settings. (Does not set as default browser)"));
    m_registerToggle->setObjectName(u"registerToggle"_s);
    m_incognitoToggle =
        new TessavineToggle(tr("Incognito Mode"), tr("Browse privately without saving history or cookies"));
    m_incognitoToggle->setObjectName(u"incognitoToggle"_s);
    // Descriptions wrap to the card's width instead of widening the page.
    for (TessavineToggle* toggle : {m_tabbedToggle, m_registerToggle, m_incognitoToggle}) {
        toggle->descriptionLabel()->setWordWrap(true);
        // The switch is a widget of its own, so it gets the title as its name; otherwise assistive
        // tools would meet it without one.
        toggle->toggleSwitch()->setAccessibleName(toggle->titleLabel()->text());
        // The texts take the row's free width, the switch stays at the trailing edge.
        if (auto* row = qobject_cast<QBoxLayout*>(toggle->layout()); row && row->count() == 3) {
            // The count check guards these positions: a toggle whose row is built differently
            // keeps its own stretches.
            row->setStretch(0, 1);
            row->setStretch(1, 0);
        }
    }
    toggles->addWidget(m_tabbedToggle);
    toggles->addWidget(rowDivider());
    toggles->addWidget(m_registerToggle);
    toggles->addWidget(rowDivider());
    toggles->addWidget(m_incognitoToggle);
    column->addLayout(toggles);

    connect(m_tabbedToggle, &TessavineToggle::isOnChanged, this,
            [this](bool on) { m_store->setIsTabbedApp(on); });
    connect(m_registerToggle, &TessavineToggle::isOnChanged, this,
            [this](bool on) { m_store->setRegisterAsBrowser(on); });
    connect(m_incognitoToggle, &TessavineToggle::isOnChanged, this, [this](bool on) {
        // Turning incognito on also turns tabs on. Turning it off leaves the tab setting as it is,
        // so the rule works in one direction only.
        m_store->setEnableIncognito(on);
        if (on)
            m_store->setIsTabbedApp(true);
    });

    auto* card = cardStyle(content);
    card->setObjectName(u"settingsCard"_s);
    return card;
}

QWidget* AppCreationView::makeTabCard()
{
    auto* content = new QWidget;
    auto* column = cardColumn(content);
    auto* top = new QHBoxLayout;
    top->addWidget(new TessavineSectionHeader(tr("Tab Configuration"), u"rectangle.on.rectangle"_s));
    top->addStretch(1);
    // The button only sets the store's flag. The sheet opens through the flag's signal, so any
    // other code that sets it opens the sheet in the same way.
    m_configureTabs = new TessavineButton(tr("Configure Tabs"), TessavineButton::Style::primary,
                                          [this] { m_store->setShowingTabConfiguration(true); });
    m_configureTabs->setObjectName(u"configureTabsButton"_s);
    top->addWidget(m_configureTabs);
    column->addLayout(top);
    m_tabCount = new TokenLabel(QString(), SystemFont::font(SystemFont::TextStyle::Caption),
                                ColorToken::system(SystemColors::Role::SecondaryLabel));
    m_tabCount->setObjectName(u"tabCountLabel"_s);
    column->addWidget(m_tabCount);

    // The card is kept as a member because refreshTabs() hides it as a whole for an app without
    // several tabs.
    m_tabCard = cardStyle(content);
    m_tabCard->setObjectName(u"tabCard"_s);
    return m_tabCard;
}

QWidget* AppCreationView::makeBottomBar()
{
    auto* bar = new QuickformParts::FilledBox(Tokens::Colors::blueFill10());
    bar->setObjectName(u"bottomBar"_s);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(PagePadding, PagePadding, PagePadding, PagePadding);
    row->setSpacing(16);
    // The widgets are not touched here; they follow through the signals the store sends for the
    // values it changes.
    m_resetButton =
        new TessavineButton(tr("Reset"), TessavineButton::Style::secondary, [this] { m_store->resetForm(); });
    m_resetButton->setObjectName(u"resetButton"_s);
    row->addWidget(m_resetButton);
    row->addStretch(1);

    // Progress and the create button take turns in the bar: refreshCreation() shows one and hides
    // the other.
    m_progressBox = new QWidget;
    m_progressBox->setObjectName(u"progressBox"_s);
    auto* progress = new QVBoxLayout(m_progressBox);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(4);
    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(u"creationProgress"_s);
    // QProgressBar counts in whole numbers, so the store's fraction from 0 to 1 is shown in
    // thousandths: 0.375 becomes 375.
    m_progressBar->setRange(0, 1000);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedWidth(ProgressWidth);
    m_progressBar->setAccessibleName(tr("Creating app..."));
    QPalette tint = m_progressBar->palette();
    tint.setColor(QPalette::Highlight, Tokens::Colors::brightBlue().resolve(tint));
    m_progressBar->setPalette(tint);
    progress->addWidget(m_progressBar, 0, Qt::AlignRight);
    auto* creating = new TokenLabel(tr("Creating app..."), SystemFont::font(SystemFont::TextStyle::Caption),
                                    ColorToken::system(SystemColors::Role::SecondaryLabel));
    creating->setAlignment(Qt::AlignRight);
    progress->addWidget(creating);
    row->addWidget(m_progressBox);

    m_createButton =
        new TessavineButton(tr("Create App"), TessavineButton::Style::primary, [this] { createApp(); });
    m_createButton->setObjectName(u"createButton"_s);
    row->addWidget(m_createButton);
    return bar;
}

// ---------------------------------------------------------------------------------------
// Store

void AppCreationView::connectStore()
{
    // Besides these connections, the constructor calls the refresh methods directly, so each must
    // work from the store's current state alone and not from what changed.
    AppCreationStore* store = m_store.get();
    connect(store, &AppCreationStore::appNameChanged, this, [this] {
        refreshName();
        refreshCreation();
        // The check runs a main-loop turn later, so it sees the value of this change.
        QTimer::singleShot(0, this, [this] { m_store->validateLive(); });
    });
    connect(store, &AppCreationStore::appURLChanged, this, [this] {
        refreshAddress();
        refreshCreation();
        // The address is captured now, so the first tab is given the value of this change even if
        // another follows within the turn. validateLive() instead reads the store when it runs.
        // With the view as context, a pending call is dropped when the view dies.
        QTimer::singleShot(0, this, [this, address = m_store->appURL()] {
            m_store->followAddressInFirstTab(address);
            m_store->validateLive();
        });
    });
    // The live check only colours the fields: an alert at a keystroke would take the keys
    // typed after it. Its message comes from "Create App".
    connect(store, &AppCreationStore::validationErrorsChanged, this, [this] {
        // Errors change both the colours of the fields and, through canAttemptCreation(), possibly
        // the create button.
        refreshErrors();
        refreshCreation();
    });
    connect(store, &AppCreationStore::selectedBrowserChanged, this, &AppCreationView::refreshBrowser);
    for (auto signal : {&AppCreationStore::isTabbedAppChanged, &AppCreationStore::registerAsBrowserChanged,
                        &AppCreationStore::enableIncognitoChanged})
        connect(store, signal, this, [this] {
            // The tab card depends on isMultiTabApp(), so it is read again along with the
            // switches.
            refreshOptions();
            refreshTabs();
        });
    connect(store, &AppCreationStore::tabsChanged, this, &AppCreationView::refreshTabs);
    connect(store, &AppCreationStore::isCreatingAppChanged, this, &AppCreationView::refreshCreation);
    connect(store, &AppCreationStore::creationProgressChanged, this, &AppCreationView::refreshCreation);
    // Loading shows in two places: the icon view, and the favicon button, which is disabled and
    // reads "..." meanwhile.
    connect(store, &AppCreationStore::isLoadingFaviconChanged, this, [this] {
        refreshIcon();
        refreshAddress();
    });
    connect(store, &AppCreationStore::appIconChanged, this, &AppCreationView::refreshIcon);
    // Clearing the flag may signal too; presentAlerts() then finds no failure to show and does
    // nothing.
    connect(store, &AppCreationStore::showingErrorChanged, this, &AppCreationView::scheduleAlerts);
    connect(store, &AppCreationStore::showingTabConfigurationChanged, this,
            [this] { m_tabSheet->sync(m_store->showingTabConfiguration()); });
}

void AppCreationView::refreshName()
{
    // Setting the text only when it differs leaves the field alone while the user types; writing
    // it back at each keystroke could move the cursor to the end in the middle of an edit.
    if (m_nameField->text() != m_store->appName())
        m_nameField->setText(m_store->appName());
}

void AppCreationView::refreshAddress()
{
    // QLineEdit::setText() moves the cursor to the end and clears the undo history, so it is
    // called only for changes from elsewhere, such as a pasted address.
    if (m_addressField->text() != m_store->appURL())
        m_addressField->setText(m_store->appURL());
    const bool loading = m_store->isLoadingFavicon();
    m_faviconButton->setText(loading ? u"..."_s : u"⬇"_s);
    // A lone space counts as an address here: the button only needs something to look up.
    m_faviconButton->setEnabled(!m_store->appURL().isEmpty() && !loading);
}

void AppCreationView::refreshErrors()
{
    const ValidationErrorSet errors = m_store->validationErrors();
    // Either name error marks the field, and a set without them clears the mark again, so this
    // also serves to remove old errors.
    m_nameField->setError(errors.contains(ValidationError::emptyAppName) ||
                          errors.contains(ValidationError::invalidAppName));
    static_cast<TokenLabel*>(m_addressHelp)
        ->setColor(ColorToken::system(errors.contains(ValidationError::invalidURL)
                                          ? SystemColors::Role::Red
                                          : SystemColors::Role::SecondaryLabel));
}

// Updates the button and the notice together; the notice is shown only for browsers whose engine
// entry says they ignore the app's own extension.
void AppCreationView::refreshBrowser()
{
    const BrowserType browser = m_store->selectedBrowser();
    m_browserButton->setBrowser(browser);
    m_extensionNotice->setVisible(ignoresOwnExtension(browser));
}

void AppCreationView::refreshOptions()
{
    // Setting the switches from the store also shows changes made without a click on them, such as
    // tabs turned on by incognito.
    m_tabbedToggle->setOn(m_store->isTabbedApp());
    m_registerToggle->setOn(m_store->registerAsBrowser());
    m_incognitoToggle->setOn(m_store->enableIncognito());
}

QString AppCreationView::tabCountText(qsizetype count)
{
    // Only exactly one takes the singular: 0 gives "0 tabs configured", 1 gives "1 tab
    // configured". Both forms are whole sentences for the translators.
    return count == 1 ? tr("%1 tab configured").arg(count) : tr("%1 tabs configured").arg(count);
}

void AppCreationView::refreshTabs()
{
    m_tabCard->setVisible(m_store->isMultiTabApp());
    m_tabCount->setText(tabCountText(m_store->tabs().size()));
}

void AppCreationView::refreshCreation()
{
    // One reading of the flag decides box and button alike, so they cannot disagree within a
    // refresh.
    const bool creating = m_store->isCreatingApp();
    m_progressBox->setVisible(creating);
    m_createButton->setVisible(!creating);
    m_createButton->setEnabled(m_store->canAttemptCreation() && !creating);
    // The clamp keeps a value outside 0 to 1 within the bar's range, and rounding picks the
    // nearest step: 1.2 gives 1000, 0.4567 gives 457.
    m_progressBar->setValue(qRound(qBound(0.0, m_store->creationProgress(), 1.0) * 1000));
}

void AppCreationView::refreshIcon()
{
    m_iconView->setImage(m_store->appIcon());
    m_iconView->setLoading(m_store->isLoadingFavicon());
}

void AppCreationView::createApp()
{
    // Whether the creation has started is read from the store right after the call. If it has, a
    // later failure arrives through showingErrorChanged instead.
    m_store->createApp();
    // The full check found what stops the creation: say what it is.
    if (m_store->isCreatingApp())
        return;
    if (const auto error = m_store->firstValidationError()) {
        // The error is parked in a member because the alert opens on a later turn. Only this
        // method sets it, which is why the live check raises no alert.
        m_requestedValidationError = error;
        scheduleAlerts();
    }
}

void AppCreationView::setShowingBrowserSelection(bool showing)
{
    // Ends the loop between view and sheet: a sheet reporting the state already stored here causes
    // no second sync.
    if (m_showingBrowserSelection == showing)
        return;
    // Stored before the sync, so a report that comes back during it meets the new value and stops
    // at the test above.
    m_showingBrowserSelection = showing;
    m_browserSheet->sync(showing);
}

void AppCreationView::pasteFromClipboard()
{
    // The clipboard may offer no data at all, or data without text such as an image; the address
    // then stays as it was.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    // Replaces the whole address. The field, the first tab and the live check follow through
    // appURLChanged, just as for typed text.
    m_store->setAppURL(data->text());
}

// ---------------------------------------------------------------------------------------
// Alerts

void AppCreationView::scheduleAlerts()
{
    // Several requests within one turn share one pass, because presentAlerts() looks at the whole
    // state when it runs.
    if (m_alertsScheduled)
        return;
    m_alertsScheduled = true;
    QTimer::singleShot(0, this, &AppCreationView::presentAlerts);
}

void AppCreationView::presentAlerts()
{
    // Cleared first, so a request made while an alert is being set up schedules a new pass instead
    // of being swallowed.
    m_alertsScheduled = false;
    // The alert's callback can run after the view has been destroyed, so it holds this guarded
    // pointer and tests it before touching any member.
    const QPointer<AppCreationView> self(this);
    // The request is taken out and cleared in one step, before the test of the open alert. A
    // request that arrives while a validation alert is up is thus used up without a second alert.
    if (const auto error = std::exchange(m_requestedValidationError, std::nullopt);
        error && !m_validationAlertOpen) {
        Alert alert;
        alert.messageText = tr("Validation Error");
        // A name that cannot become a bundle is told with the engine's reason.
        const QString nameProblem = m_store->appNameProblem();
        // An empty name takes the error's general message; an invalid one takes the specific
        // reason, provided there is one.
        alert.informativeText = *error == ValidationError::invalidAppName && !nameProblem.isEmpty()
                                    ? nameProblem
                                    : error->message();
        alert.addButtonWithTitle(tr("OK"));
        m_validationAlertOpen = true;
        alert.beginSheetModalForWindow(window(), [self](int) {
            if (!self)
                return;
            // The flag must fall before the new pass is scheduled, as the failure alert below
            // waits for it.
            self->m_validationAlertOpen = false;
            // Dismissing the alert also clears the errors, which takes the marks off the fields
            // until the next check.
            self->m_store->setValidationErrors({});
            // A failure that came while the alert was up shows now.
            self->scheduleAlerts();
        });
        // One alert per pass: a failure stays recorded in the store and is picked up by the pass
        // scheduled on dismissal.
        return;
    }
    // Unlike the validation request, the store's flag stays set while the alert is up, so
    // m_failureAlertOpen is what stops a further pass from opening it again.
    if (m_store->showingError() && !m_failureAlertOpen && !m_validationAlertOpen) {
        Alert alert;
        alert.messageText = tr("App Creation Failed");
        // A failure without a text still gets a message.
        alert.informativeText = m_store->creationError().value_or(tr("An unknown error occurred."));
        alert.addButtonWithTitle(tr("OK"));
        m_failureAlertOpen = true;
        alert.beginSheetModalForWindow(window(), [self](int) {
            if (!self)
                return;
            // The open flag is lowered before the store is changed, so a pass caused by those
            // changes sees that no alert is up. The store's flag goes last, after the text that
            // belongs to it.
            self->m_failureAlertOpen = false;
            self->m_store->setCreationError(std::nullopt);
            self->m_store->setShowingError(false);
        });
    }
}
