#pragma once

#include <optional>
#include <utility>

/// A picture kept with the inputs it was drawn from, so that a repaint draws it again only
/// when one of them changed. Key holds every input of the drawing (icon, colour, scale,
/// appearance) and compares with ==; a key that leaves one out shows a stale picture.
template <typename Key, typename Picture> class PictureCache final
{
public:
    /// The picture for key: the kept one when its key is equal, else draw()'s, kept instead.
    template <typename Draw> const Picture& get(const Key& key, Draw&& draw)
    {
        if (!m_key || !(*m_key == key)) {
            m_picture = std::forward<Draw>(draw)();
            m_key = key;
        }
        return m_picture;
    }

private:
    std::optional<Key> m_key;
    Picture m_picture{};
};
