#include "DeferredImage.h"

#include <QMutex>

#include <atomic>
#include <optional>

struct DeferredImage::State
{
    QMutex mutex;
    Loader loader;
    std::optional<Image> image;
    // Set once the image is there; read without the lock, which a running loader holds.
    std::atomic<bool> loaded{false};
};

DeferredImage::DeferredImage(const Image& image) : m_state(std::make_shared<State>())
{
    m_state->image = image;
    m_state->loaded.store(true, std::memory_order_release);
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
        m_state->loaded.store(true, std::memory_order_release);
    }
    return *m_state->image;
}

bool DeferredImage::isLoaded() const
{
    if (!m_state)
        return true;
    return m_state->loaded.load(std::memory_order_acquire);
}
