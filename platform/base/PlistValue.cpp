#include "PlistValue.h"

#include "PlistXmlReader.h"
#include "PlistXmlWriter.h"

#include <iterator>

namespace {

using Token = PlistXmlReader::Token;

// Builds trees from the reader's tokens.
class Builder final
{
public:
    explicit Builder(PlistXmlReader& reader) : m_reader(reader) {}

    bool failed() const { return m_failed; }

    // The value that starts with token, made in place where the caller keeps it; failed()
    // tells whether the document broke off.
    PlistValue build(Token token)
    {
        switch (token) {
        case Token::Boolean:
            return PlistValue(m_reader.boolean());
        case Token::Integer:
            return PlistValue(m_reader.integer());
        case Token::Real:
            return PlistValue(m_reader.real());
        case Token::String:
            return PlistValue(m_reader.text());
        case Token::Data:
            return PlistValue(PlistData{std::string(m_reader.text())});
        case Token::Date:
            return PlistValue(PlistDate{m_reader.dateMsecs()});
        case Token::Array:
            return buildArray();
        case Token::Dictionary:
            return buildDictionary();
        default:
            m_failed = true;
            return PlistValue(false);
        }
    }

private:
    PlistValue buildArray()
    {
        const std::size_t first = m_items.size();
        for (Token item = m_reader.next(); item != Token::EndArray; item = m_reader.next()) {
            m_items.push_back(build(item));
            if (m_failed)
                return PlistValue(false);
        }
        const auto from = m_items.begin() + std::ptrdiff_t(first);
        PlistValue::Array array(std::make_move_iterator(from), std::make_move_iterator(m_items.end()));
        m_items.erase(from, m_items.end());
        return PlistValue(std::move(array));
    }

    PlistValue buildDictionary()
    {
        const std::size_t first = m_entries.size();
        for (Token item = m_reader.next(); item != Token::EndDictionary; item = m_reader.next()) {
            if (item != Token::Key) {
                m_failed = true;
                return PlistValue(false);
            }
            std::string key(m_reader.text());
            const Token token = m_reader.next();
            if (token == Token::String) {
                // Most values: made in place, without a move through a temporary.
                m_entries.emplace_back(std::move(key), m_reader.text());
                continue;
            }
            PlistValue value = build(token);
            if (m_failed)
                return PlistValue(false);
            m_entries.emplace_back(std::move(key), std::move(value));
        }
        const auto from = m_entries.begin() + std::ptrdiff_t(first);
        std::vector<PlistValue::Dictionary::Entry> entries(std::make_move_iterator(from),
                                                           std::make_move_iterator(m_entries.end()));
        m_entries.erase(from, m_entries.end());
        return PlistValue(PlistValue::Dictionary::fromEntries(std::move(entries)));
    }

    PlistXmlReader& m_reader;
    bool m_failed = false;
    // The items of the containers being read, shared by every depth: each container gets
    // its vector once, at its full size, instead of growing one item at a time.
    std::vector<PlistValue> m_items;
    std::vector<PlistValue::Dictionary::Entry> m_entries;
};

// What the written text takes: exact for structure and for text that needs no escapes (our
// files' text), at most a few bytes over for numbers and dates. Text is counted, not scanned
// for escapes: that would cost as much as writing it, and a text with escapes only makes
// the buffer grow once. So the buffer is allocated once, and a rewrite that reuses the read
// buffer (PlistFile) allocates nothing for its output when the file has not grown.
std::size_t writtenSize(const PlistValue& value, std::size_t depth)
{
    switch (value.kind()) {
    case PlistValue::Kind::Boolean:
        return depth + (*value.boolean() ? 8 : 9);
    case PlistValue::Kind::Integer:
        return depth + 9 + 20 + 11;
    case PlistValue::Kind::Real:
        return depth + 6 + 32 + 8;
    case PlistValue::Kind::Date:
        return depth + 6 + 20 + 8;
    case PlistValue::Kind::String:
        return depth + 8 + value.string()->size() + 10;
    case PlistValue::Kind::Data: {
        const std::size_t encoded = (value.data()->bytes.size() + 2) / 3 * 4;
        const std::size_t lines = (encoded + 67) / 68;
        return depth + 7 + encoded + lines * (depth + 1) + depth + 8;
    }
    case PlistValue::Kind::Array: {
        const PlistValue::Array& array = *value.array();
        if (array.empty())
            return depth + 9;
        std::size_t size = depth + 8 + depth + 9;
        for (const PlistValue& item : array)
            size += writtenSize(item, depth + 1);
        return size;
    }
    case PlistValue::Kind::Dictionary: {
        const PlistValue::Dictionary& dictionary = *value.dictionary();
        if (dictionary.empty())
            return depth + 8;
        std::size_t size = depth + 7 + depth + 8;
        for (const auto& [key, item] : dictionary)
            size += depth + 1 + 5 + key.size() + 7 + writtenSize(item, depth + 1);
        return size;
    }
    }
    return 0;
}

void write(PlistXmlWriter& writer, const PlistValue& value, int depth)
{
    switch (value.kind()) {
    case PlistValue::Kind::Boolean:
        writer.boolean(*value.boolean(), depth);
        return;
    case PlistValue::Kind::Integer:
        writer.integer(*value.integer(), depth);
        return;
    case PlistValue::Kind::Real:
        writer.real(*value.real(), depth);
        return;
    case PlistValue::Kind::String:
        writer.string(std::string_view(*value.string()), depth);
        return;
    case PlistValue::Kind::Data:
        writer.data(value.data()->bytes, depth);
        return;
    case PlistValue::Kind::Date:
        writer.date(value.date()->msecsSinceEpoch, depth);
        return;
    case PlistValue::Kind::Array: {
        const PlistValue::Array& array = *value.array();
        if (array.empty()) {
            writer.emptyArray(depth);
            return;
        }
        writer.openArray(depth);
        for (const PlistValue& item : array)
            write(writer, item, depth + 1);
        writer.closeArray(depth);
        return;
    }
    case PlistValue::Kind::Dictionary: {
        const PlistValue::Dictionary& dictionary = *value.dictionary();
        if (dictionary.empty()) {
            writer.emptyDictionary(depth);
            return;
        }
        writer.openDictionary(depth);
        for (const auto& [key, item] : dictionary) {
            writer.key(std::string_view(key), depth + 1);
            write(writer, item, depth + 1);
        }
        writer.closeDictionary(depth);
        return;
    }
    }
}

} // namespace

std::optional<PlistValue> PlistValue::fromXml(std::string_view bytes)
{
    PlistXmlReader reader(bytes);
    Builder builder(reader);
    std::optional<PlistValue> root(builder.build(reader.next()));
    if (builder.failed() || reader.next() != Token::End)
        return std::nullopt;
    return root;
}

std::string PlistValue::toXml() const
{
    std::string out;
    appendXml(out);
    return out;
}

void PlistValue::appendXml(std::string& out) const
{
    out.reserve(out.size() + PlistXmlWriter::HeaderSize + writtenSize(*this, 0) + PlistXmlWriter::FooterSize);
    PlistXmlWriter writer(out);
    writer.header();
    write(writer, *this, 0);
    writer.footer();
}
