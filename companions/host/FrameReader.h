#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

/// The native-messaging wire format: a 4-byte length in the machine's byte order, then that
/// many bytes of body. Splits the host's standard input into frames, keeping bytes across
/// reads, so a frame that arrives in pieces is completed and a read that holds several
/// frames yields them all; and builds the frames the host writes.
class FrameReader final
{
public:
    /// Longer frames, and lengths with the top bit set, mean the stream has lost its framing.
    static constexpr std::uint32_t MaxFrameLength = 64u * 1024 * 1024;

    enum class Status
    {
        Frame,    ///< a whole frame is ready
        NeedMore, ///< wait for more input
        Corrupt,  ///< the length is impossible; nothing after it can be trusted
    };

    /// One frame around body; the length is the low 32 bits of its size.
    static QByteArray encode(QByteArrayView body);

    /// Adds bytes read from the input.
    void append(QByteArrayView bytes);

    /// Takes the next frame. On Frame, body views the frame's bytes until the next call of
    /// append or next. On Frame and Corrupt, length is the frame's length field.
    Status next(QByteArrayView* body, std::uint32_t* length);

    /// Bytes held that do not yet make a whole frame.
    qsizetype pendingBytes() const { return m_buffer.size() - m_offset; }

private:
    QByteArray m_buffer;
    qsizetype m_offset = 0;
};
