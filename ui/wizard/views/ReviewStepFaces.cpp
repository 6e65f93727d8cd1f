/*
 * Builds what the review step shows before, during and after an app is created. The review and
 * success faces read the wizard store once, when constructed. The creating face listens to the
 * store's progress signal and passes each value, capped, to its labels, graphic and bar, which
 * ease on from what is on screen. The graphic serves both the creating and the success face,
 * chosen by a flag, and reads the store again while painting, so the store must outlive it.
 */
#include "ReviewStepFaces.h"

#include "ReviewStepIcons.h"
#include "ReviewStepView.h"
#include "WizardLabels.h"

#include "AppIconView.h"
#include "ui/kit/CardView.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"
#include "ui/kit/PictureCache.h"
#include "ui/wizard/store/AppCreationWizardStore.h"

#include "platform/gui/Symbols.h"
#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QConicalGradient>
#include <QDateTime>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using namespace Tokens;

constexpr int IconSide = ReviewStepIcons::BadgeSide;

// Text of up to two lines, cut at its end or in its middle when it needs more.
class TwoLineLabel final : public TokenLabel
{
public:
    // The full text is kept apart in m_full, because setText later replaces the label's own text
    // with the cut version.
    TwoLineLabel(const QString& text, const QFont& font, ColorToken color, Qt::TextElideMode mode)
        : TokenLabel(text, font, color), m_full(text), m_mode(mode)
    {
        setWordWrap(true);
        // Ignoring the width hint lets the layout make the label narrower than its text; the
        // wrapping then follows whatever width it is given.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(text);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        TokenLabel::resizeEvent(event);
        // Always fitted from the full text, so words cut at a narrow width come back when the
        // label widens. Setting the text only when it differs avoids needless layout passes from
        // inside a resize.
        const QString shown = fitted(width());
        if (shown != text())
            setText(shown);
    }

private:
    QString fitted(int width) const
    {
        // Before the first layout there may be no width to fit to.
        if (width <= 0)
            return m_full;
        const QFontMetrics metrics(font());
        QTextLayout layout(m_full, font());
        QTextOption option;
        // Breaks inside a word when it must, so a long address without spaces still wraps to the
        // width.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QList<QTextLine> lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << line;
        }
        layout.endLayout();
        if (lines.size() <= 2)
            return m_full;
        if (m_mode == Qt::ElideRight) {
            // The first line stays as it was wrapped, and everything after it is cut to fit one
            // line. More than two lines exist at this point, so lines[1] is valid.
            const QString first = m_full.left(lines[1].textStart()).trimmed();
            return first + QLatin1Char('\n') +
                   metrics.elidedText(m_full.mid(lines[1].textStart()), Qt::ElideRight, width);
        }
        // Middle: keep the start and the end, broken over two lines.
        const QString middle =
            metrics.elidedText(m_full, Qt::ElideMiddle, 2 * width - metrics.averageCharWidth() * 2);
        // The cut text is halved by character count, not by width: 41 characters become 20 and 21.
        // Since the halves can differ in width, the budget above is two lines less two average
        // characters, which leaves some slack.
        const int split = middle.size() / 2;
        return middle.left(split) + QLatin1Char('\n') + middle.mid(split);
    }

    QString m_full;
    Qt::TextElideMode m_mode;
};

// The header card's icon: the composed preview or the icon with a shadow, else the icon
// preview card.
class HeaderIconView final : public QWidget
{
public:
    explicit HeaderIconView(const QImage& image) : m_image(image)
    {
        setObjectName(u"reviewHeaderIcon"_s);
        // Four pixels on each side give the shadow room around the icon; paintEvent starts its box
        // at 4, 4 to match.
        setFixedSize(IconSide + 8, IconSide + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF box(4, 4, IconSide, IconSide);
        const QRectF target = KitPainting::fittedCentred(m_image.size(), box);
        const qreal ratio = devicePixelRatioF();
        // Blurring is costly, so the shadow is kept until the target size or the screen's pixel
        // ratio changes. The image is not part of the key because it stays the same for the
        // widget's life.
        const KitPainting::BlurredImage& shadow =
            m_shadow.get({target.size(), ratio}, [&] { return shadowOf(target.size(), ratio); });
        KitPainting::drawBlurredImage(painter, shadow, target.topLeft() + QPointF(0, 2));
        painter.drawImage(target, m_image);
    }

private:
    // The shadow takes the picture's own outline.
    KitPainting::BlurredImage shadowOf(const QSizeF& size, qreal ratio) const
    {
        const QImage silhouette =
            KitPainting::inColor(m_image, SystemColors::withOpacity(SystemColors::black(), 0.15));
        // Scaled to device pixels before blurring: at a ratio of 2, a target of 40 by 40 gives a
        // silhouette of 80 by 80.
        const QImage scaled =
            silhouette.scaled(size.toSize() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return KitPainting::blurredImage(scaled, 4, ratio);
    }

    QImage m_image;
    PictureCache<std::pair<QSizeF, qreal>, KitPainting::BlurredImage> m_shadow;
};

// Picks the widget from the store's state at the time of the call. The widget comes back without a
// parent, and the layout it is added to takes it over.
QWidget* headerIcon(const AppCreationWizardStore& store)
{
    const QImage icon = store.appIcon().largestRepresentation();
    switch (ReviewStepIcons::headerIconCase(store.iconEnhancementApplied(), store.isCustomAssetIcon(),
                                            !icon.isNull())) {
    case ReviewStepIcons::HeaderIcon::Enhanced:
        return new HeaderIconView(ReviewStepIcons::composedPreview(store));
    case ReviewStepIcons::HeaderIcon::CustomAsset:
        return new HeaderIconView(icon);
    case ReviewStepIcons::HeaderIcon::IconView:
        break;
    }
    return new AppIconView(store.appIcon(), false);
}

QColor resolved(const ColorToken& token, const QWidget* widget)
{
    return token.resolve(widget->palette());
}

QConicalGradient ringGradient(const QPointF& centre, const QWidget* widget)
{
    // The sweep starts and ends in the same colour, so no seam shows where it closes. The deeper
    // blue halfway round is what makes the ring's turning visible.
    QConicalGradient gradient(centre, 0);
    const QColor bright = resolved(Colors::brightBlue(), widget);
    gradient.setColorAt(0, bright);
    gradient.setColorAt(0.5, resolved(Colors::deepBlue(), widget));
    gradient.setColorAt(1, bright);
    return gradient;
}

qreal pingPong(qreal t)
{
    // Folds time into a rise and a fall of one unit each: 0.25 and 1.75 both give 0.25 before
    // easing, and 2 is back at 0. Callers pass a value above zero, as fmod keeps the sign of a
    // negative one.
    const qreal phase = std::fmod(t, 2.0);
    return KitPainting::easeInOut().valueForProgress(phase <= 1 ? phase : 2 - phase);
}

} // namespace

// MARK: Summary row

SummaryRow::SummaryRow(const QString& title, const QString& value, QWidget* parent)
    : QWidget(parent), m_title(new TokenLabel(title, Fonts::bodyFont().font(), Colors::primaryText(), this)),
      m_value(new TokenLabel(value, Fonts::bodyFont().font(), Colors::secondaryText(), this))
{
    setObjectName(u"summaryRow"_s);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A long folder keeps both ends in view.
    m_value->setElideMode(Qt::ElideMiddle);
    // Gives the whole value when the label has to shorten it.
    m_value->setToolTip(value);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_title);
    row->addStretch(1);
    row->addWidget(m_value);
}

QString SummaryRow::displayedValue() const
{
    // May be shorter than value(), which returns the full text even when the label elides it.
    return m_value->displayedText();
}

QString SummaryRow::title() const
{
    return m_title->text();
}

QString SummaryRow::value() const
{
    return m_value->text();
}

// MARK: Review face

ReviewFace::ReviewFace(const AppCreationWizardStore& store, QWidget* parent) : QWidget(parent)
{
    setObjectName(u"reviewFace"_s);
    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(16);
    headerRow->addWidget(headerIcon(store));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* name = new TwoLineLabel(store.appName(), Fonts::headlineMediumFont().font(), Colors::primaryText(),
                                  Qt::ElideRight);
    name->setObjectName(u"reviewAppName"_s);
    // An address is cut in its middle, so both its start and its end stay readable, while the name
    // above loses only its end.
    auto* address = new TwoLineLabel(store.appURL(), Fonts::captionFont().font(), Colors::secondaryText(),
                                     Qt::ElideMiddle);
    address->setObjectName(u"reviewAppAddress"_s);
    // This stretch and its twin below centre the two texts vertically beside the icon.
    texts->addStretch(1);
    texts->addWidget(name);
    texts->addWidget(address);
    texts->addStretch(1);
    // The stretch gives the texts all the width the icon leaves. They need it, since TwoLineLabel
    // ignores its own width hint.
    headerRow->addLayout(texts, 1);

    auto* summary = new QWidget;
    auto* summaryStack = new QVBoxLayout(summary);
    summaryStack->setContentsMargins(0, 0, 0, 0);
    summaryStack->setSpacing(12);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new SymbolLabel(u"list.clipboard"_s, 14, Colors::brightBlue()));
    QFont headingFont = Fonts::subheadlineFont().font();
    headingFont.setWeight(QFont::Medium);
    heading->addWidget(
        new TokenLabel(ReviewStepView::tr("Configuration Summary"), headingFont, Colors::primaryText()));
    heading->addStretch(1);
    summaryStack->addLayout(heading);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(8);
    // What is listed, and in which order, is decided by summaryItems; a row here only displays it.
    for (const ReviewStepView::SummaryItem& item : ReviewStepView::summaryItems(store))
        rows->addWidget(new SummaryRow(item.title, item.value));
    summaryStack->addLayout(rows);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    // One outset for each of the two cards that meet at the gap comes off the spacing, so the
    // visible distance keeps the face's full figure. With a spacing of 24 and an outset of 4, say,
    // the layout would get 16.
    stack->setSpacing(ReviewStepView::faceSpacing(ReviewStepView::Face::Review) - 2 * CardView::Outset);
    stack->addWidget(cardStyle(header));
    stack->addWidget(cardStyle(summary));
}

QList<SummaryRow*> ReviewFace::rows() const
{
    // Searches the whole widget tree, as the rows sit inside the summary card and are not direct
    // children.
    return findChildren<SummaryRow*>();
}

// MARK: Graphic

CreationGraphic::CreationGraphic(const AppCreationWizardStore& store, bool success, QWidget* parent)
    : QWidget(parent), m_store(store), m_success(success), m_ring(new QVariantAnimation(this)),
      m_badge(new QVariantAnimation(this)), m_dotClock(new QVariantAnimation(this))
{
    setObjectName(success ? u"successGraphic"_s : u"creationGraphic"_s);
    setFixedSize(Side, Side);
    // Starting from 0 gives each animation a real number to read before it first runs. Each change
    // of value repaints the whole graphic.
    for (QVariantAnimation* animation : {m_ring, m_badge, m_dotClock}) {
        animation->setStartValue(0.0);
        animation->setEndValue(0.0);
        connect(animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }
    if (success) {
        // One turn every six seconds, and a slow pulse of the badge.
        m_ring->setStartValue(0.0);
        // Angles 0 and 360 look the same, so the endless loop shows no jump. With no easing curve
        // set, the turn keeps an even speed.
        m_ring->setEndValue(360.0);
        m_ring->setDuration(SuccessTurnDuration);
        m_ring->setLoopCount(-1);
        m_ring->start();
        const qreal now = QDateTime::currentMSecsSinceEpoch() / 1000.0;
        // The far end of the pulse is taken from the clock once and then kept. It lies between
        // 0.95 and 1.05: a sine of 0.8 gives 1.04, one of -0.8 gives 0.96, so the badge may swell
        // or shrink.
        m_badgeTarget = 1 + 0.05 * std::sin(2 * now);
        m_badge->setStartValue(1.0);
        // The pulse reaches its far end halfway and is back at 1 by the end, so successive loops
        // join without a jump. That is why one loop lasts two pulse durations.
        m_badge->setKeyValueAt(0.5, m_badgeTarget);
        m_badge->setEndValue(1.0);
        m_badge->setEasingCurve(KitPainting::easeInOut());
        m_badge->setDuration(2 * SuccessPulseDuration);
        m_badge->setLoopCount(-1);
        m_badge->start();
    } else {
        m_dotClock->setStartValue(0.0);
        // dotScale reads the clock's loop and time rather than this value. The run from 0 to 1 is
        // there to keep valueChanged firing, and so the dots repainting. The clock is not started
        // here; setProgress does that.
        m_dotClock->setEndValue(1.0);
        m_dotClock->setDuration(2 * DotPulseDuration);
        m_dotClock->setLoopCount(-1);
        // The badge rests at full size, so the first animateTo has 1 to start from.
        m_badge->setStartValue(1.0);
        m_badge->setEndValue(1.0);
        setProgress(store.creationProgress());
    }
}

void CreationGraphic::animateTo(QVariantAnimation* animation, qreal target, int duration)
{
    // Read before the stop and the new end values, so a target that changes midway continues from
    // what is on screen. Halfway from 0 to 180, a new target of 360 runs from 90 to 360.
    const qreal from = animation->currentValue().toReal();
    // Needed because start() does nothing on an animation that is already running.
    animation->stop();
    animation->setStartValue(from);
    animation->setEndValue(target);
    animation->setDuration(duration);
    animation->start();
}

void CreationGraphic::setProgress(double progress)
{
    // The success graphic runs the endless loops set up in the constructor, which a progress value
    // must not replace.
    if (m_success)
        return;
    // Five turns over the whole creation: a progress of 0.5 aims at 900 degrees, two and a half
    // turns.
    m_ringTarget = progress * 360 * 5;
    animateTo(m_ring, m_ringTarget, RingTurnDuration);
    // Two full swings over the creation: 1.1 at a progress of 0.125, 1 at 0.25 and 0.9 at 0.375.
    m_badgeTarget = 1 + 0.1 * std::sin(progress * M_PI * 4);
    m_badge->setEasingCurve(KitPainting::easeInOut());
    animateTo(m_badge, m_badgeTarget, BadgePulseDuration);
    // The dots appear only above a tenth of the progress; at exactly 0.1 they are still hidden.
    const qreal dots = progress > 0.1 ? 1.0 : 0.0;
    // Acts only when crossing that threshold. Starting the stopped clock takes it back to zero, so
    // the dots come in one after another again.
    if (dots != m_dotTarget) {
        m_dotTarget = dots;
        if (dots > 0)
            m_dotClock->start();
        else
            m_dotClock->stop();
    }
}

qreal CreationGraphic::dotScale(int index) const
{
    if (m_dotTarget <= 0)
        return 0;
    // Each dot swells and shrinks over two seconds, a tenth of a second after the one before.
    const qreal elapsed = m_dotClock->currentLoop() * 2.0 * DotPulseDuration + m_dotClock->currentLoopTime();
    // Elapsed time counts the finished loops too, so a delayed dot does not fall back to zero
    // whenever the clock loops. With a pulse of 1000 ms and a step of 100 ms, dot 3 at 2500 ms has
    // run 2200 ms, which pingPong folds to 0.2 before easing. At 200 ms it is still waiting and
    // has no size.
    const qreal own = elapsed - index * DotDelayStep;
    return own <= 0 ? 0 : pingPong(own / DotPulseDuration);
}

void CreationGraphic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(rect()).center();

    // Dots, ring and badge are painted in that order, so each lies over the one before.
    if (!m_success) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Colors::brightBlue().withOpacity(0.3).resolve(palette()));
        for (int i = 0; i < DotCount; ++i) {
            const qreal scale = dotScale(i);
            if (scale <= 0)
                continue;
            // The dots sit an eighth of a turn apart. Dot 0 is to the right and, as y grows
            // downwards, dot 2 is straight below the centre.
            const QPointF at =
                centre + QPointF(DotOrbit * std::cos(i * M_PI / 4), DotOrbit * std::sin(i * M_PI / 4));
            // The scale sets the radius, so a fully swollen dot is 4 pixels across.
            painter.drawEllipse(at, 2 * scale, 2 * scale);
        }
    }

    // The turn is made about the centre by moving it to the origin and back. Saving and restoring
    // keeps the rotation off the badge, which must stay upright.
    painter.save();
    painter.translate(centre);
    painter.rotate(m_ring->currentValue().toReal());
    painter.translate(-centre);
    painter.setPen(QPen(QBrush(ringGradient(centre, this)), m_success ? 2 : 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, 50, 50);
    painter.restore();

    // A value of zero would make the badge vanish, so it counts as full size.
    const qreal scale = m_badge->currentValue().toReal() > 0 ? m_badge->currentValue().toReal() : 1.0;
    const BadgePicture& badge = badgePicture();
    painter.translate(centre);
    painter.scale(scale, scale);
    // The origin is now the widget's centre, so a box around it makes the badge scale from its
    // middle.
    const QRectF box(-IconSide / 2.0, -IconSide / 2.0, IconSide, IconSide);
    // Drawn before the picture so that it lies beneath, and 3 pixels lower.
    if (m_success)
        KitPainting::drawBlurredImage(painter, badge.glow, box.topLeft() + QPointF(0, 3));
    painter.drawImage(box, badge.picture);
}

const CreationGraphic::BadgePicture& CreationGraphic::badgePicture()
{
    // The badge pulses and the ring turns: every frame repaints the badge, whose picture and
    // glow change only with the icon, the choices, the appearance or the screen.
    const qreal ratio = devicePixelRatioF();
    // The creating graphic has no glow, so its key carries an invalid colour and does not change
    // with that tint.
    const QColor glowColor = m_success ? Colors::brightBlue().withOpacity(0.3).resolve(palette()) : QColor();
    // The key must name everything the drawing below depends on. Anything left out could change
    // and the old picture would still be shown.
    const BadgeKey key{ReviewStepIcons::badgeInputs(m_store, resolved(Colors::brightBlue(), this), ratio),
                       glowColor};
    return m_badgePicture.get(key, [&] {
        BadgePicture drawn;
        // The tint is taken from the key, so the picture is drawn in the very colour it is stored
        // under.
        drawn.picture = ReviewStepIcons::badgeImage(m_store, key.inputs.placeholderTint, ratio);
        if (m_success) {
            // The badge's glow takes its own outline.
            drawn.glow = KitPainting::blurredImage(KitPainting::inColor(drawn.picture, glowColor), 6, ratio);
        }
        return drawn;
    });
}

// MARK: Progress bar

CreationProgressBar::CreationProgressBar(QWidget* parent)
    : QWidget(parent), m_width(new QVariantAnimation(this))
{
    setObjectName(u"creationProgressBar"_s);
    setFixedSize(Width, Height);
    m_width->setDuration(Duration);
    m_width->setEasingCurve(KitPainting::easeInOut());
    // The bar starts empty, and fillWidth has a number to read before the first progress arrives.
    m_width->setStartValue(0.0);
    m_width->setEndValue(0.0);
    connect(m_width, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void CreationProgressBar::setProgress(double progress)
{
    m_target = progress * Width;
    // The width on screen is read before the end values change, so a new progress carries on from
    // it instead of jumping. The target may lie past the track; paintEvent limits what is drawn.
    const qreal from = fillWidth();
    m_width->stop();
    m_width->setStartValue(from);
    m_width->setEndValue(m_target);
    m_width->start();
}

qreal CreationProgressBar::fillWidth() const
{
    return m_width->currentValue().toReal();
}

void CreationProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, 0, Width, Height);
    painter.fillPath(KitPainting::roundedRect(track, 6),
                     Colors::brightBlue().withOpacity(0.2).resolve(palette()));
    // A progress past its end still fills only the track.
    const qreal width = qBound<qreal>(0, fillWidth(), Width);
    if (width <= 0)
        return;
    const QRectF fill(0, 0, width, Height);
    // The gradient spans the filled part rather than the track, so the deeper blue is at the
    // leading edge at any progress.
    QLinearGradient gradient(fill.topLeft(), fill.topRight());
    gradient.setColorAt(0, resolved(Colors::brightBlue(), this));
    gradient.setColorAt(1, resolved(Colors::deepBlue(), this));
    // The radius is at most half the width, so the corners of a short fill do not overlap: a fill
    // 4 pixels wide gets a radius of 2.
    painter.fillPath(KitPainting::roundedRect(fill, qMin<qreal>(6, width / 2)), gradient);
}

// MARK: Creating face

CreatingFace::CreatingFace(const AppCreationWizardStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_graphic(new CreationGraphic(store, false)),
      m_bar(new CreationProgressBar),
      m_title(new TokenLabel(ReviewStepView::tr("Creating %1...").arg(store.appName()),
                             Fonts::title3MediumFont().font(), Colors::primaryText())),
      m_stage(new TokenLabel(QString(), Fonts::bodyFont().font(), Colors::secondaryText())),
      m_percent(new TokenLabel(QString(), Fonts::captionFont().font(), Colors::secondaryText())),
      m_stageFade(new QVariantAnimation(this))
{
    setObjectName(u"creatingFace"_s);
    m_title->setObjectName(u"creatingTitle"_s);
    m_stage->setObjectName(u"creationStage"_s);
    m_percent->setObjectName(u"creationPercent"_s);
    for (TokenLabel* label : {m_title, m_stage, m_percent})
        label->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(12);
    texts->addWidget(m_title);
    texts->addWidget(m_stage);
    auto* progress = new QVBoxLayout;
    progress->setSpacing(8);
    progress->addWidget(m_bar, 0, Qt::AlignHCenter);
    progress->addWidget(m_percent);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(ReviewStepView::faceSpacing(ReviewStepView::Face::Creating));
    stack->addWidget(m_graphic, 0, Qt::AlignHCenter);
    stack->addLayout(texts);
    stack->addLayout(progress);

    // The label takes ownership of the effect. It starts opaque, as the fade runs only when the
    // stage text changes.
    auto* stageOpacity = new QGraphicsOpacityEffect(m_stage);
    stageOpacity->setOpacity(1.0);
    m_stage->setGraphicsEffect(stageOpacity);
    m_stageFade->setDuration(300);
    m_stageFade->setEasingCurve(KitPainting::easeInOut());
    m_stageFade->setStartValue(0.0);
    m_stageFade->setEndValue(1.0);
    // With the effect as the connection's context, the lambda is no longer called once the effect
    // is gone.
    connect(m_stageFade, &QVariantAnimation::valueChanged, stageOpacity,
            [stageOpacity](const QVariant& value) { stageOpacity->setOpacity(value.toReal()); });

    connect(&store, &AppCreationWizardStore::creationProgressChanged, this, &CreatingFace::refresh);
    // Fills the labels from the store's present progress, without waiting for the next signal.
    refresh();
}

QLabel* CreatingFace::titleLabel() const
{
    return m_title;
}

QLabel* CreatingFace::stageLabel() const
{
    return m_stage;
}

QLabel* CreatingFace::percentLabel() const
{
    return m_percent;
}

void CreatingFace::refresh()
{
    // The animation ends before the engine writes the bundle, and this face shows only until
    // the engine answers: whether the creation is complete is the success face's to say, and a
    // creation that fails must never have looked complete.
    const double progress = std::min(m_store.creationProgress(), WritingProgress);
    const QString stage = ReviewStepView::creationStageMessage(progress);
    // Progress arrives far more often than the stage changes; comparing the texts restarts the
    // fade only for a new stage.
    if (stage != m_stage->text()) {
        // The first text replaces an empty label and appears at once, without a fade.
        const bool first = m_stage->text().isEmpty();
        m_stage->setText(stage);
        if (!first)
            m_stageFade->start();
    }
    // The percentage, the ring and the bar all take the same capped value, so they agree.
    m_percent->setText(ReviewStepView::tr("%1% complete").arg(ReviewStepView::percentComplete(progress)));
    m_graphic->setProgress(progress);
    m_bar->setProgress(progress);
}

// MARK: Action button

namespace {
// titleFont and paintEvent both work out the title's room from these sizes, and the two sums must
// stay the same for a fitted title to fit when drawn.
constexpr int ButtonSymbolSize = 14;
constexpr int ButtonSpacing = 8;
constexpr int ButtonPaddingH = 16;
constexpr int ButtonPaddingV = 12;

QFont buttonFont()
{
    return SystemFont::font(14, QFont::Medium);
}
} // namespace

ReviewActionButton::ReviewActionButton(const QString& symbol, const QString& title, int width,
                                       const QColor& fill, QWidget* parent)
    : QAbstractButton(parent), m_symbol(symbol), m_fill(fill)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Only the height is taken from sizeHint. It is measured with the unshrunk font, so buttons
    // whose titles shrink differently still have equal heights.
    setFixedSize(width, sizeHint().height());
}

void ReviewActionButton::shareTitleFont(ReviewActionButton* first, ReviewActionButton* second)
{
    // Sizes are compared in resolved pixels through QFontInfo, because a font set in points
    // reports no pixel size of its own. Call this once both titles and widths are final: from then
    // on titleFont returns the shared font and fits nothing anew.
    const QFont smaller =
        QFontInfo(first->titleFont()).pixelSize() <= QFontInfo(second->titleFont()).pixelSize()
            ? first->titleFont()
            : second->titleFont();
    first->m_sharedFont = smaller;
    second->m_sharedFont = smaller;
    first->update();
    second->update();
}

QFont ReviewActionButton::titleFont() const
{
    if (m_sharedFont)
        return *m_sharedFont;
    QFont font = buttonFont();
    // A button 130 wide leaves 130 - 32 - 14 - 8 = 76 for its title.
    const qreal room = width() - 2 * ButtonPaddingH - ButtonSymbolSize - ButtonSpacing;
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text());
    if (natural > room) {
        // Shrinks no further than four fifths; a title still too long is elided when painted. With
        // room for 76, a title of 95 gives exactly 0.8, and a 14 pixel font becomes 11 after
        // rounding down. One of 120 is held at 0.8 as well.
        const qreal factor = qMax(0.8, room / natural);
        // A QFont is sized either in pixels or in points, and the unused one reads -1, so the size
        // that is set is the one scaled.
        if (font.pixelSize() > 0)
            font.setPixelSize(qMax(1, qFloor(font.pixelSize() * factor)));
        else
            font.setPointSizeF(font.pointSizeF() * factor);
    }
    return font;
}

QSize ReviewActionButton::sizeHint() const
{
    const QFontMetrics metrics(buttonFont());
    return {width(), qMax(ButtonSymbolSize, metrics.height()) + 2 * ButtonPaddingV};
}

void ReviewActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QColor fill = m_fill;
    if (isDown())
        fill = fill.darker(115);
    painter.fillPath(KitPainting::roundedRect(box, 8), fill);
    if (hasFocus()) {
        painter.setPen(QPen(SystemColors::withOpacity(SystemColors::white(), 0.8), 1.5));
        painter.drawPath(KitPainting::roundedRect(box.adjusted(2, 2, -2, -2), 6));
    }
    const QFont font = titleFont();
    const qreal room = box.width() - 2 * ButtonPaddingH - ButtonSymbolSize - ButtonSpacing;
    const QFontMetricsF metrics(font);
    const qreal textWidth = qMin(room, metrics.horizontalAdvance(text()));
    // Symbol, gap and title are centred as one group. In a button 130 wide with a title of 70, the
    // group takes 92 and starts at 19.
    qreal x = box.center().x() - (ButtonSymbolSize + ButtonSpacing + textWidth) / 2;
    painter.drawPixmap(
        QPointF(x, box.center().y() - ButtonSymbolSize / 2.0),
        Symbols::pixmap(m_symbol, ButtonSymbolSize, SystemColors::white(), devicePixelRatioF()));
    x += ButtonSymbolSize + ButtonSpacing;
    painter.setFont(font);
    painter.setPen(SystemColors::white());
    // The extra pixel keeps a rounding difference from eliding a title that just fits.
    painter.drawText(QRectF(x, 0, textWidth + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(text(), Qt::ElideRight, textWidth + 1));
}

// MARK: Success face

SuccessFace::SuccessFace(AppCreationWizardStore& store, ReviewStepView& step, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"successFace"_s);
    // Decided once here, so the title and the message always use the same wording.
    const bool update = ReviewStepView::usesUpdateWording(store);
    QFont titleFont = Fonts::title2SemiboldFont().font();
    titleFont.setWeight(QFont::DemiBold);
    auto* title =
        new TokenLabel(update ? ReviewStepView::tr("App Updated!") : ReviewStepView::tr("App Created!"),
                       titleFont, Colors::primaryText());
    title->setObjectName(u"successTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    m_title = title;
    auto* message =
        new TokenLabel(update ? ReviewStepView::tr("%1 has been successfully updated.").arg(store.appName())
                              : ReviewStepView::tr("%1 has been successfully created and is ready to use.")
                                    .arg(store.appName()),
                       Fonts::bodyFont().font(), Colors::secondaryText());
    message->setObjectName(u"successMessage"_s);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    message->setMaximumWidth(ReviewStepView::faceMaximumWidth(ReviewStepView::Face::Success));
    // The whole message stays readable: the label keeps the height its wrapped lines need.
    message->setMinimumHeight(message->heightForWidth(message->maximumWidth()));
    m_message = message;

    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addWidget(title);
    texts->addWidget(message);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addStretch(1);
    // Without a path there is nothing to launch. The button is then left out, and the font sharing
    // below is skipped.
    if (!store.createdAppPath().isEmpty()) {
        m_launch = new ReviewActionButton(u"arrow.up.right.square"_s, ReviewStepView::tr("Launch App"), 130,
                                          resolved(Colors::brightBlue(), this));
        m_launch->setObjectName(u"launchAppButton"_s);
        connect(m_launch, &QAbstractButton::clicked, &store, &AppCreationWizardStore::launchCreatedApp);
        buttons->addWidget(m_launch);
    }
    m_reveal = new ReviewActionButton(u"folder"_s, ReviewStepView::tr("Show in Folder"), 170,
                                      SystemColors::resolve(SystemColors::Role::ControlAccent, palette()));
    m_reveal->setObjectName(u"revealAppButton"_s);
    // Revealing goes through the step, while launching above goes straight to the store.
    connect(m_reveal, &QAbstractButton::clicked, &step, &ReviewStepView::revealCreatedApp);
    buttons->addWidget(m_reveal);
    buttons->addStretch(1);
    // One title is never drawn smaller than the other.
    if (m_launch)
        ReviewActionButton::shareTitleFont(m_launch, m_reveal);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(ReviewStepView::faceSpacing(ReviewStepView::Face::Success));
    // In success mode the graphic starts its own endless loops when constructed, so the face has
    // nothing to drive.
    stack->addWidget(new CreationGraphic(store, true), 0, Qt::AlignHCenter);
    stack->addLayout(texts);
    stack->addLayout(buttons);
}
