/*
 * Builds a tab from a fresh id and canonical texts, and hashes the same three fields that equality
 * compares.
 */
#include "TabConfiguration.h"

#include "ui/suggestions/RecordHashing.h"

TabConfiguration::TabConfiguration(const QString& name, const QString& url)
    : m_id(QUuid::createUuid()), m_name(RecordHashing::canonical(name)), m_url(RecordHashing::canonical(url))
{}

size_t qHash(const TabConfiguration& tab, size_t seed)
{
    return RecordHashing::Combiner(seed).add(tab.id()).add(tab.name()).add(tab.url()).value();
}
