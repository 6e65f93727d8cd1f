/*
 * Builds the icon column of the wizard: a preview card with a status line, and an options card
 * with shape buttons, a colour swatch and small tool buttons. The store holds the icon, shape,
 * colour and busy flags; user actions write to it, and its change signals lead back to refresh(),
 * which derives the status, selection, ring and button visibility anew. The one piece of state
 * kept here is whether the card has opened the shared colour panel, which decides if that panel's
 * changes count. The helper widgets above the view paint themselves from palette colours and,
 * where they move, from a PulsingScale that they repaint on.
 */
#include "IconCardView.h"

#include "EnhancedIconPreview.h"
#include "IconImageRoutines.h"
#include "IconShapeButton.h"
#include "WizardLabels.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"
#include "ui/wizard/store/AppCreationWizardStore.h"

#include "platform/gui/ColorPanel.h"
#include "platform/gui/Symbols.h"
#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace {

using Role = SystemColors::Role;

constexpr int StatusFontSize = 11;
constexpr int StatusHeight = 16;
constexpr int DotSide = 6;
// Both pulse times are half periods, as PulsingScale takes them: 600 gives the dot a full cycle of
// 1200 ms, and 800 gives the ring one of 1600 ms.
constexpr int DotPulseMs = 600;
constexpr int RingPulseMs = 800;
constexpr int ToolSymbolSize = 12;
constexpr int LabelSymbolSize = 10;
constexpr int LabelFontSize = 11;

// A rounded card behind a group of the icon column.
class IconCardPanel final : public QWidget
{
public:
    IconCardPanel(qreal radius, qreal fillOpacity, qreal strokeOpacity)
        : m_radius(radius), m_fillOpacity(fillOpacity), m_strokeOpacity(strokeOpacity)
    {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette& pal = palette();
        // The half-pixel inset puts the centre line of the 1-wide stroke inside the widget; on the
        // bare rectangle the outer half of the line would be clipped away.
        const QPainterPath card =
            KitPainting::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius);
        painter.fillPath(card, SystemColors::withOpacity(SystemColors::resolve(Role::ControlBackground, pal),
                                                         m_fillOpacity));
        painter.strokePath(card,
                           QPen(Tokens::Colors::primaryText().withOpacity(m_strokeOpacity).resolve(pal), 1));
    }

private:
    qreal m_radius;
    qreal m_fillOpacity;
    qreal m_strokeOpacity;
};

// The accent dot beside "Detecting...", pulsing.
class DetectingDot final : public QWidget
{
public:
    DetectingDot(PulsingScale* pulse, QWidget* parent) : QWidget(parent), m_pulse(pulse)
    {
        // The size has to hold the dot at its largest, so 1.2 must match the upper end of the
        // pulse it is given. 6 * 1.2 is 7.2, rounded up to 8, plus 2 makes a 10 by 10 widget,
        // which stays fixed so the header does not shift with the pulse.
        setFixedSize(qCeil(DotSide * 1.2) + 2, qCeil(DotSide * 1.2) + 2);
        connect(pulse, &PulsingScale::scaleChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal side = DotSide * m_pulse->scale();
        QRectF dot(0, 0, side, side);
        dot.moveCenter(QRectF(rect()).center());
        painter.setPen(Qt::NoPen);
        painter.setBrush(SystemColors::resolve(Role::Accent, palette()));
        painter.drawEllipse(dot);
    }

private:
    PulsingScale* m_pulse;
};

// The outline that shows which control has the keyboard focus.
void drawFocusRing(QPainter& painter, const QWidget& widget, const QPainterPath& outline)
{
    // The caller's painter may already be dimmed, as SymbolToolButton does while pressed. Full
    // opacity is set between save and restore, so the ring stays clear and the caller's dimming
    // still applies to what it draws next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(1);
    painter.strokePath(outline, QPen(SystemColors::resolve(Role::Accent, widget.palette()), 1));
    painter.restore();
}

// A plain button showing one symbol.
class SymbolToolButton final : public QAbstractButton
{
public:
    SymbolToolButton(const QString& symbol, ColorToken color, const QString& toolTip, QWidget* parent)
        : QAbstractButton(parent), m_symbol(symbol), m_color(color)
    {
        setToolTip(toolTip);
        setAccessibleName(toolTip);
        setCursor(Qt::PointingHandCursor);
        // The button is reached with the Tab key but does not take the focus when clicked, so a
        // mouse click brings up no focus ring.
        setFocusPolicy(Qt::TabFocus);
        // The 12-point symbol gets 3 points on each side, which leaves room for the focus ring
        // around it.
        setFixedSize(ToolSymbolSize + 6, ToolSymbolSize + 6);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (isDown())
            painter.setOpacity(0.6);
        if (hasFocus())
            drawFocusRing(painter, *this,
                          KitPainting::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4));
        QRectF symbol(0, 0, ToolSymbolSize, ToolSymbolSize);
        symbol.moveCenter(QRectF(rect()).center());
        painter.drawPixmap(
            symbol.topLeft(),
            Symbols::pixmap(m_symbol, ToolSymbolSize, m_color.resolve(palette()), devicePixelRatioF()));
    }

private:
    QString m_symbol;
    ColorToken m_color;
};

// A symbol and a caption, as the two option rows begin.
QHBoxLayout* optionCaption(const QString& symbol, const QString& text, QWidget* parent)
{
    auto* caption = new QHBoxLayout;
    caption->setSpacing(3);
    caption->addWidget(new SymbolLabel(symbol, LabelSymbolSize, Tokens::Colors::secondaryText(), parent));
    caption->addWidget(new TokenLabel(text, SystemFont::font(LabelFontSize, QFont::Medium),
                                      Tokens::Colors::secondaryText(), parent));
    return caption;
}

} // namespace

PulsingScale::PulsingScale(qreal from, qreal to, int halfPeriodMs, QObject* parent)
    : QObject(parent), m_from(from), m_to(to), m_scale(from), m_animation(new QVariantAnimation(this))
{
    // One loop goes there and back; each half eases in and out.
    m_animation->setDuration(2 * halfPeriodMs);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    // A count of -1 repeats without end, so the animation runs until setRunning(false) stops it.
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const qreal t = value.toReal();
        // Folds the linear progress into a way up and a way down. For 0.8 to 1.2, t = 0 gives half
        // = 0 and scale 0.8, t = 0.5 gives half = 1 and scale 1.2, and t = 0.75 gives half = 0.5,
        // the same scale as at t = 0.25. Both ends of a loop therefore meet without a jump.
        const qreal half = t < 0.5 ? t * 2 : (1 - t) * 2;
        m_scale = m_from + (m_to - m_from) * KitPainting::easeInOut().valueForProgress(half);
        Q_EMIT scaleChanged();
    });
}

void PulsingScale::setRunning(bool running)
{
    // IconCardView::refresh() calls this on every store change it follows, so a repeated request
    // must neither disturb a running pulse nor emit a needless change for one at rest.
    if (running == isRunning())
        return;
    if (running) {
        m_animation->start();
    } else {
        m_animation->stop();
        // Stopping an animation leaves its last value in place. The scale goes back to its start
        // and the change is announced, so listeners redraw at the resting size and not at a size
        // caught in mid-pulse.
        m_scale = m_from;
        Q_EMIT scaleChanged();
    }
}

bool PulsingScale::isRunning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

ColorSwatchButton::ColorSwatchButton(const QColor& color, QWidget* parent)
    : QAbstractButton(parent), m_color(color), m_ringPulse(new PulsingScale(1.0, 1.2, RingPulseMs, this)),
      m_colorAnimation(new QVariantAnimation(this))
{
    setObjectName(u"colorSwatch"_s);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(Side, Side);
    m_colorAnimation->setEasingCurve(KitPainting::easeInOut());
    // The animation writes the displayed colour itself, so the circle, the glyph's contrast and
    // its shadow follow each intermediate colour.
    connect(m_colorAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_color = value.value<QColor>();
        update();
    });
    connect(m_ringPulse, &PulsingScale::scaleChanged, this, qOverload<>(&QWidget::update));
}

void ColorSwatchButton::setColor(const QColor& color, int durationMs)
{
    // A running transition has to end first, even for an immediate change; otherwise its next step
    // would overwrite the new colour.
    m_colorAnimation->stop();
    if (durationMs <= 0) {
        m_color = color;
        update();
        return;
    }
    m_colorAnimation->setDuration(durationMs);
    // Starts from the colour on screen, which may lie halfway through an interrupted transition,
    // so a new target does not cause a jump.
    m_colorAnimation->setStartValue(m_color);
    m_colorAnimation->setEndValue(color);
    m_colorAnimation->start();
}

void ColorSwatchButton::setShowsRing(bool shows)
{
    m_showsRing = shows;
    // The pulse runs just while the ring is shown, so a swatch without one is not repainted
    // continuously.
    m_ringPulse->setRunning(shows);
    update();
}

void ColorSwatchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    QRectF circle(0, 0, CircleSide, CircleSide);
    circle.moveCenter(centre);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(circle);

    if (m_showsRing) {
        const qreal side = RingSide * m_ringPulse->scale();
        QRectF ring(0, 0, side, side);
        ring.moveCenter(centre);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(SystemColors::resolve(Role::Accent, palette()), 2));
        // The inset of 1 is half the pen's width of 2, so the outer edge of the ring lies exactly
        // at the pulsing side length.
        painter.drawEllipse(ring.adjusted(1, 1, -1, -1));
    }

    // The pulsing ring takes precedence over the focus outline, so two accent circles are not
    // drawn around the same swatch.
    if (hasFocus() && !m_showsRing) {
        QPainterPath focus;
        // With a 1-wide pen, an offset of 2.5 draws the line from 2 to 3 points outside the
        // circle, leaving a gap of 2.
        focus.addEllipse(circle.adjusted(-2.5, -2.5, 2.5, 2.5));
        drawFocusRing(painter, *this, focus);
    }

    const QColor glyph = IconImageRoutines::contrastingColor(m_color);
    // The shadow is the opposite of the glyph: black under a white glyph, white under any other.
    // Alpha 77 of 255 is about 30 percent.
    const QColor shadow = glyph == QColor(Qt::white) ? QColor(0, 0, 0, 77) : QColor(255, 255, 255, 77);
    QRectF mark(0, 0, GlyphSize, GlyphSize);
    mark.moveCenter(centre);
    const QPixmap brush = Symbols::pixmap(u"paintbrush.fill"_s, GlyphSize, glyph, devicePixelRatioF());
    // The shadow comes before the glyph so that it lies beneath it, shifted down by one point.
    KitPainting::drawImageShadow(painter, brush.toImage(), mark, shadow, 1, QPointF(0, 1));
    painter.drawPixmap(mark.topLeft(), brush);
}

// The first state that applies wins, so the order matters: loading hides detecting, and both hide
// the icon. With an icon present and its colour still being detected the result is Detecting; with
// all three true it is Loading.
IconCardView::Status IconCardView::statusFor(bool isLoadingFavicon, bool isDetectingColor, bool hasIcon)
{
    if (isLoadingFavicon)
        return Status::Loading;
    if (isDetectingColor)
        return Status::Detecting;
    return hasIcon ? Status::Ready : Status::NoIcon;
}

QString IconCardView::statusText(Status status)
{
    switch (status) {
    case Status::Loading:
        return tr("Loading...");
    case Status::Detecting:
        return tr("Detecting...");
    case Status::Ready:
        return tr("Ready");
    case Status::NoIcon:
        return tr("No icon");
    }
    // Reached only with a value outside the enumeration. The switch has no default, so compilers
    // that check this can warn when a new status lacks a text.
    return QString();
}

IconCardView::IconCardView(AppCreationWizardStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_dotPulse(new PulsingScale(0.8, 1.2, DotPulseMs, this))
{
    setObjectName(u"iconCard"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(makePreviewCard());
    layout->addWidget(makeOptionsCard());
    layout->addStretch(1);

    using StoreSignal = void (AppCreationWizardStore::*)();
    // These signals share one signature, so a single list serves them. The icon and the address
    // are both in it because the reset button's visibility depends on the two together.
    for (StoreSignal changed : std::initializer_list<StoreSignal>{
             &AppCreationWizardStore::appIconChanged, &AppCreationWizardStore::appURLChanged,
             &AppCreationWizardStore::isLoadingFaviconChanged,
             &AppCreationWizardStore::selectedIconShapeChanged})
        connect(&store, changed, this, &IconCardView::refresh);
    // A detected colour fades in over DetectedColorDuration, while any other change shows at once,
    // so the swatch keeps up with a colour being picked in the panel.
    connect(&store, &AppCreationWizardStore::selectedIconColorChanged, this, [this] {
        m_swatch->setColor(m_store.selectedIconColor(),
                           m_store.isApplyingDetectedColor() ? DetectedColorDuration : 0);
        refresh();
    });
    connect(&store, &AppCreationWizardStore::isDetectingIconColorChanged, this, &IconCardView::refresh);
    // The step's one link to the shared panel; it lasts as long as the step and keeps
    // following the panel after the panel is closed.
    connect(&ColorPanel::shared(), &ColorPanel::colorChanged, this, &IconCardView::colorPanelChanged);
    // Comes last because it writes to widgets that both cards create. It also gives the shape
    // buttons, the status and the reset button their first real state.
    refresh();
}

QWidget* IconCardView::makePreviewCard()
{
    auto* card = new IconCardPanel(12, 1.0, 0.04);
    card->setObjectName(u"iconPreviewCard"_s);
    card->setParent(this);

    m_statusText = new TokenLabel(QString(), SystemFont::font(StatusFontSize, QFont::Medium),
                                  Tokens::Colors::secondaryText(), card);
    m_statusText->setObjectName(u"iconStatus"_s);
    m_dot = new DetectingDot(m_dotPulse, card);
    m_dot->setObjectName(u"detectingDot"_s);
    auto* status = new QWidget(card);
    // The fixed height keeps the header steady when the status text changes or the dot appears.
    status->setFixedHeight(StatusHeight);
    auto* statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(4);
    // The label keeps to the trailing edge whatever its text.
    statusLayout->addStretch(1);
    statusLayout->addWidget(m_statusText);
    statusLayout->addWidget(m_dot);

    auto* header = new QHBoxLayout;
    header->addWidget(new TokenLabel(tr("App Icon"), SystemFont::font(14, QFont::DemiBold),
                                     Tokens::Colors::primaryText(), card));
    header->addStretch(1);
    header->addWidget(status);

    m_preview = new EnhancedIconPreview(m_store, card);
    m_preview->setDisplayScale(PreviewScale);
    m_preview->setFixedSize(PreviewFrame + 2 * PreviewPadding, PreviewFrame + 2 * PreviewPadding);

    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    layout->addLayout(header);
    layout->addWidget(m_preview, 0, Qt::AlignHCenter);
    return card;
}

QWidget* IconCardView::makeOptionsCard()
{
    auto* card = new IconCardPanel(10, 0.5, 0.03);
    card->setObjectName(u"iconOptionsCard"_s);
    card->setParent(this);

    auto* shapes = new QHBoxLayout;
    shapes->setSpacing(4);
    for (IconShape shape : IconShape::allCases()) {
        // The buttons start unselected and without a colour; refresh() sets both from the store.
        // The shape is captured by value because each click comes long after the loop variable is
        // gone.
        auto* button = new IconShapeButton(
            shape, false, std::nullopt, [this, shape] { selectShape(shape); }, card);
        m_shapeButtons << button;
        shapes->addWidget(button);
    }
    QHBoxLayout* shapeRow = optionCaption(u"app.dashed"_s, tr("Shape"), card);
    shapeRow->addStretch(1);
    shapeRow->addLayout(shapes);

    m_swatch = new ColorSwatchButton(m_store.selectedIconColor(), card);
    m_swatch->setToolTip(tr("Choose background color"));
    m_swatch->setAccessibleName(m_swatch->toolTip());
    connect(m_swatch, &QAbstractButton::clicked, this, &IconCardView::chooseBackgroundColor);
    m_clear = new SymbolToolButton(u"xmark.circle.fill"_s, Tokens::Colors::secondaryText(),
                                   tr("Clear custom styling"), card);
    m_clear->setObjectName(u"clearStylingButton"_s);
    connect(m_clear, &QAbstractButton::clicked, this, &IconCardView::clearCustomStyling);
    m_browse =
        new SymbolToolButton(u"folder"_s, Tokens::Colors::primaryText(), tr("Browse for icon file"), card);
    m_browse->setObjectName(u"browseIconButton"_s);
    connect(m_browse, &QAbstractButton::clicked, this, &IconCardView::browseForIconFile);
    m_reset = new SymbolToolButton(u"arrow.clockwise"_s, Tokens::Colors::primaryText(),
                                   tr("Reset to website icon"), card);
    m_reset->setObjectName(u"resetIconButton"_s);
    connect(m_reset, &QAbstractButton::clicked, this, &IconCardView::resetToWebsiteIcon);

    auto* tools = new QHBoxLayout;
    tools->setSpacing(6);
    // The casts give the braced list a single element type, which the loop needs.
    for (QWidget* tool : {static_cast<QWidget*>(m_swatch), static_cast<QWidget*>(m_clear),
                          static_cast<QWidget*>(m_browse), static_cast<QWidget*>(m_reset)})
        tools->addWidget(tool);
    QHBoxLayout* toolRow = optionCaption(u"paintbrush"_s, tr("Customization"), card);
    toolRow->addStretch(1);
    toolRow->addLayout(tools);

    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    layout->addLayout(shapeRow);
    layout->addLayout(toolRow);
    return card;
}

IconCardView::Status IconCardView::status() const
{
    return statusFor(m_store.isLoadingFavicon(), m_store.isDetectingIconColor(), !m_store.appIcon().isNull());
}

// Can be called at any time and any number of times: everything is worked out from the store and
// m_isColorPanelOpen, with nothing carried over from the previous call.
void IconCardView::refresh()
{
    const Status now = status();
    m_statusText->setText(statusText(now));
    // The cast relies on makePreviewCard() having created this label as a TokenLabel; a different
    // widget there would make it invalid.
    auto* label = static_cast<TokenLabel*>(m_statusText);
    label->setColor(now == Status::Ready ? ColorToken::system(Role::Green) : Tokens::Colors::secondaryText());
    m_dot->setVisible(now == Status::Detecting);
    m_dotPulse->setRunning(now == Status::Detecting);

    const IconShape selected = m_store.selectedIconShape();
    for (IconShapeButton* button : m_shapeButtons) {
        const bool isSelected = button->shape() == selected;
        // Just the selected shape gets the icon's colour; the others receive no colour, which also
        // clears the one a formerly selected button had.
        button->setSelection(isSelected,
                             isSelected ? std::optional<QColor>(m_store.selectedIconColor()) : std::nullopt);
    }
    m_swatch->setShowsRing(m_isColorPanelOpen);
    // Going back to the website's icon makes sense only with an icon to replace and an address to
    // search, so either one missing hides the button.
    m_reset->setVisible(!m_store.appIcon().isNull() && !m_store.appURL().isEmpty());
}

// Picking a shape counts as styling even if it is the shape already selected. The buttons are not
// touched here; they follow through refresh() on the store's signal.
void IconCardView::selectShape(IconShape shape)
{
    m_store.setSelectedIconShape(shape);
    m_store.setHasCustomIconEnhancements(true);
}

void IconCardView::chooseBackgroundColor()
{
    ColorPanel& panel = ColorPanel::shared();
    // The panel is shared, so it first gets this icon's colour. On the first opening the flag is
    // still false at this point, so a change reported because of this call would not be taken for
    // the user's choice.
    panel.setColor(m_store.selectedIconColor());
    panel.setContinuous(true);
    panel.makeKeyAndOrderFront();
    m_isColorPanelOpen = true;
    // The flag is not part of the store and no signal announces it, so the ring appears only
    // through this direct call.
    refresh();
}

void IconCardView::colorPanelChanged(const QColor& color)
{
    // Other parts of the program can use the same panel. Until this card has opened it, its
    // colours are ignored and leave the icon and its styling flag alone.
    if (!m_isColorPanelOpen)
        return;
    m_store.setSelectedIconColor(color);
    m_store.setHasCustomIconEnhancements(true);
}

// Resets the colour to white and drops the styling flag; the image and the selected shape stay as
// they are.
void IconCardView::clearCustomStyling()
{
    m_store.setSelectedIconColor(SystemColors::white());
    m_store.setHasCustomIconEnhancements(false);
}

// The store is changed only after the file has been chosen, loaded and found square enough, so
// cancelling or a rejected file leaves the current icon, colour and flag untouched.
void IconCardView::browseForIconFile()
{
    const std::optional<QString> path = IconImageRoutines::chooseIconFile();
    if (!path)
        return;
    // A file that does not load as an image is passed over in silence here.
    const Image image = IconImageRoutines::loadImageFile(*path);
    if (image.isNull())
        return;
    if (!IconImageRoutines::isSquareEnough(image)) {
        IconImageRoutines::showInvalidImageAlert(IconImageRoutines::notSquareMessage());
        return;
    }
    m_store.setAppIcon(image);
    startBorderColorDetection(image);
    m_store.setHasCustomIconEnhancements(true);
}

void IconCardView::resetToWebsiteIcon()
{
    // The old icon goes first, so the status does not read Ready for it during the search. The
    // search starts directly, without the 1000 ms pause of FaviconLoadTimer.
    m_store.setAppIcon(Image());
    m_store.fetchFavicon();
}

void IconCardView::startBorderColorDetection(const Image& image)
{
    // Nothing comes back here: the card learns of progress through isDetectingIconColorChanged and
    // of a new colour through selectedIconColorChanged.
    m_store.detectIconColor(image);
}

// Not the same as status() being Detecting: while a favicon is loading, status() gives Loading
// even if this is true.
bool IconCardView::isDetectingColor() const
{
    return m_store.isDetectingIconColor();
}
