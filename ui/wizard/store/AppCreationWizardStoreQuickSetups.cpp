/*
 * Keeps the user's quick setups, named lists of addresses, in the user defaults and turns them
 * into tabs and back. Each change copies the list, edits the copy, hands it to
 * setCustomQuickSetups() and then saves; that order matters because saveCustomQuickSetups() writes
 * what customQuickSetups() returns. A stored value that cannot be decoded is remembered at loading
 * and moved aside by the next save. The suggested name and description are worked out from the
 * tabs that have an address.
 */
#include "AppCreationWizardStore.h"

#include "ui/wizard/store/TextCase.h"

#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/WebAddress.h"

#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

const QString AppCreationWizardStore::CustomQuickSetupsKey = u"CustomQuickSetups"_s;
const QString AppCreationWizardStore::UnreadableQuickSetupsKey = u"CustomQuickSetupsUnreadable"_s;

namespace {

// A setup that was never applied counts by its creation time, so a new one is not sorted behind
// every used one.
QDateTime recency(const CustomQuickSetup& setup)
{
    return setup.lastUsed.value_or(setup.createdAt);
}

} // namespace

void AppCreationWizardStore::loadCustomQuickSetups()
{
    const QVariant stored = UserDefaults::standard().object(CustomQuickSetupsKey);
    if (!stored.isValid())
        return;
    std::optional<CustomQuickSetupList> setups;
    // A value of another type leaves the list unset and is treated like bytes that fail to decode.
    if (stored.metaType().id() == QMetaType::QByteArray)
        setups = CustomQuickSetup::decodeList(stored.toByteArray());
    if (!setups) {
        // Whatever is stored may still be the user's setups (a newer format, a damaged
        // file): the first save keeps it under a key of its own rather than lose it.
        m_unreadableQuickSetups = stored;
        Log::print(u"⚠️ Saved quick setups could not be read; they will be kept under \""_s +
                   UnreadableQuickSetupsKey + u"\" when quick setups are next saved"_s);
        return;
    }
    // Newest first; setups with equal times keep their stored order.
    std::stable_sort(
        setups->begin(), setups->end(),
        [](const CustomQuickSetup& a, const CustomQuickSetup& b) { return recency(a) > recency(b); });
    setCustomQuickSetups(*setups);
}

// Writes the whole list over the stored one, so an unreadable value has to be moved aside before
// the last line replaces it.
void AppCreationWizardStore::saveCustomQuickSetups()
{
    UserDefaults& defaults = UserDefaults::standard();
    if (m_unreadableQuickSetups.isValid()) {
        // Once: another wizard may have moved the same value aside and saved since.
        if (defaults.object(CustomQuickSetupsKey) == m_unreadableQuickSetups) {
            QVariantList kept = defaults.array(UnreadableQuickSetupsKey);
            kept.append(m_unreadableQuickSetups);
            defaults.setObject(UnreadableQuickSetupsKey, kept);
            Log::print(u"⚠️ Saved quick setups that could not be read were moved to \""_s +
                       UnreadableQuickSetupsKey + u"\""_s);
        }
        // Cleared in both cases, so later saves by this store go straight to writing the list.
        m_unreadableQuickSetups = QVariant();
    }
    defaults.setObject(CustomQuickSetupsKey, CustomQuickSetup::encodeList(customQuickSetups()));
}

// Supplies the creation time of new setups and the last-used time of applied ones.
void AppCreationWizardStore::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

// The id is what later updates go by, so two setups may share a name. The last-used time is not
// set here.
void AppCreationWizardStore::addCustomQuickSetup(const QString& name, const QString& description,
                                                 const QStringList& urls)
{
    CustomQuickSetup setup;
    setup.id = QUuid::createUuid();
    setup.name = name;
    setup.description = description;
    setup.urls = urls;
    setup.createdAt = m_clock();
    CustomQuickSetupList setups = customQuickSetups();
    setups.append(setup);
    setCustomQuickSetups(setups);
    saveCustomQuickSetups();
}

// An unknown id changes and saves nothing. For a known one the id and both times stay as they
// were, so an edit does not move the setup in the order by recency.
void AppCreationWizardStore::updateCustomQuickSetup(const QUuid& id, const QString& name,
                                                    const QString& description, const QStringList& urls)
{
    CustomQuickSetupList setups = customQuickSetups();
    const auto found = std::find_if(setups.begin(), setups.end(),
                                    [&id](const CustomQuickSetup& setup) { return setup.id == id; });
    if (found == setups.end())
        return;
    found->name = name;
    found->description = description;
    found->urls = urls;
    setCustomQuickSetups(setups);
    saveCustomQuickSetups();
}

// Adds the setup's addresses behind the present tabs rather than replacing them, then turns tabbed
// mode on.
void AppCreationWizardStore::applyQuickSetup(const CustomQuickSetup& setup)
{
    TabItemList list = tabs();
    for (const QString& url : setup.urls)
        list.append(std::make_shared<TabItem>(url));
    setTabs(list);

    CustomQuickSetupList setups = customQuickSetups();
    const auto found = std::find_if(setups.begin(), setups.end(),
                                    [&setup](const CustomQuickSetup& entry) { return entry.id == setup.id; });
    // A setup that is not in the saved list still gives its tabs; there is just no entry whose
    // last-used time could be noted.
    if (found != setups.end()) {
        found->lastUsed = m_clock();
        setCustomQuickSetups(setups);
        saveCustomQuickSetups();
    }
    setIsTabbedApp(true);
}

// Without a tab that has an address nothing is saved, the same condition that hasSavableTabs()
// reports.
void AppCreationWizardStore::saveTabsAsQuickSetup(const QString& name, const QString& description)
{
    const QStringList urls = nonEmptyTabAddresses();
    if (!urls.isEmpty())
        addCustomQuickSetup(name, description, urls);
}

// Keeps the order of the tabs and repeated addresses; an address of blanks alone counts as empty.
QStringList AppCreationWizardStore::nonEmptyTabAddresses() const
{
    QStringList urls;
    for (const TabItemPtr& tab : tabs()) {
        const QString url = tab->url().trimmed();
        if (!url.isEmpty())
            urls.append(url);
    }
    return urls;
}

// Up to three hosts are named and joined with " + "; four or more give a general name. An address
// without a host is left out here, though quickSetupDescription() still counts it.
QString AppCreationWizardStore::suggestedQuickSetupName() const
{
    QStringList hosts;
    for (const QString& address : nonEmptyTabAddresses()) {
        const QUrl url = WebAddress::fromTyped(address);
        if (url.isValid() && !url.host().isEmpty())
            hosts.append(url.host().remove(u"www."_s));
    }
    // Addresses without a host name nothing to go by: the name a setup has without tabs.
    if (hosts.isEmpty())
        return tr("My Setup");
    if (hosts.size() == 1)
        return TextCase::capitalized(hosts.first()) + u" Setup"_s;
    if (hosts.size() > 3)
        return u"Multi-Site Setup"_s;
    QStringList names;
    for (const QString& host : std::as_const(hosts))
        names.append(TextCase::capitalized(host));
    return names.join(u" + "_s) + u" Setup"_s;
}

// Three addresses give "3 sites configuration", four give "Multi-site configuration with 4 tabs".
QString AppCreationWizardStore::quickSetupDescription() const
{
    const qsizetype count = nonEmptyTabAddresses().size();
    if (count == 0)
        return tr("Custom tab configuration");
    if (count == 1)
        return tr("Single site configuration");
    if (count <= 3)
        return QString::number(count) + u" sites configuration"_s;
    return u"Multi-site configuration with "_s + QString::number(count) + u" tabs"_s;
}

bool AppCreationWizardStore::hasSavableTabs() const
{
    return !nonEmptyTabAddresses().isEmpty();
}
