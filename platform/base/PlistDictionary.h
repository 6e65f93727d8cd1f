#pragma once

#include "PlistText.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The dictionary of a property-list tree: its entries in one vector, sorted by
/// PlistText::KeyOrder (the order of the application's files), each key once. A file read
/// in order is taken as it comes, entry after entry, without a node per entry as a map
/// would allocate; the interface is the part of std::map's that the tree's users need.
template <typename Value> class PlistDictionaryOf final
{
public:
    using Entry = std::pair<std::string, Value>;
    using value_type = Entry;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    PlistDictionaryOf() = default;
    /// As std::map's: of equal keys the first counts.
    PlistDictionaryOf(std::initializer_list<Entry> entries) : m_entries(entries)
    {
        restoreOrder(Repeated::KeepFirst);
    }

    /// Entries as a file lists them: in any order, and of equal keys the last counts (a
    /// repeated key in a file keeps its last value). Entries already in order, as every
    /// file of ours has them, are taken as they are.
    static PlistDictionaryOf fromEntries(std::vector<Entry> entries)
    {
        PlistDictionaryOf dictionary;
        dictionary.m_entries = std::move(entries);
        dictionary.restoreOrder(Repeated::KeepLast);
        return dictionary;
    }

    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    const_iterator cbegin() const { return m_entries.cbegin(); }
    const_iterator cend() const { return m_entries.cend(); }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    iterator find(std::string_view key)
    {
        const iterator it = lowerBound(key);
        return it != end() && it->first == key ? it : end();
    }
    const_iterator find(std::string_view key) const
    {
        return const_cast<PlistDictionaryOf*>(this)->find(key);
    }
    bool contains(std::string_view key) const { return find(key) != end(); }

    /// Sets the key's value, adding the key where the order puts it.
    std::pair<iterator, bool> insert_or_assign(std::string key, Value value)
    {
        if (m_entries.empty() || PlistText::KeyOrder()(m_entries.back().first, key)) {
            m_entries.emplace_back(std::move(key), std::move(value));
            return {end() - 1, true};
        }
        const iterator it = lowerBound(key);
        if (it != end() && it->first == key) {
            it->second = std::move(value);
            return {it, false};
        }
        return {m_entries.emplace(it, std::move(key), std::move(value)), true};
    }

    /// Removes the key; the number of entries removed (0 or 1).
    std::size_t erase(std::string_view key)
    {
        const iterator it = find(key);
        if (it == end())
            return 0;
        m_entries.erase(it);
        return 1;
    }

    bool operator==(const PlistDictionaryOf&) const = default;

private:
    enum class Repeated
    {
        KeepFirst,
        KeepLast
    };

    iterator lowerBound(std::string_view key)
    {
        return std::lower_bound(
            m_entries.begin(), m_entries.end(), key,
            [](const Entry& entry, std::string_view k) { return PlistText::KeyOrder()(entry.first, k); });
    }

    // Sorting is paid only by entries out of order or repeated, which no file of ours has.
    void restoreOrder(Repeated repeated)
    {
        const PlistText::KeyOrder less;
        const auto notBefore = [&](const Entry& a, const Entry& b) {
            return !less(a.first, b.first);
        };
        if (std::adjacent_find(m_entries.begin(), m_entries.end(), notBefore) == m_entries.end())
            return;
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [&](const Entry& a, const Entry& b) { return less(a.first, b.first); });
        iterator kept = m_entries.begin();
        for (iterator run = m_entries.begin(); run != m_entries.end();) {
            iterator runEnd = run + 1;
            while (runEnd != m_entries.end() && runEnd->first == run->first)
                ++runEnd;
            const iterator chosen = repeated == Repeated::KeepFirst ? run : runEnd - 1;
            if (kept != chosen)
                *kept = std::move(*chosen);
            ++kept;
            run = runEnd;
        }
        m_entries.erase(kept, m_entries.end());
    }

    std::vector<Entry> m_entries;
};
