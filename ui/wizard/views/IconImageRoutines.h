#pragma once

#include "platform/gui/Image.h"

#include <QColor>
#include <QString>

#include <optional>

class AppCreationWizardStore;
class QMimeData;

/// What the icon preview does with an image the user brings: checks it, makes it the app
/// icon and picks a matching background colour. Main thread, except the pure helpers.
namespace IconImageRoutines {

/// The title of every refusal.
QString invalidImageTitle();
/// Refusal messages.
QString couldNotLoadMessage();
QString notSquareMessage();
QString noClipboardImageMessage();

/// Shows the warning "Invalid Image" with the message and one "OK".
void showInvalidImageAlert(const QString& message);

/// Whether an image is square enough for an icon: width and height (of its largest
/// representation, in pixels) differ by at most 1.
bool isSquareEnough(const Image& image);

/// The spacing of the grid averageOpaqueColor samples: every pixel below 20 pixels, else a
/// twentieth of the shorter side.
int averageColorStep(int width, int height);
/// The average of the opaque pixels (alpha above 128) on that grid, as they stand in the
/// premultiplied bitmap; nothing when none is opaque.
std::optional<QColor> averageOpaqueColor(const Image& image);

/// Black for a light colour (luminance above 0.5), white for a dark one and for none.
QColor contrastingColor(const std::optional<QColor>& color);

/// Makes a square enough image the app icon on its styled background, coloured by its average
/// opaque colour when it has one; refuses any other with the alert.
void applyCustomIcon(const Image& image, AppCreationWizardStore& store);

/// Asks for an image file with the open panel ("Choose App Icon"); nothing when cancelled.
std::optional<QString> chooseIconFile();
/// A file decoded within the limits of outside images; a null image when it cannot be.
Image loadImageFile(const QString& path);
/// Image data of the given kind decoded within the same limits.
Image loadImageData(const QByteArray& data);

/// Whether the clipboard offers an image as PNG or TIFF data.
bool clipboardHasImage();
/// The clipboard's PNG (else TIFF) image; null when there is none or it does not decode.
Image clipboardImage();
/// The clipboard's content for an image: PNG data and the image itself.
QMimeData* mimeDataForImage(const QImage& image);

} // namespace IconImageRoutines
