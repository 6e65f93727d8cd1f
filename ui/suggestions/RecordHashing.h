#pragma once

#include <QHash>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// What the catalogue's records share: their texts are kept in one Unicode form, so that
/// canonically equivalent texts compare and hash alike, and their hashes combine fields in
/// field order.
namespace RecordHashing {

/// The text in canonical composed form (NFC).
inline QString canonical(const QString& text)
{
    // A null text stays null: some callers tell an absent text from an empty one.
    return text.isNull() ? text : text.normalized(QString::NormalizationForm_C);
}

inline std::optional<QString> canonical(const std::optional<QString>& text)
{
    return text ? std::optional<QString>(canonical(*text)) : std::nullopt;
}

inline QStringList canonical(QStringList texts)
{
    for (QString& text : texts)
        text = canonical(text);
    return texts;
}

/// Combines hashes in the order of the calls.
class Combiner final
{
public:
    explicit Combiner(size_t seed) : m_seed(seed) {}

    template <typename T> Combiner& add(const T& value)
    {
        m_seed = QtPrivate::QHashCombine()(m_seed, value);
        return *this;
    }
    /// A presence marker, then the text when there is one.
    Combiner& add(const std::optional<QString>& text)
    {
        add(text.has_value());
        if (text)
            add(*text);
        return *this;
    }
    /// The element count, then the elements in order.
    template <typename T> Combiner& add(const QList<T>& list)
    {
        add(list.size());
        for (const T& element : list)
            add(element);
        return *this;
    }

    size_t value() const { return m_seed; }

private:
    size_t m_seed;
};

} // namespace RecordHashing
