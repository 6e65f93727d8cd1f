#include "BinaryPlistBounds.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace BinaryPlistBounds {

namespace {

constexpr std::string_view Magic = "bplist00";
constexpr std::size_t TrailerSize = 32;

enum : std::uint8_t
{
    DataType = 0x4,
    AsciiStringType = 0x5,
    Utf16StringType = 0x6,
    Utf8StringType = 0x7,
    ArrayType = 0xA,
    OrderedSetType = 0xB,
    SetType = 0xC,
    DictionaryType = 0xD,
    IntegerType = 0x1,
    // A count too large for the marker's low four bits follows as an integer object.
    CountFollows = 0xF,
};

enum class State : std::uint8_t
{
    Unseen,
    Open, // on the walk's path: meeting it again means it contains itself
    Done
};

std::uint64_t bigEndian(const unsigned char* bytes, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

/// What one object stands for once every reference inside it is expanded.
struct Size
{
    std::uint64_t nodes = 0;
    std::uint64_t bytes = 0; // of text and data
};

class Walk
{
public:
    Walk(std::string_view bytes, Root root, const PlistLimits::Tree& limits)
        : m_bytes(reinterpret_cast<const unsigned char*>(bytes.data())), m_size(bytes.size()),
          m_rootKind(root), m_limits(limits)
    {}

    bool run()
    {
        if (!readTrailer())
            return false;
        // A reader that takes only a dictionary refuses anything else before the walk: a
        // long list it would throw away costs nothing then.
        if (m_rootKind == Root::Dictionary && !rootIsDictionary())
            return false;
        m_state.assign(m_objectCount, State::Unseen);
        m_sizes.assign(m_objectCount, Size{});
        m_depth.assign(m_objectCount, 0);

        Size rootSize;
        std::size_t rootDepth = 0;
        if (!enter(m_root, rootSize, rootDepth))
            return false;
        while (!m_path.empty()) {
            Frame& frame = m_path.back();
            if (frame.next == frame.references) {
                const Frame done = frame;
                m_path.pop_back();
                const std::size_t depth = done.deepestChild + 1;
                if (depth > m_limits.depth)
                    return false;
                m_state[done.object] = State::Done;
                m_sizes[done.object] = done.size;
                m_depth[done.object] = std::uint16_t(depth);
                if (!m_path.empty() && !add(m_path.back(), done.size, depth))
                    return false;
                continue;
            }
            const std::uint64_t child =
                bigEndian(m_bytes + frame.firstReference + frame.next * m_referenceSize, m_referenceSize);
            ++frame.next;
            Size size;
            std::size_t depth = 0;
            // enter() may push a frame and move the path: re-find the parent afterwards.
            const std::size_t parent = m_path.size() - 1;
            if (!enter(child, size, depth))
                return false;
            if (size.nodes && !add(m_path[parent], size, depth))
                return false;
        }
        return true;
    }

private:
    struct Frame
    {
        std::uint64_t object = 0;
        std::uint64_t firstReference = 0; // byte offset
        std::uint64_t references = 0;
        std::uint64_t next = 0;
        Size size{1, 0}; // itself
        std::size_t deepestChild = 0;
    };

    bool readTrailer()
    {
        if (m_size < Magic.size() + TrailerSize || std::memcmp(m_bytes, Magic.data(), Magic.size()) != 0)
            return false;
        const unsigned char* trailer = m_bytes + m_size - TrailerSize;
        m_offsetSize = trailer[6];
        m_referenceSize = trailer[7];
        m_objectCount = bigEndian(trailer + 8, 8);
        m_root = bigEndian(trailer + 16, 8);
        m_tableOffset = bigEndian(trailer + 24, 8);
        const std::uint64_t tableEnd = m_size - TrailerSize;
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_referenceSize < 1 || m_referenceSize > 8)
            return false;
        // Every object is at least one node, so a table longer than the cap is over it.
        if (m_objectCount == 0 || m_objectCount > m_limits.nodes || m_root >= m_objectCount)
            return false;
        return m_tableOffset >= Magic.size() && m_tableOffset <= tableEnd &&
               m_objectCount <= (tableEnd - m_tableOffset) / m_offsetSize;
    }

    // Where an object starts in the file; nothing for an offset outside the objects.
    bool offsetOf(std::uint64_t object, std::uint64_t& offset) const
    {
        offset = bigEndian(m_bytes + m_tableOffset + object * m_offsetSize, m_offsetSize);
        return offset >= Magic.size() && offset < m_tableOffset;
    }

    bool rootIsDictionary() const
    {
        std::uint64_t offset = 0;
        return offsetOf(m_root, offset) && (m_bytes[offset] >> 4) == DictionaryType;
    }

    // The count in an object's marker, or in the integer that follows it; position moves to
    // what the object holds.
    bool readCount(std::uint64_t offset, std::uint64_t& count, std::uint64_t& position) const
    {
        count = m_bytes[offset] & 0x0F;
        position = offset + 1;
        if (count != CountFollows)
            return true;
        if (position >= m_tableOffset)
            return false;
        const std::uint8_t countMarker = m_bytes[position];
        const std::size_t width = std::size_t(1) << (countMarker & 0x0F);
        if ((countMarker >> 4) != IntegerType || width > 8 || position + 1 + width > m_tableOffset)
            return false;
        count = bigEndian(m_bytes + position + 1, width);
        position += 1 + width;
        return true;
    }

    // The bytes of text or data a leaf holds, as stored; false when they run past the objects.
    bool leafBytes(std::uint64_t offset, std::uint8_t type, std::uint64_t& bytes) const
    {
        bytes = 0;
        if (type != DataType && type != AsciiStringType && type != Utf16StringType && type != Utf8StringType)
            return true;
        std::uint64_t count = 0;
        std::uint64_t position = 0;
        if (!readCount(offset, count, position))
            return false;
        const std::uint64_t room = m_tableOffset - position;
        if (type == Utf16StringType) {
            if (count > room / 2)
                return false;
            bytes = count * 2;
        } else {
            if (count > room)
                return false;
            bytes = count;
        }
        return true;
    }

    // Starts the visit of an object: a leaf or an object seen before reports its size at
    // once; a container goes on the path and reports nothing until its children are done.
    bool enter(std::uint64_t object, Size& size, std::size_t& depth)
    {
        if (object >= m_objectCount)
            return false;
        switch (m_state[object]) {
        case State::Open:
            return false;
        case State::Done:
            size = m_sizes[object];
            depth = m_depth[object];
            return true;
        case State::Unseen:
            break;
        }
        std::uint64_t offset = 0;
        if (!offsetOf(object, offset))
            return false;
        const std::uint8_t type = m_bytes[offset] >> 4;
        if (type != ArrayType && type != OrderedSetType && type != SetType && type != DictionaryType) {
            Size leaf{1, 0};
            if (!leafBytes(offset, type, leaf.bytes) || leaf.bytes > m_limits.bytes)
                return false;
            m_state[object] = State::Done;
            m_sizes[object] = leaf;
            size = leaf;
            depth = 0;
            return true;
        }
        std::uint64_t count = 0;
        std::uint64_t position = 0;
        if (!readCount(offset, count, position))
            return false;
        // A dictionary names its keys, then its values.
        const std::uint64_t room = (m_tableOffset - position) / m_referenceSize;
        const std::uint64_t references = type == DictionaryType ? count * 2 : count;
        if (count > room || references > room)
            return false;
        if (m_path.size() >= m_limits.depth)
            return false;
        m_state[object] = State::Open;
        Frame frame;
        frame.object = object;
        frame.firstReference = position;
        frame.references = references;
        m_path.push_back(frame);
        size = {}; // reported when the container is done
        return true;
    }

    // Both sums stay far below overflow: each part is within its cap when it is added.
    bool add(Frame& parent, const Size& size, std::size_t depth) const
    {
        parent.size.nodes += size.nodes;
        parent.size.bytes += size.bytes;
        if (depth > parent.deepestChild)
            parent.deepestChild = depth;
        return parent.size.nodes <= m_limits.nodes && parent.size.bytes <= m_limits.bytes;
    }

    const unsigned char* m_bytes;
    std::size_t m_size;
    std::size_t m_offsetSize = 0;
    std::size_t m_referenceSize = 0;
    std::uint64_t m_objectCount = 0;
    std::uint64_t m_root = 0;
    std::uint64_t m_tableOffset = 0;
    Root m_rootKind;
    PlistLimits::Tree m_limits;
    std::vector<State> m_state;
    std::vector<Size> m_sizes;
    std::vector<std::uint16_t> m_depth;
    std::vector<Frame> m_path;
};

} // namespace

bool withinLimits(std::string_view bytes, Root root, const PlistLimits::Tree& limits)
{
    return Walk(bytes, root, limits).run();
}

} // namespace BinaryPlistBounds
