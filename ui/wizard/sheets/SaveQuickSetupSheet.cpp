/*
 * Shows the store's current tab addresses beside editable name and description fields, and on Save
 * passes the two texts to the store and dismisses the sheet. The tab list stays live: a change to
 * the set of tabs leads through observeTabs to a rebuild, and a changed address triggers the
 * rebuild directly. The proposed name and description are filled in once and do not follow later
 * tab changes. The store is held by reference and must outlive the sheet.
 */
#include "SaveQuickSetupSheet.h"

#include "ui/kit/SystemStyleButton.h"

#include "ui/kit/CardView.h"
#include "ui/kit/DesignTokens.h"
#include "ui/wizard/store/AppCreationWizardStore.h"
#include "ui/wizard/views/WizardLabels.h"

#include "platform/gui/SystemFont.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A fixed column for the numbers, so that the addresses start at the same x in each row.
constexpr int NumberWidth = 20;

} // namespace

SaveQuickSetupSheet::SaveQuickSetupSheet(AppCreationWizardStore& store, DismissAction dismiss,
                                         QWidget* parent)
    : QuickSetupSheet(tr("Save Quick Setup"), std::move(dismiss), parent), m_store(store)
{
    setObjectName(u"SaveQuickSetupSheet"_s);
    connect(saveButton(), &QAbstractButton::clicked, this, &SaveQuickSetupSheet::save);

    SetupCard tabsCard;
    tabsCard.card->setObjectName(u"currentTabsCard"_s);
    tabsCard.body->addWidget(new TokenLabel(tr("Current Tabs"), Tokens::Fonts::headlineMediumFont().font(),
                                            Tokens::Colors::primaryText()));
    m_tabRows = new QWidget;
    m_tabRows->setObjectName(u"currentTabRows"_s);
    m_tabRowsLayout = new QVBoxLayout(m_tabRows);
    m_tabRowsLayout->setContentsMargins(0, 0, 0, 0);
    m_tabRowsLayout->setSpacing(8);
    tabsCard.body->addWidget(m_tabRows);
    addCard(tabsCard.card);

    // The proposals are made once, from the tabs as they are now.
    addDetailsCard(store.suggestedQuickSetupName(), store.quickSetupDescription());
    // Must come after addDetailsCard, as nameField() is null before it.
    const auto updateSave = [this] {
        saveButton()->setEnabled(!name().isEmpty());
    };
    connect(nameField(), &QLineEdit::textChanged, this, updateSave);
    // The proposed name was set before the connection existed, so no textChanged arrives for it;
    // this call sets the button's first state.
    updateSave();

    connect(&store, &AppCreationWizardStore::tabsChanged, this, &SaveQuickSetupSheet::observeTabs);
    // Fills the list for the tabs already present, which have no tabsChanged to announce them.
    observeTabs();
}

// Drops the old per-tab connections before making new ones. Without that, a tab that stays in the
// list would gain one more connection per tabsChanged and rebuild the rows several times for one
// edit, and a removed tab that is still alive would keep triggering rebuilds.
void SaveQuickSetupSheet::observeTabs()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_tabConnections))
        disconnect(connection);
    m_tabConnections.clear();
    for (const TabItemPtr& tab : m_store.tabs())
        m_tabConnections << connect(tab.get(), &TabItem::urlChanged, this,
                                    &SaveQuickSetupSheet::rebuildCurrentTabs);
    rebuildCurrentTabs();
}

void SaveQuickSetupSheet::rebuildCurrentTabs()
{
    // Old rows are deleted at once, not with deleteLater, so currentTabRows never finds stale rows
    // next to the new ones. Deleting a widget also takes it out of the layout.
    qDeleteAll(m_tabRows->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    const TabItemList tabs = m_store.tabs();
    for (int i = 0; i < tabs.size(); ++i) {
        // Tabs without an address show nothing but keep their numbers.
        if (tabs.at(i)->url().trimmed().isEmpty())
            continue;
        auto* row = new QWidget(m_tabRows);
        row->setObjectName(u"currentTabRow"_s);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        // The number is the tab's place in the full list: with addresses "a.com", blank and
        // "b.com", the rows read "1." and "3.".
        auto* number = new TokenLabel(tr("%1.").arg(i + 1), SystemFont::font(12, QFont::Medium),
                                      Tokens::Colors::secondaryText(), row);
        number->setObjectName(u"number"_s);
        number->setFixedWidth(NumberWidth);
        auto* address = new TokenLabel(AppCreationWizardStore::stripURLScheme(tabs.at(i)->url()),
                                       SystemFont::font(12), Tokens::Colors::secondaryText(), row);
        address->setObjectName(u"address"_s);
        address->setElideMode(Qt::ElideMiddle);
        // Ignored makes the layout disregard the label's width hint, so a long address is elided
        // in the middle instead of widening the card.
        address->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        rowLayout->addWidget(number);
        rowLayout->addWidget(address, 1);
        m_tabRowsLayout->addWidget(row);
        // A child created under an already visible parent starts hidden; this shows the row right
        // away when the list is rebuilt while the sheet is open.
        row->show();
    }
}

// Reads the labels back by object name, so the names set in rebuildCurrentTabs must match. The
// number label already ends in a dot: "3." and "b.com" give "3. b.com".
QStringList SaveQuickSetupSheet::currentTabRows() const
{
    QStringList rows;
    for (QWidget* row : m_tabRows->findChildren<QWidget*>(u"currentTabRow"_s, Qt::FindDirectChildrenOnly))
        rows << row->findChild<QLabel*>(u"number"_s)->text() + QLatin1Char(' ') +
                    row->findChild<QLabel*>(u"address"_s)->text();
    return rows;
}

// The texts are read and stored before dismiss(), and nothing of the sheet is touched after it, so
// the callback is free to destroy the sheet. A name typed as " Work " is stored as "Work".
void SaveQuickSetupSheet::save()
{
    m_store.saveTabsAsQuickSetup(name().trimmed(), description().trimmed());
    dismiss();
}
