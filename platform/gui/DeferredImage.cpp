#include "DeferredImage.h"

#include <QMutex>

#include <optional>

struct DeferredImage::State
{
    QMutex mutex;
    Loader loader;
    std::optional<Image> image;
};

DeferredImage::DeferredImage(const Image& image) : m_state(std::make_shared<State>())
{
    m_state->image = image;
}

DeferredImage::DeferredImage(Loader loader) : m_state(std::make_shared<State>())
{
    m_state->loader = std::move(loader);
}

Image DeferredImage::image() const
{
    if (!m_state)
        return {};
    const QMutexLocker lock(&m_state->mutex);
    if (!m_state->image) {
        m_state->image = m_state->loader ? m_state->loader() : Image();
        // The loader may hold on to what it loads from; it is not needed any more.
        m_state->loader = nullptr;
    }
    return *m_state->image;
}

bool DeferredImage::isLoaded() const
{
    if (!m_state)
        return true;
    const QMutexLocker lock(&m_state->mutex);
    return m_state->image.has_value();
}
