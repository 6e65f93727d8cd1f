/*
 * Paints the app's icon on its coloured shape and takes a new picture by drop, double-click or
 * context menu. The incoming routes share one ending: load an image, show an alert if it is null,
 * otherwise hand it to the store. The widget keeps no copy of the icon; the store's signals
 * trigger a repaint, which reads the icon again. Shape, colour and drop highlight are different:
 * each has an animation that writes a displayed value, and painting uses that value instead of the
 * store's, so a change in the middle of a motion continues from what is on screen.
 */
#include "EnhancedIconPreview.h"

#include "IconImageRoutines.h"

#include "ui/kit/AccessibleRole.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"
#include "ui/kit/SpringAnimation.h"
#include "ui/wizard/store/AppCreationWizardStore.h"

#include "platform/gui/Symbols.h"
#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

using Role = SystemColors::Role;

constexpr qreal PlaceholderStrokeOpacity = 0.3;
// Also the unit of the dash pattern, which is divided by it: at 2, a dash of 8 points is 4 units
// and a gap of 4 points is 2. Another width therefore leaves the dashes as long as before.
constexpr qreal PlaceholderStrokeWidth = 2;
constexpr int PlaceholderSymbolSize = 32;
// The "ultra-thin material" of the placeholder.
constexpr qreal PlaceholderMaterialOpacity = 0.35;
constexpr qreal HighlightFillOpacity = 0.2;
constexpr int HighlightSymbolSize = 24;
constexpr int HighlightSpacing = 8;
constexpr int HighlightFontSize = 12;

QRectF centredSquare(QPointF centre, qreal side)
{
    QRectF square(0, 0, side, side);
    square.moveCenter(centre);
    return square;
}

// The image scaled to fit a square box, keeping its proportions.
QRectF fitted(const QImage& image, const QRectF& box)
{
    return KitPainting::fittedCentred(image.size(), box);
}

// The image data a drop carries: a PNG or TIFF first, then any other image type, then an
// image object of this program (encoded, so it is decoded within the same limits).
QByteArray droppedImageData(const QMimeData& data)
{
    for (const QString& type : {u"image/png"_s, u"image/tiff"_s})
        if (data.hasFormat(type))
            return data.data(type);
    // Takes the first image type in the order the source lists them.
    for (const QString& type : data.formats())
        if (type.startsWith(QLatin1String("image/")))
            return data.data(type);
    if (data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // A null image writes nothing, and the empty result makes dropEvent() turn to a file path
        // instead.
        image.save(&buffer, "PNG");
        return bytes;
    }
    return QByteArray();
}

// The first local file a drop carries. Remote addresses are not followed: nothing is
// downloaded for a drop.
QString droppedFilePath(const QMimeData& data)
{
    // An empty result means that no local file was dropped; acceptsDrag() and handleDrop() both
    // test for that.
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return QString();
}

// Looks only at the types on offer and does not fetch the data, as it runs for each move of a
// drag. It covers the three sources droppedImageData() tries, since PNG and TIFF also start with
// "image/".
bool hasImageType(const QMimeData& data)
{
    if (data.hasImage())
        return true;
    for (const QString& type : data.formats())
        if (type.startsWith(QLatin1String("image/")))
            return true;
    return false;
}

} // namespace

// The order of the tests is the precedence: an icon that is a custom asset and also has
// enhancements counts as Enhanced. paintShape() treats only Placeholder and CustomAsset specially;
// Enhanced and Plain are painted alike.
EnhancedIconPreview::DrawingCase
EnhancedIconPreview::drawingCase(bool hasIcon, bool hasCustomIconEnhancements, bool isCustomAssetIcon)
{
    if (!hasIcon)
        return DrawingCase::Placeholder;
    if (hasCustomIconEnhancements)
        return DrawingCase::Enhanced;
    if (isCustomAssetIcon)
        return DrawingCase::CustomAsset;
    return DrawingCase::Plain;
}

// Radii in points before the display scale. The painting methods limit them to half of ShapeSide,
// so a large value yields at most a full round.
qreal EnhancedIconPreview::cornerRadius(IconShape shape)
{
    switch (shape.value()) {
    case IconShape::circle:
        return 60;
    case IconShape::roundedSquare:
        return 26.8;
    case IconShape::square:
        return 0;
    }
    return 0;
}

// The side of the square the picture is fitted into. The circle has the smallest: the corners of a
// 65-point box lie about 46 points from the centre, within the circle's radius of 60.
qreal EnhancedIconPreview::imageBox(IconShape shape)
{
    switch (shape.value()) {
    case IconShape::circle:
        return 65;
    case IconShape::roundedSquare:
        return 80;
    case IconShape::square:
        return 70;
    }
    return 80;
}

// m_from and m_to start out equal, so the outline is right whatever the progress is and nothing
// moves until the first shape change. Copying m_from into m_to relies on m_from being declared
// before it.
EnhancedIconPreview::EnhancedIconPreview(AppCreationWizardStore& store, QWidget* parent)
    : QWidget(parent),
      m_store(store), m_from{cornerRadius(store.selectedIconShape()), imageBox(store.selectedIconShape())},
      m_to(m_from), m_displayedColor(store.selectedIconColor()),
      m_shapeAnimation(new SpringAnimation({SpringResponse, SpringDamping}, this)),
      m_colorAnimation(new QVariantAnimation(this)), m_highlightAnimation(new QVariantAnimation(this))
{
    setObjectName(u"enhancedIconPreview"_s);
    setAcceptDrops(true);
    setToolTip(tr("Double-click to browse • Right-click for more options • Drag & drop images"));
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // Reached by Tab, so the keyboard's menu key opens the same menu as a right-click.
    setFocusPolicy(Qt::TabFocus);
    AccessibleRole::set(this, QAccessible::Graphic);
    setAccessibleName(QCoreApplication::translate("IconCardView", "App Icon"));

    // The spring drives a bare progress from 0 to 1; displayedCornerRadius() and
    // displayedImageBox() turn it into sizes, so one animation moves both together.
    m_shapeAnimation->setStartValue(0.0);
    m_shapeAnimation->setEndValue(1.0);
    connect(m_shapeAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shapeProgress = value.toReal();
        update();
    });
    m_colorAnimation->setDuration(ColorDuration);
    m_colorAnimation->setEasingCurve(KitPainting::easeInOut());
    connect(m_colorAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_displayedColor = value.value<QColor>();
        update();
    });
    m_highlightAnimation->setDuration(HighlightDuration);
    m_highlightAnimation->setEasingCurve(KitPainting::easeInOut());
    connect(m_highlightAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_highlight = value.toReal();
        update();
    });

    connect(&store, &AppCreationWizardStore::selectedIconShapeChanged, this,
            &EnhancedIconPreview::shapeChanged);
    connect(&store, &AppCreationWizardStore::selectedIconColorChanged, this,
            &EnhancedIconPreview::colorChanged);
    using StoreSignal = void (AppCreationWizardStore::*)();
    // These changes have no motion of their own: a repaint is enough, because paintEvent() asks
    // the store again. The list's element type limits it to signals without arguments.
    for (StoreSignal changed :
         std::initializer_list<StoreSignal>{&AppCreationWizardStore::appIconChanged,
                                            &AppCreationWizardStore::hasCustomIconEnhancementsChanged,
                                            &AppCreationWizardStore::isCustomAssetIconChanged})
        connect(&store, changed, this, qOverload<>(&QWidget::update));
}

// Scales the painting only; the size of the widget is not touched here.
void EnhancedIconPreview::setDisplayScale(qreal scale)
{
    m_scale = scale;
    update();
}

// A straight blend between the two ends: halfway from circle to rounded square the radius is 60 +
// (26.8 - 60) * 0.5 = 43.4. Progress outside 0 to 1 would lead past the ends, which is why the
// painting methods clamp the result.
qreal EnhancedIconPreview::displayedCornerRadius() const
{
    return m_from.radius + (m_to.radius - m_from.radius) * m_shapeProgress;
}

qreal EnhancedIconPreview::displayedImageBox() const
{
    return m_from.box + (m_to.box - m_from.box) * m_shapeProgress;
}

void EnhancedIconPreview::shapeChanged()
{
    // A change in the middle of a motion starts from where the outline is now.
    m_from = {displayedCornerRadius(), displayedImageBox()};
    // The new target and the reset of the progress must come after m_from, which is computed from
    // the old ones. Halfway from circle to square the outline is at radius 30 and box 67.5, and
    // the next motion sets out from there.
    m_to = {cornerRadius(m_store.selectedIconShape()), imageBox(m_store.selectedIconShape())};
    m_shapeProgress = 0;
    // start() does nothing on a running animation, so it has to be stopped first to run from the
    // beginning.
    m_shapeAnimation->stop();
    m_shapeAnimation->start();
    update();
}

void EnhancedIconPreview::colorChanged()
{
    m_colorAnimation->stop();
    // Starts from the colour on screen, which in the middle of a fade is neither the old choice
    // nor the new one.
    m_colorAnimation->setStartValue(m_displayedColor);
    m_colorAnimation->setEndValue(m_store.selectedIconColor());
    m_colorAnimation->start();
}

void EnhancedIconPreview::setDragOver(bool dragOver)
{
    // Repeated calls with the same state must not restart the fade. A real change starts from the
    // present strength: a drag that leaves at 0.6 fades from 0.6 to 0.
    if (m_isDragOver == dragOver)
        return;
    m_isDragOver = dragOver;
    m_highlightAnimation->stop();
    m_highlightAnimation->setStartValue(m_highlight);
    m_highlightAnimation->setEndValue(dragOver ? 1.0 : 0.0);
    m_highlightAnimation->start();
}

// Shared by the enter, move and drop handlers so that they agree. A local file of any type passes,
// because its content is not read here; one that cannot be loaded ends in the alert of
// handleDrop().
bool EnhancedIconPreview::acceptsDrag(const QMimeData& data)
{
    return hasImageType(data) || !droppedFilePath(data).isEmpty();
}

void EnhancedIconPreview::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData() || !acceptsDrag(*event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDragOver(true);
}

void EnhancedIconPreview::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData() && acceptsDrag(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void EnhancedIconPreview::dragLeaveEvent(QDragLeaveEvent* event)
{
    QWidget::dragLeaveEvent(event);
    setDragOver(false);
}

void EnhancedIconPreview::dropEvent(QDropEvent* event)
{
    // A drop is not followed by a leave event, so the highlight is cleared here, ahead of the
    // early return.
    setDragOver(false);
    const QMimeData* data = event->mimeData();
    if (!data || !acceptsDrag(*data)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Image data wins over a file path; the path is looked up only when no bytes came. Both are
    // copied now because the event's data may be gone by the time the timer fires.
    const QByteArray imageData = hasImageType(*data) ? droppedImageData(*data) : QByteArray();
    const QString filePath = imageData.isEmpty() ? droppedFilePath(*data) : QString();
    // Handled once the drop has returned to its source, so no alert opens inside it.
    QTimer::singleShot(0, this, [this, imageData, filePath] { handleDrop(imageData, filePath); });
}

// At most one argument is filled. With both empty, as when an offered image type delivered no
// bytes and there is no file, nothing happens and no alert appears.
void EnhancedIconPreview::handleDrop(const QByteArray& imageData, const QString& filePath)
{
    Image image;
    if (!imageData.isEmpty())
        image = IconImageRoutines::loadImageData(imageData);
    else if (!filePath.isEmpty())
        image = IconImageRoutines::loadImageFile(filePath);
    else
        return;
    if (image.isNull()) {
        IconImageRoutines::showInvalidImageAlert(IconImageRoutines::couldNotLoadMessage());
        return;
    }
    IconImageRoutines::applyCustomIcon(image, m_store);
}

void EnhancedIconPreview::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        browseForIcon();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void EnhancedIconPreview::browseForIcon()
{
    const std::optional<QString> path = IconImageRoutines::chooseIconFile();
    // No path means the dialog was cancelled, which passes silently; a chosen file that fails to
    // load gets an alert. The store keeps its icon in both cases.
    if (!path)
        return;
    const Image image = IconImageRoutines::loadImageFile(*path);
    if (image.isNull()) {
        IconImageRoutines::showInvalidImageAlert(IconImageRoutines::couldNotLoadMessage());
        return;
    }
    IconImageRoutines::applyCustomIcon(image, m_store);
}

void EnhancedIconPreview::pasteImage()
{
    const Image image = IconImageRoutines::clipboardImage();
    // The menu offers pasting only when the clipboard has an image, but the clipboard can change
    // while the menu is open, so the result is checked again.
    if (image.isNull()) {
        IconImageRoutines::showInvalidImageAlert(IconImageRoutines::noClipboardImageMessage());
        return;
    }
    IconImageRoutines::applyCustomIcon(image, m_store);
}

void EnhancedIconPreview::copyIcon()
{
    const QImage icon = m_store.appIcon().largestRepresentation();
    // Without a picture the clipboard keeps what it holds. Otherwise the clipboard takes ownership
    // of the new data.
    if (icon.isNull())
        return;
    QGuiApplication::clipboard()->setMimeData(IconImageRoutines::mimeDataForImage(icon));
}

void EnhancedIconPreview::removeIcon()
{
    // With a null icon in the store, drawingCase() answers Placeholder whatever the other flags
    // say.
    m_store.setAppIcon(Image());
}

// Which entries appear is decided once, from the clipboard and the icon at this moment, so a fresh
// menu is built for each request. The caller arranges for its deletion.
QMenu* EnhancedIconPreview::makeContextMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(u"iconContextMenu"_s);
    menu->addAction(tr("Browse for Icon..."), this, &EnhancedIconPreview::browseForIcon);
    if (IconImageRoutines::clipboardHasImage())
        menu->addAction(tr("Paste Image"), this, &EnhancedIconPreview::pasteImage);
    if (!m_store.appIcon().isNull()) {
        menu->addAction(tr("Copy Icon"), this, &EnhancedIconPreview::copyIcon);
        menu->addSeparator();
        menu->addAction(tr("Remove Icon"), this, &EnhancedIconPreview::removeIcon);
    }
    return menu;
}

void EnhancedIconPreview::contextMenuEvent(QContextMenuEvent* event)
{
    // At most one menu stays up: one left from an earlier request is closed first.
    if (m_menu)
        m_menu->close();
    QMenu* menu = makeContextMenu();
    // Without this, closed menus would pile up as children of the preview for as long as it lives.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu = menu;
    // Not exec(): the menu runs in the window's own event loop, like any popup.
    menu->popup(event->globalPos());
    event->accept();
}

void EnhancedIconPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(rect()).center();
    // Set before anything is drawn, so the code below works in unscaled points around the centre.
    KitPainting::scaleAbout(painter, centre, m_scale);

    const QRectF shapeRect = centredSquare(centre, ShapeSide);
    const DrawingCase drawing = drawingCase(!m_store.appIcon().isNull(), m_store.hasCustomIconEnhancements(),
                                            m_store.isCustomAssetIcon());
    paintShape(painter, shapeRect, drawing);
    // Tests the animated strength, not the drag state, so the highlight is still drawn while it
    // fades out.
    if (m_highlight > 0)
        paintHighlight(painter, shapeRect);
    if (hasFocus()) {
        // The focus ring runs 4 points outside the shape, and its radius grows by the same 4 to
        // keep the gap even round the corners. A square thus gets a ring with a radius of 4.
        const qreal radius = std::clamp(displayedCornerRadius(), 0.0, ShapeSide / 2);
        painter.strokePath(KitPainting::roundedRect(shapeRect.adjusted(-4, -4, 4, 4), radius + 4),
                           QPen(SystemColors::resolve(Role::Accent, palette()), 2));
    }
}

void EnhancedIconPreview::paintShape(QPainter& painter, const QRectF& shapeRect, DrawingCase drawing) const
{
    const QPalette& pal = palette();
    const QColor shadow = SystemColors::withOpacity(Qt::black, ShadowOpacity);
    const QPointF shadowOffset(0, ShadowOffset);
    const QImage icon = m_store.appIcon().largestRepresentation();

    // A custom asset brings its own shape: it fills the whole square without coloured ground or
    // outline, and the shadow is made from the picture itself.
    if (drawing == DrawingCase::CustomAsset) {
        if (icon.isNull())
            return;
        const QRectF target = fitted(icon, shapeRect);
        KitPainting::drawImageShadow(painter, icon, target, shadow, ShadowRadius, shadowOffset);
        painter.drawImage(target, icon);
        return;
    }

    // The spring may overshoot: from circle to square, a progress of 1.05 would give 60 - 63 = -3,
    // which becomes 0 here.
    const qreal radius = std::clamp(displayedCornerRadius(), 0.0, ShapeSide / 2);
    const QPainterPath outline = KitPainting::roundedRect(shapeRect, radius);
    // Drawn before the fill, so that the shape lies on top of its shadow.
    KitPainting::drawShadow(painter, outline, shadow, ShadowRadius, shadowOffset);

    if (drawing == DrawingCase::Placeholder) {
        painter.fillPath(outline, KitPainting::material(pal, PlaceholderMaterialOpacity));
        QPen dashed(Tokens::Colors::primaryText().withOpacity(PlaceholderStrokeOpacity).resolve(pal),
                    PlaceholderStrokeWidth);
        // Dashes of 8 and gaps of 4 points, in units of the pen's width.
        dashed.setDashPattern({8 / PlaceholderStrokeWidth, 4 / PlaceholderStrokeWidth});
        painter.strokePath(outline, dashed);
        const QRectF symbol = centredSquare(shapeRect.center(), PlaceholderSymbolSize);
        // The painter is already scaled, so the symbol is requested at the device ratio times the
        // scale to stay sharp: 2 and 1.5 ask for a ratio of 3. The empty source rectangle means
        // the whole pixmap.
        painter.drawPixmap(symbol,
                           Symbols::pixmap(u"app.dashed"_s, PlaceholderSymbolSize,
                                           SystemColors::resolve(Role::SecondaryLabel, pal),
                                           devicePixelRatioF() * m_scale),
                           QRectF());
        return;
    }

    // Both the colour and the picture's box are the animated values, so they can differ from the
    // store's choice for a moment. The ground shows wherever the picture is transparent.
    painter.fillPath(outline, m_displayedColor);
    if (!icon.isNull())
        painter.drawImage(fitted(icon, centredSquare(shapeRect.center(), displayedImageBox())), icon);
}

void EnhancedIconPreview::paintHighlight(QPainter& painter, const QRectF& shapeRect) const
{
    const QPalette& pal = palette();
    const QColor accent = SystemColors::resolve(Role::Accent, pal);
    // Saved and restored because the opacity set next would otherwise also fade the focus ring,
    // which paintEvent() draws afterwards.
    painter.save();
    // Multiplies with the fill's own opacity: halfway through the fade the accent fill is at 0.5 *
    // 0.2 = 0.1.
    painter.setOpacity(m_highlight);
    const qreal radius = std::clamp(displayedCornerRadius(), 0.0, ShapeSide / 2);
    painter.fillPath(KitPainting::roundedRect(shapeRect, radius),
                     SystemColors::withOpacity(accent, HighlightFillOpacity));

    const QFont font = SystemFont::font(HighlightFontSize, QFont::Medium);
    const QString text = tr("Drop Image");
    const QFontMetricsF metrics(font);
    const qreal height = HighlightSymbolSize + HighlightSpacing + metrics.height();
    const qreal top = shapeRect.center().y() - height / 2;
    const QRectF symbol(shapeRect.center().x() - HighlightSymbolSize / 2.0, top, HighlightSymbolSize,
                        HighlightSymbolSize);
    painter.drawPixmap(
        symbol,
        Symbols::pixmap(u"plus.circle.fill"_s, HighlightSymbolSize, accent, devicePixelRatioF() * m_scale),
        QRectF());
    painter.setFont(font);
    painter.setPen(accent);
    painter.drawText(
        QRectF(shapeRect.left(), symbol.bottom() + HighlightSpacing, shapeRect.width(), metrics.height()),
        Qt::AlignCenter, text);
    painter.restore();
}
