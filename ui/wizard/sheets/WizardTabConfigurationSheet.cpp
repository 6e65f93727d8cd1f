/*
 * Builds a scrolling sheet of four cards that edits the store's tab list and its saved tab sets.
 * Clicks, drags and presets write to the store; its change signals lead to tabsChanged() and
 * setupsChanged(), which bring the widgets into line, so the handlers don't touch the tab or setup
 * widgets themselves. Saved sets appear twice, as a short offer to apply and as full rows to
 * apply, edit or delete. Three sub-sheets follow state kept here: the flag or setup is stored
 * first, then the matching sheet is synced to it.
 */
#include "WizardTabConfigurationSheet.h"

#include "CustomSetupRowInline.h"
#include "CustomSetupSheets.h"
#include "DraggableTabRow.h"
#include "QuickSetupSheet.h"
#include "SaveQuickSetupSheet.h"
#include "TabRowList.h"
#include "WizardQuickSetupOption.h"
#include "ui/kit/SystemStyleButton.h"

#include "ui/kit/CardView.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"
#include "ui/kit/TessavineButton.h"
#include "ui/kit/TessavineSectionHeader.h"
#include "ui/wizard/store/AppCreationWizardStore.h"
#include "ui/wizard/views/WizardLabels.h"
#include "ui/wizard/views/WizardSheet.h"

#include "platform/gui/SystemFont.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int Padding = 24;
constexpr int CardSpacing = 20;

/// A card no wider than the sheet's cards, centred in the row it is given.
QLayout* centred(QWidget* card)
{
    // The limit of 500 is meant for the card inside its outsets, so the widget may be wider by one
    // CardView::Outset on each side.
    card->setMaximumWidth(WizardTabConfigurationSheet::CardMaximumWidth + 2 * CardView::Outset);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // Both spacers have stretch 0 and the card has 1, so the card takes the whole width until it
    // meets its maximum; only then do the spacers share the rest. Of the sheet's 600, at most 600
    // - 2 * 24 = 552 reaches this row.
    row->addStretch(0);
    row->addWidget(card, 1);
    row->addStretch(0);
    return row;
}

/// Takes a rebuilt part's old widgets away at once, and deletes them once the event that
/// caused the rebuild (perhaps a click on one of them) has been handled.
void retireChildren(QWidget* container)
{
    // findChildren() returns a list of its own, so children can leave the container during the
    // loop. Losing its parent also takes a widget out of the container's layout and out of later
    // findChildren() calls, so setupRows() and quickSetupOptions() don't return retired ones.
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
}

} // namespace

QStringList WizardTabConfigurationSheet::tabSetAddresses(TabSet set)
{
    // The order within a set is the order in which its tabs are appended. A new enumerator needs
    // its own case, or it falls through to the empty list at the end and its preset adds nothing.
    switch (set) {
    case TabSet::social:
        return {u"https://twitter.com"_s, u"https://instagram.com"_s, u"https://linkedin.com"_s};
    case TabSet::workspace:
        return {u"https://mail.google.com"_s, u"https://calendar.google.com"_s, u"https://drive.google.com"_s,
                u"https://docs.google.com"_s};
    case TabSet::microsoft365:
        return {u"https://outlook.office.com"_s, u"https://teams.microsoft.com"_s,
                u"https://onedrive.live.com"_s};
    }
    return {};
}

TabItemList WizardTabConfigurationSheet::movedTabs(const TabItemList& tabs, int from, int to)
{
    const int count = int(tabs.size());
    // This also turns away an empty list, for which no `from` is in range, so count is at least 1
    // below and the clamp's upper end can't drop under 0.
    if (from < 0 || from >= count)
        return tabs;
    to = std::clamp(to, 0, count - 1);
    if (to == from)
        return tabs;
    // The move is made on a copy and the caller's list stays as it was. With tabs A, B, C, from 0
    // and to 9, `to` becomes 2 and the result is B, C, A.
    TabItemList moved = tabs;
    moved.move(from, to);
    return moved;
}

WizardTabConfigurationSheet::WizardTabConfigurationSheet(AppCreationWizardStore& store, DismissAction dismiss,
                                                         QWidget* parent)
    : QWidget(parent), m_store(store), m_dismiss(std::move(dismiss))
{
    setObjectName(u"WizardTabConfigurationSheet"_s);
    setFixedSize(SheetSize);

    auto* content = new QWidget;
    content->setObjectName(u"scrollContent"_s);
    auto* cards = new QVBoxLayout(content);
    cards->setContentsMargins(Padding, Padding, Padding, Padding);
    cards->setSpacing(CardSpacing);
    // The make functions fill the widget members that the refreshes at the end of the constructor
    // use, so all the cards have to be built before those run.
    cards->addLayout(centred(makeInfoCard()));
    cards->addLayout(centred(makeTabsCard()));
    cards->addLayout(centred(makeQuickSetupCard()));
    cards->addLayout(centred(makeManageCard()));
    cards->addStretch(1);

    m_scroll = sheetScrollArea(content, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    layout->addWidget(new WizardDivider(this));
    layout->addWidget(m_scroll, 1);

    // Each sub-sheet gets two functions: one that writes its shown state back into this sheet, so
    // that closing the dialog also resets the flag, and one that builds the content for a given
    // dialog. The content closes itself by accepting that dialog.
    m_createSheet = new WizardSheet(
        this, u"createCustomSetupSheet"_s, [this](bool shown) { setShowingCreateSetup(shown); },
        [this](QDialog* sheet) {
            return fixedSizeSheet(sheet, new CreateCustomSetupSheet(m_store, [sheet] { sheet->accept(); }));
        });
    m_saveSheet = new WizardSheet(
        this, u"saveQuickSetupSheet"_s, [this](bool shown) { setShowingSaveSetup(shown); },
        [this](QDialog* sheet) {
            return fixedSizeSheet(sheet, new SaveQuickSetupSheet(m_store, [sheet] { sheet->accept(); }));
        });
    // There is no flag for this sheet: m_setupToEdit holding a value means it is open. The
    // callback therefore only has to clear the value on closing, and the builder falls back to a
    // default setup if none is set.
    m_editSheet = new WizardSheet(
        this, u"editCustomSetupSheet"_s,
        [this](bool shown) {
            if (!shown)
                setSetupToEdit(std::nullopt);
        },
        [this](QDialog* sheet) {
            return fixedSizeSheet(sheet, new EditCustomSetupSheet(m_store,
                                                                  m_setupToEdit.value_or(CustomQuickSetup()),
                                                                  [sheet] { sheet->accept(); }));
        });

    connect(&store, &AppCreationWizardStore::tabsChanged, this, &WizardTabConfigurationSheet::tabsChanged);
    connect(&store, &AppCreationWizardStore::customQuickSetupsChanged, this,
            &WizardTabConfigurationSheet::setupsChanged);
    // The signals report only later changes, so the store's present content is put into the
    // widgets by hand once.
    tabsChanged();
    setupsChanged();
}

// The body runs while the members still exist. Left to QWidget's destructor, the sub-sheets would
// go only after m_setupToEdit and the other members that their functions use.
WizardTabConfigurationSheet::~WizardTabConfigurationSheet()
{
    // Open sub-sheets observe the store; they go with this sheet, not after it.
    delete m_createSheet;
    delete m_saveSheet;
    delete m_editSheet;
}

QWidget* WizardTabConfigurationSheet::makeHeader()
{
    // paintEvent() dereferences m_header, so the header has to be made in the constructor, before
    // the first paint.
    m_header = new QWidget(this);
    m_header->setObjectName(u"header"_s);
    auto* title = new TokenLabel(tr("Tab Configuration"), Tokens::Fonts::title2SemiboldFont().font(),
                                 Tokens::Colors::primaryText(), m_header);
    title->setObjectName(u"sheetTitle"_s);
    m_done = new SystemStyleButton(
        tr("Done"), SystemStyleButton::Style::borderedProminent, SystemStyleButton::ControlSize::regular,
        [this] { m_dismiss(); }, m_header);
    m_done->setObjectName(u"doneButton"_s);
    auto* row = new QHBoxLayout(m_header);
    row->setContentsMargins(Padding, Padding, Padding, Padding);
    row->addWidget(title);
    row->addStretch(1);
    row->addWidget(m_done);
    return m_header;
}

QWidget* WizardTabConfigurationSheet::makeInfoCard()
{
    SetupCard card(12);
    card.card->setObjectName(u"tabSetupCard"_s);
    QVBoxLayout* stack = card.body;
    auto* heading = new QHBoxLayout;
    heading->addWidget(new SymbolLabel(u"info.circle"_s, 16, Tokens::Colors::brightBlue()));
    heading->addWidget(new TokenLabel(tr("Tab Setup"), Tokens::Fonts::headlineMediumFont().font(),
                                      Tokens::Colors::primaryText()));
    heading->addStretch(1);
    stack->addLayout(heading);
    auto* text =
        new TokenLabel(tr("Configure the tabs that will be available in your app. The first tab will be "
                          "the default when the app opens."),
                       Tokens::Fonts::bodyFont().font(), Tokens::Colors::secondaryText());
    text->setWordWrap(true);
    stack->addWidget(text);
    return card.card;
}

QWidget* WizardTabConfigurationSheet::makeTabsCard()
{
    SetupCard card(16);
    card.card->setObjectName(u"tabsCard"_s);
    QVBoxLayout* stack = card.body;

    auto* heading = new QHBoxLayout;
    // The text stays empty here; tabsChanged() fills in the number.
    m_tabCount =
        new TokenLabel(QString(), Tokens::Fonts::headlineMediumFont().font(), Tokens::Colors::primaryText());
    m_tabCount->setObjectName(u"tabCount"_s);
    m_dragHint =
        new TokenLabel(tr("• Drag to reorder"), SystemFont::font(11), Tokens::Colors::secondaryText());
    m_dragHint->setObjectName(u"dragHint"_s);
    heading->addWidget(m_tabCount);
    heading->addWidget(m_dragHint);
    heading->addStretch(1);
    stack->addLayout(heading);

    // Both actions go to the store by index, and the rows change only when the store reports its
    // new list. A drag takes the way through moveTab(), which leaves out moves that change
    // nothing.
    m_tabRows = new TabRowList([this](int index) { m_store.removeTab(index); },
                               [this](int from, int to) { moveTab(from, to); });
    stack->addWidget(m_tabRows);
    // The box and the rows share this place in the stack, and tabsChanged() shows one or the
    // other.
    m_emptyBox = new EmptyTabsBox;
    stack->addWidget(m_emptyBox);

    auto* addRow = new QHBoxLayout;
    addRow->addStretch(1);
    m_addTab =
        new TessavineButton(tr("Add Tab"), TessavineButton::Style::secondary, [this] { m_store.addTab(); });
    m_addTab->setObjectName(u"addTabButton"_s);
    addRow->addWidget(m_addTab);
    stack->addLayout(addRow);

    return card.card;
}

QWidget* WizardTabConfigurationSheet::makeQuickSetupCard()
{
    SetupCard card(12);
    card.card->setObjectName(u"quickSetupCard"_s);
    QVBoxLayout* stack = card.body;
    stack->addWidget(new TessavineSectionHeader(tr("Quick Setup"), u"bolt.fill"_s));

    // The order of the widgets in this layout is the order that quickSetupOptions() returns.
    m_quickOptions = new QVBoxLayout;
    m_quickOptions->setSpacing(8);
    m_quickOptions->addWidget(new WizardQuickSetupOption(
        tr("Common Social Media"), tr("Twitter, Instagram, LinkedIn"), [this] { applySocialPreset(); }));
    m_quickOptions->addWidget(new WizardDivider);
    m_quickOptions->addWidget(new WizardQuickSetupOption(
        tr("Google Workspace"), tr("Gmail, Calendar, Drive, Docs"), [this] { applyWorkspacePreset(); }));
    m_quickOptions->addWidget(new WizardDivider);
    m_quickOptions->addWidget(new WizardQuickSetupOption(tr("Microsoft 365"), tr("Outlook, Teams, OneDrive"),
                                                         [this] { applyMicrosoft365Preset(); }));

    // Saved setups sit in a container of their own so that setupsChanged() can rebuild them
    // without touching the built-in options. With no margins and the same spacing of 8, they line
    // up with the options around them.
    m_savedOptions = new QWidget;
    m_savedOptions->setObjectName(u"savedSetupOptions"_s);
    auto* saved = new QVBoxLayout(m_savedOptions);
    saved->setContentsMargins(0, 0, 0, 0);
    saved->setSpacing(8);
    m_quickOptions->addWidget(m_savedOptions);

    // The divider is inside the container with the option, so hiding the container takes both away
    // and leaves no stray line at the end of the card.
    m_saveOption = new QWidget;
    m_saveOption->setObjectName(u"saveCurrentSetup"_s);
    auto* save = new QVBoxLayout(m_saveOption);
    save->setContentsMargins(0, 0, 0, 0);
    save->setSpacing(8);
    save->addWidget(new WizardDivider);
    save->addWidget(new WizardQuickSetupOption(tr("Save Current Setup"), tr("Save these tabs for future use"),
                                               [this] { setShowingSaveSetup(true); }));
    m_quickOptions->addWidget(m_saveOption);
    // The options were made without a parent; joining the card's layout gives them one.
    stack->addLayout(m_quickOptions);

    return card.card;
}

QWidget* WizardTabConfigurationSheet::makeManageCard()
{
    SetupCard card(12);
    card.card->setObjectName(u"manageSetupsCard"_s);
    QVBoxLayout* stack = card.body;

    auto* heading = new QHBoxLayout;
    heading->addWidget(new TessavineSectionHeader(tr("Manage Custom Setups"), u"person.crop.circle.fill"_s));
    heading->addStretch(1);
    m_createNew =
        new SystemStyleButton(tr("Create New"), SystemStyleButton::Style::borderedProminent,
                              SystemStyleButton::ControlSize::small, [this] { setShowingCreateSetup(true); });
    m_createNew->setObjectName(u"createNewButton"_s);
    heading->addWidget(m_createNew);
    stack->addLayout(heading);

    m_noSetupsHint = new TokenLabel(tr("Create reusable tab sets for faster app creation"),
                                    SystemFont::font(12), Tokens::Colors::secondaryText());
    m_noSetupsHint->setObjectName(u"noSetupsHint"_s);
    m_noSetupsHint->setAlignment(Qt::AlignCenter);
    m_noSetupsHint->setWordWrap(true);
    m_noSetupsHint->setContentsMargins(0, 20, 0, 20);
    stack->addWidget(m_noSetupsHint);

    // Left empty here; setupsChanged() fills it and shows either these rows or the hint above.
    m_setupRows = new QWidget;
    m_setupRows->setObjectName(u"setupRows"_s);
    auto* rows = new QVBoxLayout(m_setupRows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    stack->addWidget(m_setupRows);

    return card.card;
}

void WizardTabConfigurationSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. They are not a new appearance of the sheet, so a first tab the user has cleared is
    // not filled in again.
    if (!event->spontaneous())
        onAppearPrepareTabs();
}

void WizardTabConfigurationSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintSheetBackground(painter, *this, *m_header);
}

void WizardTabConfigurationSheet::onAppearPrepareTabs()
{
    if (m_store.tabs().isEmpty())
        m_store.addTab();
    // Read only now, so that a tab added just above is in the list and goes through the same
    // check.
    const TabItemList tabs = m_store.tabs();
    // Blanks count as an address here: only a first tab with nothing at all is filled in.
    if (!tabs.isEmpty() && tabs.first()->url().isEmpty() && !m_store.appURL().isEmpty())
        m_store.seedFirstTabWithAppURL();
}

void WizardTabConfigurationSheet::moveTab(int from, int to)
{
    // The lists hold shared pointers, so the comparison asks whether the same tabs stand in the
    // same order, not whether their addresses match. A row dropped back in its place, or an index
    // out of range, leaves the store alone.
    const TabItemList tabs = m_store.tabs();
    const TabItemList moved = movedTabs(tabs, from, to);
    if (moved != tabs)
        m_store.setTabs(moved);
}

void WizardTabConfigurationSheet::deleteSetup(const CustomQuickSetup& setup)
{
    CustomQuickSetupList setups = m_store.customQuickSetups();
    // Setups are matched by id, so another one with the same name and description stays. The list
    // edited is a copy, which takes effect only when it is set in the store; saving comes last so
    // that the shortened list is what gets saved.
    setups.removeIf([&setup](const CustomQuickSetup& entry) { return entry.id == setup.id; });
    m_store.setCustomQuickSetups(setups);
    m_store.saveCustomQuickSetups();
}

void WizardTabConfigurationSheet::applySocialPreset()
{
    appendTabs(tabSetAddresses(TabSet::social));
}

void WizardTabConfigurationSheet::applyWorkspacePreset()
{
    appendTabs(tabSetAddresses(TabSet::workspace));
}

void WizardTabConfigurationSheet::applyMicrosoft365Preset()
{
    appendTabs(tabSetAddresses(TabSet::microsoft365));
}

void WizardTabConfigurationSheet::appendTabs(const QStringList& addresses)
{
    // New tabs go after the existing ones, and nothing is checked for duplicates: applying a set
    // of three twice adds six tabs. The store is given the whole list in one call, not one call
    // per address.
    TabItemList tabs = m_store.tabs();
    for (const QString& address : addresses)
        tabs.append(std::make_shared<TabItem>(address));
    m_store.setTabs(tabs);
}

void WizardTabConfigurationSheet::setShowingCreateSetup(bool showing)
{
    // Stored before the sync, so the getter already gives the new value while the sheet opens or
    // closes. The sheet's own callback comes in through here as well.
    m_showingCreateSetup = showing;
    m_createSheet->sync(showing);
}

void WizardTabConfigurationSheet::setShowingSaveSetup(bool showing)
{
    m_showingSaveSetup = showing;
    m_saveSheet->sync(showing);
}

void WizardTabConfigurationSheet::setSetupToEdit(const std::optional<CustomQuickSetup>& setup)
{
    // A new setup while one is being edited opens a new sheet for it.
    if (setup && m_setupToEdit && m_setupToEdit->id != setup->id)
        m_editSheet->sync(false);
    // This has to come after the old sheet is told to close, because that sheet's callback clears
    // m_setupToEdit, and before the sync below, because the builder reads the setup from it.
    m_setupToEdit = setup;
    m_editSheet->sync(setup.has_value());
}

QList<WizardQuickSetupOption*> WizardTabConfigurationSheet::quickSetupOptions() const
{
    QList<WizardQuickSetupOption*> options;
    for (int i = 0; i < m_quickOptions->count(); ++i) {
        // Built-in options are direct items of the layout; saved ones and the save option are
        // found inside their containers. isHidden() is true only for a widget hidden itself, so
        // the result is right even while the whole sheet is not on screen. Dividers also reach the
        // second branch but contain no options.
        QWidget* item = m_quickOptions->itemAt(i)->widget();
        if (auto* option = qobject_cast<WizardQuickSetupOption*>(item))
            options << option;
        else if (item && !item->isHidden())
            options << item->findChildren<WizardQuickSetupOption*>();
    }
    return options;
}

QList<CustomSetupRowInline*> WizardTabConfigurationSheet::setupRows() const
{
    return m_setupRows->findChildren<CustomSetupRowInline*>(Qt::FindDirectChildrenOnly);
}

void WizardTabConfigurationSheet::tabsChanged()
{
    const TabItemList tabs = m_store.tabs();
    m_tabCount->setText(tr("Tabs (%1)").arg(tabs.size()));
    // A single tab has nowhere to be dragged to, so the hint needs at least two.
    m_dragHint->setVisible(tabs.size() >= 2);
    m_tabRows->setTabs(tabs);
    m_tabRows->setVisible(!tabs.isEmpty());
    m_emptyBox->setVisible(tabs.isEmpty());

    // Whether the tabs can be saved depends on their addresses too.
    for (const QMetaObject::Connection& connection : std::as_const(m_tabConnections))
        disconnect(connection);
    // All the connections are made afresh for each list. Without dropping the old ones, a tab that
    // stays would be connected once more with every change, and a removed tab that is still held
    // elsewhere would go on triggering the refresh.
    m_tabConnections.clear();
    for (const TabItemPtr& tab : tabs)
        m_tabConnections << connect(tab.get(), &TabItem::urlChanged, this,
                                    &WizardTabConfigurationSheet::refreshSaveOption);
    refreshSaveOption();
}

void WizardTabConfigurationSheet::refreshSaveOption()
{
    // Runs for a changed list and also for each edited address, since typing in a row changes the
    // tab without changing the list.
    m_saveOption->setVisible(m_store.hasSavableTabs());
}

void WizardTabConfigurationSheet::setupsChanged()
{
    const CustomQuickSetupList setups = m_store.customQuickSetups();
    // A widget created under a parent that is already on screen starts out hidden, so each one is
    // shown explicitly.
    const auto add = [](QWidget* container, QWidget* child) {
        container->layout()->addWidget(child);
        child->show();
    };

    retireChildren(m_savedOptions);
    // The container holds a divider too, so it is hidden when there are no setups;
    // quickSetupOptions() skips it then.
    m_savedOptions->setVisible(!setups.isEmpty());
    if (!setups.isEmpty()) {
        add(m_savedOptions, new WizardDivider(m_savedOptions));
        // The count is capped at the list's size because first() must not be asked for more than
        // there is: five setups give three options, two give two. Each action captures its setup
        // by value, as the local list is gone by the time of a click.
        for (const CustomQuickSetup& setup :
             setups.first(std::min<qsizetype>(OfferedSetupCount, setups.size())))
            add(m_savedOptions, new WizardQuickSetupOption(
                                    setup.name, setup.description,
                                    [this, setup] { m_store.applyQuickSetup(setup); }, m_savedOptions));
    }

    // An action of one of these rows may be what led here, as deleting a setup does. Its captured
    // setup lives in the row, so the row must outlast the call, which the deferred deletion
    // ensures.
    retireChildren(m_setupRows);
    m_noSetupsHint->setVisible(setups.isEmpty());
    m_setupRows->setVisible(!setups.isEmpty());
    for (const CustomQuickSetup& setup : setups)
        add(m_setupRows, new CustomSetupRowInline(
                             setup, [this, setup] { m_store.applyQuickSetup(setup); },
                             [this, setup] { setSetupToEdit(setup); }, [this, setup] { deleteSetup(setup); },
                             m_setupRows));
}

EmptyTabsBox::EmptyTabsBox(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"emptyTabsBox"_s);
    setFixedHeight(Height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    stack->setAlignment(Qt::AlignCenter);
    auto* symbol = new SymbolLabel(u"plus.circle.dashed"_s, 48, Tokens::Colors::secondaryText(), this);
    symbol->setAlignment(Qt::AlignCenter);
    stack->addWidget(symbol, 0, Qt::AlignHCenter);
    // The texts are looked up through the sheet's tr(), so they belong to its translation context
    // and not to one for this class.
    auto* title =
        new TokenLabel(WizardTabConfigurationSheet::tr("No tabs configured"),
                       Tokens::Fonts::headlineMediumFont().font(), Tokens::Colors::secondaryText(), this);
    stack->addWidget(title, 0, Qt::AlignHCenter);
    auto* hint = new TokenLabel(WizardTabConfigurationSheet::tr("Add your first tab to get started"),
                                Tokens::Fonts::bodyFont().font(), Tokens::Colors::secondaryText(), this);
    stack->addWidget(hint, 0, Qt::AlignHCenter);
}

void EmptyTabsBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is 2 wide and centred on the path, so it reaches 1 to either side. Moving the
    // outline in by 1 keeps the border inside the widget: at height 120 the path runs from 1 to
    // 119 and the stroke from 0 to 120.
    const QPainterPath outline = KitPainting::roundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12);
    painter.fillPath(outline, Tokens::Colors::cardBackground().resolve(palette()));
    // Colours are resolved against the palette at each paint, so a changed palette shows at the
    // next repaint. Flat caps keep the dashes at their set length; square or round ones would
    // reach into the gaps.
    QPen dashed(Tokens::Colors::secondaryText().withOpacity(0.3).resolve(palette()), 2, Qt::CustomDashLine,
                Qt::FlatCap, Qt::MiterJoin);
    dashed.setDashPattern({4, 4}); // 8 points on, 8 off, in pen widths
    painter.setPen(dashed);
    painter.drawPath(outline);
}
