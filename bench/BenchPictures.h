#pragma once

#include <QImage>

/// Pictures for benchmarks that draw or store app icons.
namespace BenchPictures {

/// An app icon with what real ones have (gradients, curved edges, transparency), so that it
/// takes as long to draw, encode and decode as a real one; a flat colour compresses to
/// nothing. Square, `side` pixels, in the given format.
QImage appIcon(int side, QImage::Format format);

} // namespace BenchPictures
