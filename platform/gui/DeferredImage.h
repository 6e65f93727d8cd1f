#pragma once

#include "Image.h"

#include <functional>
#include <memory>

/// An image that is made the first time it is asked for, such as an app icon that a list
/// holds for every app but only the rows on screen draw. Copies share the one image: the
/// loader runs at most once, whichever copy asks first, on whatever thread that is.
class DeferredImage final
{
public:
    using Loader = std::function<Image()>;

    /// No image.
    DeferredImage() = default;
    /// An image that is there already.
    DeferredImage(const Image& image);
    /// An image that the loader makes on first use; an empty loader gives no image.
    explicit DeferredImage(Loader loader);

    /// The image, made now if it was not made before; null when there is none.
    Image image() const;
    /// True once the image has been made (or was given). Never waits, also not while another
    /// thread is making it, so a view may ask on every redraw.
    bool isLoaded() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
