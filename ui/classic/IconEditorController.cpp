/*
 * Builds the icon style popover and turns its clicks into stored settings. The constructor lays
 * out the widgets, then loads the stored colour and resets the shape to 0. Shape clicks go through
 * selectShape, and colours arrive from the shared colour panel through selectColor. Both write to
 * the user defaults before running the owner's changes handler, so a handler that composes the
 * icon from the defaults sees the new values. The shape highlight is read back from the defaults,
 * while the sample pictures are drawn from the colour members.
 */
#include "IconEditorController.h"

#include "ui/classic/ClassicColors.h"
#include "ui/classic/ClassicFonts.h"
#include "ui/classic/ClassicImageView.h"
#include "ui/classic/ColorPanelTarget.h"
#include "ui/classic/IconComposition.h"
#include "ui/classic/VKCheckBoxButton.h"
#include "ui/classic/VKRoundedBox.h"

#include "ui/kit/GlowingLogo.h"
#include "ui/kit/KitPainting.h"

#include "ui/model/ShapedIconDrawing.h"

#include "platform/core/UserDefaults.h"
#include "platform/gui/ColorPanel.h"
#include "platform/gui/SystemColors.h"
#include "platform/gui/UserDefaultsColor.h"

#include <QAbstractButton>
#include <QConicalGradient>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The colour swatch: a rounded patch of the chosen colour that opens the colour panel.
class ColorSwatch final : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;

    // Painted as it stands, so transparent leaves just the outline, the look of no colour. Setting
    // it schedules no repaint; setSwatch adds the update().
    QColor background = Qt::white;

    QSize sizeHint() const override { return QSize(44, 22); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // One pixel in on each side leaves room for the border: a 44 × 22 swatch gets a 42 × 20
        // patch.
        const QRectF bounds = QRectF(rect()).adjusted(1, 1, -1, -1);
        const QPainterPath patch = KitPainting::roundedRect(bounds, IconEditorController::SwatchCornerRadius);
        painter.fillPath(patch, background);
        painter.setPen(QPen(SystemColors::withOpacity(palette().color(QPalette::WindowText), 0.3), 1));
        painter.drawPath(patch);
        if (hasFocus()) {
            painter.setPen(QPen(ClassicColors::accentColor(palette()), 2));
            // The focus ring runs half a pixel outside the patch, with a radius of 8 against the
            // patch's 7, so that it follows the same corner.
            painter.drawPath(KitPainting::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                                                      IconEditorController::SwatchCornerRadius + 1));
        }
    }
};

// A colour wheel: the picture beside the swatch.
Image colorWheel(int side)
{
    // Twice the pixels with a ratio of 2 keeps the wheel sharp on dense screens. For side 20 the
    // image has 40 × 40 pixels, yet the painter below works in 20 × 20 coordinates.
    QImage image(side * 2, side * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QConicalGradient hues(QPointF(side / 2.0, side / 2.0), 90);
    // Seven stops for six hues: i = 2 puts hue 1/3 at a third of the turn, and i = 6 wraps to hue
    // 0, so the ring ends in the colour it began with.
    for (int i = 0; i <= 6; ++i)
        hues.setColorAt(i / 6.0, QColor::fromHsvF(float(i % 6) / 6.0f, 0.85f, 1.0f));
    painter.setPen(Qt::NoPen);
    painter.setBrush(hues);
    painter.drawEllipse(QRectF(1, 1, side - 2, side - 2));
    return Image(image);
}

// A faint outline around a composed picture's shape, so that a white shape still shows on
// the white popover.
void outlineShape(QImage& composed, int shape)
{
    // Anything but 1 gets the rounded square outline; the caller leaves out shape 0, which has no
    // shape to outline.
    const ShapedIconDrawing::Outline outline =
        shape == 1 ? ShapedIconDrawing::Outline::Circle : ShapedIconDrawing::Outline::RoundedSquare;
    const QRectF rect = ShapedIconDrawing::toCanvas(ShapedIconDrawing::shapeRect());
    const qreal radius = ShapedIconDrawing::cornerRadius(outline);
    QPainter painter(&composed);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.25f), 8));
    painter.setBrush(Qt::NoBrush);
    // The pen is 8 wide and centred on its path, so moving the path in by 4 keeps the whole stroke
    // inside the shape, and taking 4 off the radius keeps the corners parallel. On a 512 canvas
    // shown at 44 the stroke comes to about 0.7 pixel.
    painter.drawRoundedRect(rect.adjusted(4, 4, -4, -4), radius - 4, radius - 4);
}

} // namespace

// The order matters: viewDidLoad sets the marks, boxes and swatch that buildView creates.
IconEditorController::IconEditorController(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"IconEditorController"_s);
    buildView();
    viewDidLoad();
}

// The target set in showColorPanel captures this, and the shared panel can outlive the popover, so
// the link has to be cut here.
IconEditorController::~IconEditorController()
{
    ColorPanelTarget::shared().clearTarget(this);
}

// Creates every widget and connects the clicks, but sets no state; that is left to viewDidLoad.
void IconEditorController::buildView()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);

    auto* heading = new QLabel(tr("Icon Style"), this);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(ClassicFonts::semibold(12));
    KitPainting::setTextColor(heading, ClassicColors::popoverButton(palette()));
    layout->addWidget(heading);

    auto* shapes = new QHBoxLayout;
    shapes->setSpacing(6);
    // shapeColumn fills the three member pointers through its reference parameters, so they can be
    // used only after these calls.
    shapes->addWidget(shapeColumn(0, tr("Default"), m_defaultButton, m_defaultCheckboxButton,
                                  m_defaultSelectionBackground));
    shapes->addWidget(
        shapeColumn(1, tr("Round"), m_roundButton, m_roundCheckboxButton, m_roundSelectionBackground));
    shapes->addWidget(shapeColumn(2, tr("Rounded"), m_roundedRectangleButton,
                                  m_roundedRectangleCheckboxButton, m_roundedRectSelectionBackground));
    m_defaultButton->setObjectName(u"defaultButton"_s);
    m_defaultCheckboxButton->setObjectName(u"defaultCheckboxButton"_s);
    m_defaultSelectionBackground->setObjectName(u"defaultSelectionBackground"_s);
    m_roundButton->setObjectName(u"roundButton"_s);
    m_roundCheckboxButton->setObjectName(u"roundCheckboxButton"_s);
    m_roundSelectionBackground->setObjectName(u"roundSelectionBackground"_s);
    m_roundedRectangleButton->setObjectName(u"roundedRectangleButton"_s);
    m_roundedRectangleCheckboxButton->setObjectName(u"roundedRectangleCheckboxButton"_s);
    m_roundedRectSelectionBackground->setObjectName(u"roundedRectSelectionBackground"_s);
    // Replaces the shorter name shapeColumn gave the button from its title, so it has to come
    // after that call.
    m_roundedRectangleButton->setAccessibleName(tr("Rounded Rectangle"));
    layout->addLayout(shapes);

    auto* colorRow = new QHBoxLayout;
    colorRow->setSpacing(8);
    m_colorImageView = new ClassicImageView(this);
    m_colorImageView->setObjectName(u"colorImageView"_s);
    m_colorImageView->setFixedSize(20, 20);
    m_colorImageView->setImage(colorWheel(20));
    auto* colorTitle = new QLabel(tr("Background"), this);
    colorTitle->setTextFormat(Qt::PlainText);
    colorTitle->setFont(ClassicFonts::medium(11));
    KitPainting::setTextColor(colorTitle, ClassicColors::popoverButton(palette()));
    auto* swatch = new ColorSwatch(this);
    swatch->setObjectName(u"selectColorButton"_s);
    swatch->setAccessibleName(tr("Background Color"));
    swatch->setToolTip(tr("Background Color"));
    swatch->setFocusPolicy(Qt::StrongFocus);
    swatch->setFixedSize(swatch->sizeHint());
    // swatchBackground and setSwatch cast this pointer back to ColorSwatch, so no other kind of
    // button may be stored here.
    m_selectColorButton = swatch;
    auto* clear = new QPushButton(tr("Clear"), this);
    clear->setObjectName(u"clearButton"_s);
    m_clearButton = clear;
    colorRow->addWidget(m_colorImageView);
    colorRow->addWidget(colorTitle);
    colorRow->addStretch(1);
    colorRow->addWidget(swatch);
    colorRow->addWidget(clear);
    layout->addLayout(colorRow);
    connect(swatch, &QAbstractButton::clicked, this, &IconEditorController::showColorPicker);
    connect(clear, &QAbstractButton::clicked, this, &IconEditorController::clearColor);

    auto* options = new QGridLayout;
    options->setHorizontalSpacing(14);
    options->setVerticalSpacing(8);
    m_whiteListing = option(u"whiteListing"_s, tr("Allow List"), &IconEditorController::selectWhiteListing);
    m_incognito = option(u"incognito"_s, tr("Incognito"), &IconEditorController::selectIncognito);
    m_registerAsBrowser = option(u"registerAsBrowser"_s, tr("Register as Browser"),
                                 &IconEditorController::selectRegisterAsBrowser);
    m_tabbed = option(u"tabbed"_s, tr("Tabbed"), &IconEditorController::selectCreateAsTabbed);
    options->addWidget(m_whiteListing, 0, 0);
    options->addWidget(m_incognito, 0, 1);
    options->addWidget(m_registerAsBrowser, 1, 0);
    options->addWidget(m_tabbed, 1, 1);
    layout->addLayout(options);
}

// Builds one shape's column and hands its parts back through button, mark and box. The picture
// sits in row 0 and the mark in row 1 of a one-column grid.
QWidget* IconEditorController::shapeColumn(int shape, const QString& title, QAbstractButton*& button,
                                           VKCheckBoxButton*& mark, VKRoundedBox*& box)
{
    auto* column = new QWidget(this);
    auto* grid = new QGridLayout(column);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // The highlight lies behind the picture and the mark: added first, drawn first.
    box = new VKRoundedBox(column);
    QColor highlight = ClassicColors::accentColor(palette());
    highlight.setAlphaF(0.16f);
    box->setBackgroundColor(highlight);
    box->awakeFromNib();
    // Spans both rows, sharing their cells with the picture and the mark, so one highlight covers
    // the two.
    grid->addWidget(box, 0, 0, 2, 1);

    auto* picture = new QToolButton(column);
    picture->setAutoRaise(true);
    picture->setIconSize(QSize(ShapePictureSide, ShapePictureSide));
    picture->setAccessibleName(title);
    picture->setToolTip(title);
    picture->setFixedSize(ShapePictureSide + 16, ShapePictureSide + 12);
    button = picture;
    grid->addWidget(picture, 0, 0, Qt::AlignHCenter | Qt::AlignBottom);

    mark = new VKCheckBoxButton(title, column);
    grid->addWidget(mark, 1, 0, Qt::AlignHCenter | Qt::AlignTop);
    // The mark is aligned to the top of its row, so the extra 8 shows as highlight below it.
    grid->setRowMinimumHeight(1, mark->sizeHint().height() + 8);
    // At least 44 + 24 = 68 wide; a longer title widens the column to its mark plus 12.
    column->setMinimumWidth(qMax(ShapePictureSide + 24, mark->sizeHint().width() + 12));

    // Picture and mark do the same thing. The shape is captured by value because the connections
    // outlive this call.
    const auto choose = [this, shape] {
        selectShape(shape);
    };
    connect(picture, &QAbstractButton::clicked, this, choose);
    connect(mark, &QAbstractButton::clicked, this, choose);
    return column;
}

VKCheckBoxButton* IconEditorController::option(const QString& objectName, const QString& title,
                                               void (IconEditorController::*action)())
{
    auto* box = new VKCheckBoxButton(title, this);
    box->setObjectName(objectName);
    connect(box, &QAbstractButton::clicked, this, action);
    return box;
}

// Runs once, from the constructor, before the owner can have set a handler, so nothing here
// reports a change.
void IconEditorController::viewDidLoad()
{
    setAutoFillBackground(false);
    // Only a starting value: a stored colour other than white replaces it below, and it is not
    // drawn while m_colorSelected is false.
    m_selectedColor = ColorPanel::shared().color();
    m_defaults = &UserDefaults::standard();

    const std::optional<QColor> stored =
        UserDefaultsColor::colorForKey(*m_defaults, IconComposition::ColorKey);
    // Three cases: a stored colour is taken up as selected; stored white is what clearColor
    // leaves, so it shows as an empty swatch with m_colorSelected still false from its
    // initializer; with nothing stored the swatch is white.
    if (stored && !UserDefaultsColor::isWhite(*stored)) {
        m_selectedColor = *stored;
        setSwatch(*stored);
        m_colorSelected = true;
    } else if (stored) {
        setSwatch(Qt::transparent);
    } else {
        setSwatch(Qt::white);
        m_colorSelected = false;
    }

    // Each opening starts from the picture as it is; the owner's icon keeps its shape
    // until the next change.
    m_defaults->setInteger(IconComposition::ShapeKey, 0);
    // The marks must be set to match the shape just stored, because updateSelectionBackground
    // moves only the highlight.
    m_defaultCheckboxButton->setState(VKCheckBoxButton::OnState);
    m_roundCheckboxButton->setState(VKCheckBoxButton::OffState);
    m_roundedRectangleCheckboxButton->setState(VKCheckBoxButton::OffState);
    updateSelectionBackground();
    updateShapePictures();
}

// The widget does not fill its own background, so the whole area is painted here, with the colour
// looked up from the palette at each paint.
void IconEditorController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ClassicColors::popoverColor(palette()));
}

// Runs a copy of the handler, so the handler may replace or clear itself while it is running.
void IconEditorController::runChangesHandler()
{
    // The owner sets the handler right after presenting; a control used before that has
    // no one to tell.
    if (const std::function<void()> handler = m_editorChangesHandler)
        handler();
}

// Every way of choosing a shape ends here. The key is written first, because the handler and the
// highlight may both read it. For shape 1 the marks become off, on, off. The sample pictures are
// not redrawn, as they depend on the colour alone.
void IconEditorController::selectShape(int shape)
{
    m_defaults->setInteger(IconComposition::ShapeKey, shape);
    m_defaultCheckboxButton->setState(shape == 0 ? VKCheckBoxButton::OnState : VKCheckBoxButton::OffState);
    m_roundCheckboxButton->setState(shape == 1 ? VKCheckBoxButton::OnState : VKCheckBoxButton::OffState);
    m_roundedRectangleCheckboxButton->setState(shape == 2 ? VKCheckBoxButton::OnState
                                                          : VKCheckBoxButton::OffState);
    runChangesHandler();
    // Reads the stored shape after the handler has run, so the highlight follows the defaults even
    // if the handler changed them.
    updateSelectionBackground();
}

void IconEditorController::selectDefault()
{
    selectShape(0);
}

void IconEditorController::selectRound()
{
    selectShape(1);
}

void IconEditorController::selectRoundedRectangle()
{
    selectShape(2);
}

// Nothing is stored for the four options; the state lives in the check box until the owner reads
// it.
void IconEditorController::selectWhiteListing()
{
    runChangesHandler();
}

void IconEditorController::selectIncognito()
{
    runChangesHandler();
}

void IconEditorController::selectRegisterAsBrowser()
{
    runChangesHandler();
}

void IconEditorController::selectCreateAsTabbed()
{
    runChangesHandler();
}

void IconEditorController::showColorPicker()
{
    showColorPanel();
}

void IconEditorController::showColorPanel()
{
    m_colorPanel = &ColorPanel::shared();
    // Continuous mode reports colours while the user is still dragging, so selectColor can run
    // many times for one choice, each time storing, redrawing and telling the owner.
    m_colorPanel->setContinuous(true);
    ColorPanelTarget::shared().setTarget(this, [this] { selectColor(); });
    m_colorPanel->makeKeyAndOrderFront();
}

// Drops the target only: m_colorPanel stays set, so colorPanel() still answers with the panel.
void IconEditorController::hideColorPanel()
{
    ColorPanelTarget::shared().clearTarget(this);
}

void IconEditorController::selectColor()
{
    // The panel is shared and may still report after the popover has closed; a late colour must
    // not overwrite the stored one.
    if (!isVisible())
        return;
    const QColor color = ColorPanel::shared().color();
    m_selectedColor = color;
    setSwatch(color);
    m_colorSelected = true;
    UserDefaultsColor::setColor(*m_defaults, color, IconComposition::ColorKey);
    // White shows as an empty swatch, just as stored white does on loading. m_colorSelected stays
    // true for now, but the next opening reads the stored white as no colour.
    if (UserDefaultsColor::isWhite(color))
        setSwatch(Qt::transparent);
    updateShapePictures();
    runChangesHandler();
}

// Stores white instead of removing the key, which leads the next opening to the empty swatch.
// m_selectedColor keeps its old value but is ignored while m_colorSelected is false.
void IconEditorController::clearColor()
{
    setSwatch(Qt::transparent);
    m_colorSelected = false;
    UserDefaultsColor::setColor(*m_defaults, Qt::white, IconComposition::ColorKey);
    updateShapePictures();
    runChangesHandler();
}

void IconEditorController::updateSelectionBackground()
{
    // All three are hidden first, so exactly one is left showing. Any stored value other than 1 or
    // 2 falls to the default box.
    m_defaultSelectionBackground->hide();
    m_roundSelectionBackground->hide();
    m_roundedRectSelectionBackground->hide();
    const qint64 type = m_defaults->integerForKey(IconComposition::ShapeKey);
    if (type == 1)
        m_roundSelectionBackground->show();
    else if (type == 2)
        m_roundedRectSelectionBackground->show();
    else
        m_defaultSelectionBackground->show();
}

void IconEditorController::viewDidDisappear()
{
    // A handler may replace or remove itself: run a copy.
    if (const std::function<void()> handler = m_editorCloseHandler)
        handler();
}

void IconEditorController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Spontaneous hides come from the window system, as when the window is minimized, and do not
    // count as closing. Any other hide runs the close handler, each time it happens.
    if (!event->spontaneous())
        viewDidDisappear();
}

QColor IconEditorController::swatchBackground() const
{
    return static_cast<const ColorSwatch*>(m_selectColorButton)->background;
}

void IconEditorController::setSwatch(const QColor& background)
{
    auto* swatch = static_cast<ColorSwatch*>(m_selectColorButton);
    swatch->background = background;
    // The background is a plain field, so the repaint has to be asked for.
    swatch->update();
}

void IconEditorController::updateShapePictures()
{
    // The pictures show the shapes in the colour the icon will get.
    const Image logo(GlowingLogo::logoImage(256));
    // Without a selected colour compose gets none and fills the shapes white.
    const std::optional<QColor> color =
        m_colorSelected ? std::optional<QColor>(m_selectedColor) : std::nullopt;
    const struct
    {
        QAbstractButton* button;
        int shape;
    } pictures[] = {{m_defaultButton, 0}, {m_roundButton, 1}, {m_roundedRectangleButton, 2}};
    for (const auto& picture : pictures) {
        // The outline is painted into this local image, so the logo stays clean for the next
        // shape.
        QImage composed = IconComposition::compose(logo, picture.shape, color).largestRepresentation();
        if (picture.shape != 0)
            outlineShape(composed, picture.shape);
        // The full-size picture is handed over; the button scales it down to the icon size set in
        // shapeColumn.
        picture.button->setIcon(QIcon(QPixmap::fromImage(composed)));
    }
}
