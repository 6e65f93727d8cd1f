/*
 * Normalises a template's texts once, at construction, so that equality and hashing can read the
 * stored fields directly and still agree on canonically equivalent texts.
 */
#include "AppTemplate.h"

#include "ui/suggestions/RecordHashing.h"

AppTemplate::AppTemplate(Fields fields) : m_fields(std::move(fields))
{
    m_fields.id = RecordHashing::canonical(m_fields.id);
    m_fields.name = RecordHashing::canonical(m_fields.name);
    m_fields.description = RecordHashing::canonical(m_fields.description);
    m_fields.iconName = RecordHashing::canonical(m_fields.iconName);
}

bool operator==(const AppTemplate& a, const AppTemplate& b)
{
    const AppTemplate::Fields& x = a.m_fields;
    const AppTemplate::Fields& y = b.m_fields;
    return x.id == y.id && x.name == y.name && x.description == y.description && x.iconName == y.iconName &&
           x.incognito == y.incognito && x.tabs == y.tabs;
}

size_t qHash(const AppTemplate& appTemplate, size_t seed)
{
    // Takes the same six fields that operator== compares, so equal templates hash alike. A field
    // that is hashed but not compared would break that.
    return RecordHashing::Combiner(seed)
        .add(appTemplate.id())
        .add(appTemplate.name())
        .add(appTemplate.description())
        .add(appTemplate.iconName())
        .add(appTemplate.incognito())
        .add(appTemplate.tabs())
        .value();
}
