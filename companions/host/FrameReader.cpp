#include "FrameReader.h"

#include <cstring>

QByteArray FrameReader::encode(QByteArrayView body)
{
    const auto length = std::uint32_t(body.size());
    QByteArray frame(qsizetype(sizeof length) + body.size(), Qt::Uninitialized);
    std::memcpy(frame.data(), &length, sizeof length);
    // An empty view may hold no pointer at all, which memcpy must never see.
    if (!body.isEmpty())
        std::memcpy(frame.data() + sizeof length, body.data(), size_t(body.size()));
    return frame;
}

void FrameReader::append(QByteArrayView bytes)
{
    // Drop what has been consumed before growing, so the buffer holds at most one
    // unfinished frame plus the latest read.
    if (m_offset > 0) {
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    m_buffer.append(bytes.data(), bytes.size());
}

FrameReader::Status FrameReader::next(QByteArrayView* body, std::uint32_t* length)
{
    const qsizetype available = m_buffer.size() - m_offset;
    if (available < qsizetype(sizeof(std::uint32_t)))
        return Status::NeedMore;
    std::uint32_t frameLength;
    std::memcpy(&frameLength, m_buffer.constData() + m_offset, sizeof frameLength);
    *length = frameLength;
    if (frameLength > MaxFrameLength)
        return Status::Corrupt;
    if (available - qsizetype(sizeof frameLength) < qsizetype(frameLength))
        return Status::NeedMore;
    *body = QByteArrayView(m_buffer.constData() + m_offset + sizeof frameLength, qsizetype(frameLength));
    m_offset += qsizetype(sizeof frameLength) + qsizetype(frameLength);
    return Status::Frame;
}
