#include "PlistValue.h"

#include "PlistXmlReader.h"
#include "PlistXmlWriter.h"

namespace {

using Token = PlistXmlReader::Token;

// Builds the value that starts with token; false when the document breaks off.
bool build(PlistXmlReader& reader, Token token, PlistValue& value)
{
    switch (token) {
    case Token::Boolean:
        value = PlistValue(reader.boolean());
        return true;
    case Token::Integer:
        value = PlistValue(reader.integer());
        return true;
    case Token::Real:
        value = PlistValue(reader.real());
        return true;
    case Token::String:
        value = PlistValue(reader.text());
        return true;
    case Token::Data:
        value = PlistValue(PlistData{std::string(reader.text())});
        return true;
    case Token::Date:
        value = PlistValue(PlistDate{reader.dateMsecs()});
        return true;
    case Token::Array: {
        PlistValue::Array array;
        for (Token item = reader.next(); item != Token::EndArray; item = reader.next()) {
            array.emplace_back();
            if (!build(reader, item, array.back()))
                return false;
        }
        value = PlistValue(std::move(array));
        return true;
    }
    case Token::Dictionary: {
        PlistValue::Dictionary dictionary;
        for (Token item = reader.next(); item != Token::EndDictionary; item = reader.next()) {
            if (item != Token::Key)
                return false;
            std::string key(reader.text());
            PlistValue child;
            if (!build(reader, reader.next(), child))
                return false;
            // Keys come in order from every writer of ours, so the hint makes each insertion
            // constant time; a repeated key keeps its last value.
            dictionary.insert_or_assign(dictionary.end(), std::move(key), std::move(child));
        }
        value = PlistValue(std::move(dictionary));
        return true;
    }
    default:
        return false;
    }
}

// What the written text will roughly take, so that the buffer is allocated once.
std::size_t estimatedSize(const PlistValue& value, int depth)
{
    switch (value.kind()) {
    case PlistValue::Kind::String:
        return std::size_t(depth) + 20 + value.string()->size() * 9 / 8;
    case PlistValue::Kind::Data:
        return std::size_t(depth) * (2 + value.data()->bytes.size() / 51) + 32 +
               value.data()->bytes.size() * 4 / 3;
    case PlistValue::Kind::Array: {
        std::size_t size = 2 * std::size_t(depth) + 20;
        for (const PlistValue& item : *value.array())
            size += estimatedSize(item, depth + 1);
        return size;
    }
    case PlistValue::Kind::Dictionary: {
        std::size_t size = 2 * std::size_t(depth) + 20;
        for (const auto& [key, item] : *value.dictionary())
            size += std::size_t(depth) + 13 + key.size() * 9 / 8 + estimatedSize(item, depth + 1);
        return size;
    }
    default:
        return std::size_t(depth) + 48;
    }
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
    PlistValue root;
    if (!build(reader, reader.next(), root) || reader.next() != Token::End)
        return std::nullopt;
    return root;
}

std::string PlistValue::toXml() const
{
    std::string out;
    out.reserve(256 + estimatedSize(*this, 0));
    PlistXmlWriter writer(out);
    writer.header();
    write(writer, *this, 0);
    writer.footer();
    return out;
}
