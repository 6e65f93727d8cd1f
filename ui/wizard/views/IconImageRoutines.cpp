/*
 * Turns an image from a file or the clipboard into the app icon and derives the colours that go
 * with it. The loaders hand back a null Image on failure, so their callers have one thing to test.
 * applyCustomIcon then gates on squareness and writes the icon, the styling flag and, where one
 * can be found, the average colour to the store. Nothing is kept here between calls: results go to
 * the store, to an alert or back to the caller.
 */
#include "IconImageRoutines.h"

#include "ui/wizard/store/AppCreationWizardStore.h"

#include "platform/gui/Alert.h"
#include "platform/gui/ImageLoader.h"
#include "platform/gui/OpenPanel.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace IconImageRoutines {

namespace {

// Every text here is looked up under this one translation context, so the translation files must
// list them under it.
const char* const Context = "EnhancedIconPreview";
const QString PngType = u"image/png"_s;
const QString TiffType = u"image/tiff"_s;
constexpr int FineGridSide = 20;
constexpr int OpaqueAlpha = 128;
// Colours keep 16 bits per channel, so a grey of exactly one half is stored a hair above it;
// a luminance within one such step of the threshold counts as the threshold.
constexpr double ChannelStep = 1.0 / 65535;

QString translated(const char* text)
{
    return QCoreApplication::translate(Context, text);
}

} // namespace

QString invalidImageTitle()
{
    return translated("Invalid Image");
}

QString couldNotLoadMessage()
{
    return translated("Could not load image from file");
}

QString notSquareMessage()
{
    return translated("Please select a square image for the best results.");
}

QString noClipboardImageMessage()
{
    return translated("No valid image found in clipboard");
}

void showInvalidImageAlert(const QString& message)
{
    Alert alert;
    alert.messageText = invalidImageTitle();
    alert.informativeText = message;
    alert.style = Alert::Style::Warning;
    alert.addButtonWithTitle(translated("OK"));
    alert.runModal();
}

bool isSquareEnough(const Image& image)
{
    const QImage largest = image.largestRepresentation();
    // An image of 512 by 511 passes, one of 512 by 510 does not.
    return std::abs(largest.width() - largest.height()) <= 1;
}

int averageColorStep(int width, int height)
{
    const int shorter = std::min(width, height);
    // The step must never be 0, or the sampling loops would not advance. A shorter side of 19
    // gives 1, and 512 gives 25, which samples 21 positions along that side (0 to 500).
    return shorter < FineGridSide ? 1 : shorter / FineGridSide;
}

std::optional<QColor> averageOpaqueColor(const Image& image)
{
    const QImage source = image.largestRepresentation();
    if (source.isNull() || source.height() == 0)
        return std::nullopt;
    // The conversion fixes the byte order to red, green, blue, alpha whatever the source format,
    // which the pixel indexes below rely on.
    const QImage bitmap = source.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const int width = bitmap.width();
    const int height = bitmap.height();
    const int step = averageColorStep(width, height);
    qint64 red = 0;
    qint64 green = 0;
    qint64 blue = 0;
    qint64 count = 0;
    for (int y = 0; y < height; y += step) {
        const uchar* row = bitmap.constScanLine(y);
        for (int x = 0; x < width; x += step) {
            const uchar* pixel = row + qsizetype(x) * 4;
            if (pixel[3] > OpaqueAlpha) {
                red += pixel[0];
                green += pixel[1];
                blue += pixel[2];
                ++count;
            }
        }
    }
    // Also keeps the divisions below from dividing by zero.
    if (count == 0)
        return std::nullopt;
    return QColor::fromRgbF(float(double(red) / count / 255.0), float(double(green) / count / 255.0),
                            float(double(blue) / count / 255.0));
}

QColor contrastingColor(const std::optional<QColor>& color)
{
    if (!color || !color->isValid())
        return Qt::white;
    const QColor rgb = color->toRgb();
    // Pure yellow weighs 0.299 + 0.587 = 0.886 and gets black; pure blue weighs 0.114 and gets
    // white.
    const double luminance = 0.299 * rgb.redF() + 0.587 * rgb.greenF() + 0.114 * rgb.blueF();
    return luminance - 0.5 > ChannelStep ? QColor(Qt::black) : QColor(Qt::white);
}

void applyCustomIcon(const Image& image, AppCreationWizardStore& store)
{
    if (!isSquareEnough(image)) {
        showInvalidImageAlert(notSquareMessage());
        return;
    }
    store.setAppIcon(image);
    store.setHasCustomIconEnhancements(true);
    // With no opaque sample, no colour is set here.
    if (const std::optional<QColor> average = averageOpaqueColor(image))
        store.setSelectedIconColor(*average);
}

std::optional<QString> chooseIconFile()
{
    OpenPanel panel;
    panel.title = translated("Choose App Icon");
    panel.message = translated("Select an image file to use as your app icon");
    panel.allowedFileTypes = OpenPanel::imageFileTypes();
    return panel.runModal();
}

Image loadImageFile(const QString& path)
{
    Image image = ImageLoader::fromFile(path);
    return image.isEmpty() ? Image() : image;
}

Image loadImageData(const QByteArray& data)
{
    Image image = ImageLoader::fromData(data);
    return image.isEmpty() ? Image() : image;
}

bool clipboardHasImage()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Looks only at the formats on offer without decoding, so clipboardImage can still return null
    // after this says true.
    return data && (data->hasFormat(PngType) || data->hasFormat(TiffType));
}

Image clipboardImage()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return Image();
    // PNG is tried first; if its data does not decode, the loop goes on to TIFF.
    for (const QString& type : {PngType, TiffType})
        if (data->hasFormat(type))
            if (Image image = loadImageData(data->data(type)); !image.isNull())
                return image;
    return Image();
}

QMimeData* mimeDataForImage(const QImage& image)
{
    // The caller owns the returned object until it passes it on, for instance to the clipboard.
    auto* data = new QMimeData;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    data->setData(PngType, bytes);
    data->setImageData(image);
    return data;
}

} // namespace IconImageRoutines
