/*
 * Lays out the content of the About window as one column of fixed width and paints its icon. The
 * constructor builds the column from top to bottom and then colours the labels; the same colouring
 * runs again whenever the palette changes. The icon goes its own way: its clipped picture and
 * shadow are prepared once, kept in a cache and only drawn when the widget repaints. A left press
 * that reaches the view is handed to the window system as the start of a window move.
 */
#include "AboutView.h"

#include "ui/kit/GlowingLogo.h"
#include "ui/kit/KitPainting.h"
#include "ui/kit/PictureCache.h"
#include "ui/onboarding/AboutLinks.h"
#include "ui/onboarding/LinkButton.h"

#include "platform/core/MainBundle.h"
#include "platform/gui/Symbols.h"
#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal NameSize = 24;
constexpr qreal VersionSize = 14;
constexpr qreal DescriptionSize = 14;
constexpr qreal NoticeSize = 12;
constexpr qreal AbbreviationSize = 14;
constexpr int NameSpacing = 4;
constexpr int LinkSpacing = 12;
constexpr int AbbreviationTopPadding = 4;
constexpr qreal IconShadowOpacity = 0.1;
constexpr qreal IconShadowRadius = 5;
// A positive y points down, so the shadow falls 2 points below the icon.
constexpr QPointF IconShadowOffset{0, 2};
// Fine enough for a screen of twice the resolution.
constexpr int ApplicationImagePixels = 2 * AboutView::IconSide;

// The icon, fitted into its square, clipped to rounded corners and casting a soft shadow;
// the "globe" symbol when there is no image.
class AboutIcon final : public QWidget
{
public:
    AboutIcon(const QImage& image, QWidget* parent) : QWidget(parent), m_image(image)
    {
        setObjectName(u"aboutIcon"_s);
        setAccessibleName(u"Tessavine"_s);
        // Room for the shadow around the square.
        setFixedSize(AboutView::IconSide + 12, AboutView::IconSide + 12);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The blur of the shadow is most of the drawing: it is done again only when the
        // picture changes, that is when the symbol that stands in for a missing image takes
        // another colour.
        const QColor symbolColor =
            m_image.isNull() ? SystemColors::resolve(SystemColors::Role::Label, palette()) : QColor();
        // With an image the key is the same invalid QColor at every paint, so a palette change
        // asks for no new picture. Without one the key is the label colour, and a change of that
        // colour leads to drawn() being called again.
        const Picture& picture = m_picture.get(symbolColor, [&] { return drawn(symbolColor); });
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The shadow goes first so that the picture covers it and only its soft edge shows.
        KitPainting::drawBlurredImage(painter, picture.shadow, picture.target.topLeft() + IconShadowOffset);
        painter.drawImage(picture.target, picture.rounded);
    }

private:
    // What one repaint needs: the clipped picture in its own pixels, the rectangle it fills in
    // widget coordinates, and the shadow made for that rectangle's size. The three are made
    // together and must stay together, since the shadow is placed from the target's corner.
    struct Picture
    {
        QImage rounded;
        QRectF target;
        KitPainting::BlurredImage shadow;
    };

    Picture drawn(const QColor& symbolColor) const
    {
        // The widget is 12 points larger than the icon, so an inset of 6 centres the square of 80
        // in the 92 points.
        const QRectF square(6, 6, AboutView::IconSide, AboutView::IconSide);
        QImage picture = m_image;
        if (picture.isNull())
            picture = Symbols::pixmap(u"globe"_s, AboutView::IconSide, symbolColor, 2.0).toImage();
        const QRectF target = KitPainting::fittedCentred(picture.size(), square);
        // Clipped to its rounded corners first, so that the shadow follows what is drawn.
        QImage rounded(picture.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels; without this the corners outside the clip would
        // show them.
        rounded.fill(Qt::transparent);
        {
            // The painter lives in a block of its own so that it has let go of the image before
            // the shadow is made from it and it is copied into the result.
            QPainter clip(&rounded);
            clip.setRenderHint(QPainter::Antialiasing);
            // The corner radius is given in points but the clipping happens in pixels. A picture
            // 160 pixels wide fitted to 80 points gives 2, so the radius of 16 becomes 32 pixels.
            const qreal pixelsPerPoint = picture.width() / target.width();
            clip.setClipPath(KitPainting::roundedRect(QRectF(rounded.rect()),
                                                      AboutView::IconCornerRadius * pixelsPerPoint));
            QImage pixels = picture;
            // QPainter divides an image's size by its device pixel ratio, so a picture marked with
            // ratio 2 would fill only half the width and height here. The change is made on a
            // copy, and picture keeps its own ratio.
            pixels.setDevicePixelRatio(1);
            clip.drawImage(0, 0, pixels);
        }
        return {rounded, target,
                KitPainting::imageShadow(rounded, target.size(),
                                         SystemColors::withOpacity(SystemColors::black(), IconShadowOpacity),
                                         IconShadowRadius)};
    }

    QImage m_image;
    PictureCache<QColor, Picture> m_picture;
};

} // namespace

QImage AboutView::applicationImage()
{
    return GlowingLogo::logoImage(ApplicationImagePixels);
}

AboutView::AboutView(const QImage& applicationImage, QWidget* parent)
    : QWidget(parent), m_image(applicationImage)
{
    setObjectName(u"AboutView"_s);
    setFixedWidth(ViewWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Padding, Padding, Padding, Padding);
    column->setSpacing(Spacing);

    m_icon = new AboutIcon(m_image, this);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);

    auto* nameBlock = new QVBoxLayout;
    nameBlock->setSpacing(NameSpacing);
    m_name = addLabel(u"Tessavine"_s, NameSize, QFont::Bold, u"nameLabel"_s);
    m_version = addLabel(tr("Version ") + MainBundle::shortVersionString(), VersionSize, QFont::Normal,
                         u"versionLabel"_s);
    nameBlock->addWidget(m_name);
    nameBlock->addWidget(m_version);
    column->addLayout(nameBlock);

    m_description =
        addLabel(tr("Tessavine is the most powerful way to turn websites into desktop apps. Build isolated, "
                    "lightweight apps powered by Chrome or other Chromium browsers, with full support "
                    "for extensions, profiles, and native desktop behaviors."),
                 DescriptionSize, QFont::Normal, u"descriptionLabel"_s);
    m_description->setWordWrap(true);
    // The column is 400 - 2 * 32 = 336 points wide; these margins leave 336 - 2 * 40 = 256 for the
    // wrapped lines.
    m_description->setContentsMargins(DescriptionPadding, 0, DescriptionPadding, 0);
    column->addWidget(m_description);

    auto* linkColumn = new QVBoxLayout;
    linkColumn->setSpacing(LinkSpacing);
    // The order of this table is both the order on screen and the order of links(). The object
    // name stays the same in every language, unlike the title.
    const struct
    {
        QString title;
        QUrl destination;
        const char16_t* name;
    } links[] = {
        {tr("Visit our Website"), AboutLinks::websiteURL(), u"websiteLink"},
        {tr("Privacy Policy"), AboutLinks::privacyPolicyURL(), u"privacyPolicyLink"},
        {tr("Terms of Service"), AboutLinks::termsOfServiceURL(), u"termsOfServiceLink"},
    };
    for (const auto& link : links) {
        auto* button = new LinkButton(link.title, link.destination, this);
        button->setObjectName(QString::fromUtf16(link.name));
        m_links.append(button);
        linkColumn->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addLayout(linkColumn);

    m_notice = addLabel(AboutLinks::noticeText(), NoticeSize, QFont::Normal, u"noticeLabel"_s);
    column->addWidget(m_notice);

    m_abbreviation =
        addLabel(u"\u05D1\u05E1\u05F4\u05D3"_s, AbbreviationSize, QFont::Medium, u"abbreviationLabel"_s);
    m_abbreviation->setContentsMargins(0, AbbreviationTopPadding, 0, 0);
    column->addWidget(m_abbreviation);
    // This has to come after the last label is made: applyColors() does nothing before that, so
    // the labels would otherwise keep their default colour until the next palette change.
    applyColors();
}

QLabel* AboutView::addLabel(const QString& text, qreal size, QFont::Weight weight, const QString& name)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    // By default QLabel guesses the format; a notice with tags in it would then be laid out as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setFont(SystemFont::font(size, weight));
    return label;
}

void AboutView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void AboutView::applyColors()
{
    // The abbreviation is the last label to be created, so this one test covers the other four
    // pointers as well.
    if (!m_abbreviation)
        return; // a palette change while the view is being built
    using Role = SystemColors::Role;
    KitPainting::setTextColor(m_name, SystemColors::resolve(Role::Label, palette()));
    for (QLabel* label : {m_version, m_description, m_notice, m_abbreviation})
        KitPainting::setTextColor(label, SystemColors::resolve(Role::SecondaryLabel, palette()));
}

// The tests run in this order because windowHandle() is null until the window has a native
// counterpart, and startSystemMove() returns false where the platform can't move the window. In
// both cases the press goes on to the base class like that of another button.
void AboutView::mousePressEvent(QMouseEvent* event)
{
    // The whole background moves the window, as the title bar does.
    if (event->button() == Qt::LeftButton && window()->windowHandle() &&
        window()->windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
