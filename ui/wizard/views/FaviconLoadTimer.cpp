#include "FaviconLoadTimer.h"

#include "ui/wizard/store/AppCreationWizardStore.h"

using namespace Qt::StringLiterals;

FaviconLoadTimer::FaviconLoadTimer(AppCreationWizardStore& store) : QObject(&store), m_store(store)
{
    setObjectName(u"faviconLoadTimer"_s);
}

FaviconLoadTimer& FaviconLoadTimer::of(AppCreationWizardStore& store)
{
    if (auto* existing =
            store.findChild<FaviconLoadTimer*>(u"faviconLoadTimer"_s, Qt::FindDirectChildrenOnly))
        return *existing;
    return *new FaviconLoadTimer(store);
}

void FaviconLoadTimer::schedule()
{
    // The timer is the store's child: it cannot fire once the store is gone.
    m_timer.start(Delay, [this] { m_store.fetchFavicon(); });
}
