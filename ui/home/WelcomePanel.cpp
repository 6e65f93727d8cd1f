/*
 * Builds the welcome pane as one column: logo and titles, the action buttons with a slot for the
 * Brave notice, and the Dock link at the bottom. Clicks go out to the home view's flags or to its
 * store; the pane opens no sheet itself. The constructor lays out the fixed parts and ends with
 * rebuild(), which brings the link and the notice up to date and can be called again later. The
 * glow belongs to no layout, so an event filter on the logo keeps it in place. The view pointer is
 * used during construction and in later clicks, so the view has to outlive the pane's use of it.
 */
#include "ui/home/WelcomePanel.h"

#include "ui/home/BraveCompatibility.h"
#include "ui/home/BraveNoticeBanner.h"
#include "ui/home/HomescreenView.h"
#include "ui/home/store/HomescreenStore.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/GlowingLogo.h"
#include "ui/kit/KitPainting.h"
#include "ui/kit/PictureCache.h"
#include "ui/kit/PrimaryButton.h"
#include "ui/kit/SecondaryButton.h"
#include "ui/settings/DockPinningHelpLink.h"
#include "ui/wizard/views/WizardLabels.h"

#include "platform/core/Log.h"
#include "platform/core/MainBundle.h"
#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int TopSpace = 40;
// What is left of the spaces above and below the header when the pane is short (the
// application's menu bar takes from the window's height, the Brave banner adds to the pane's).
constexpr int MinimumTopSpace = 12;
constexpr int MinimumSpaceBelowHeader = 16;
constexpr int BottomSpace = 12;
constexpr int HeaderSpacing = 18;
constexpr int TitleSpacing = 6;
// Up to 40 of these 56 points give way in a short pane, down to MinimumSpaceBelowHeader.
constexpr int SpaceBelowHeader = 32 + 24;
constexpr int BannerTopPadding = 10;
constexpr int LinkSize = 12;
constexpr int LinkSidePadding = 20;
constexpr int LinkVerticalPadding = 8;
constexpr qreal LogoShadowOpacity = 0.1;
constexpr qreal LogoShadowRadius = 5;
constexpr QPointF LogoShadowOffset{0, 2};
// Sharp on a screen of twice the resolution.
constexpr int LogoPixels = 2 * WelcomePanel::LogoSide;

// The product logo fitted into its square, with a soft shadow.
class LogoView final : public QWidget
{
public:
    // The picture is fetched once, at 2 x 101 = 202 pixels, and scaled to the target while
    // painting.
    explicit LogoView(QWidget* parent) : QWidget(parent), m_image(GlowingLogo::logoImage(LogoPixels))
    {
        setObjectName(u"welcomeLogo"_s);
        setFixedSize(WelcomePanel::LogoSide, WelcomePanel::LogoSide);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF target = KitPainting::fittedCentred(m_image.size(), QRectF(rect()));
        // The glow animated around the logo has it repainted on every frame; the
        // shadow's blur depends only on the size it is drawn at.
        const KitPainting::BlurredImage& shadow = m_shadow.get(target.size(), [&] {
            return KitPainting::imageShadow(
                m_image, target.size(), SystemColors::withOpacity(SystemColors::black(), LogoShadowOpacity),
                LogoShadowRadius);
        });
        // The shadow goes first so that the logo covers it, and the offset lets it show 2 points
        // lower.
        KitPainting::drawBlurredImage(painter, shadow, target.topLeft() + LogoShadowOffset);
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
    PictureCache<QSizeF, KitPainting::BlurredImage> m_shadow;
};

// A vertical space of `natural` points that gives way down to `minimum` when the column is short.
void addShrinkingSpace(QBoxLayout* column, int minimum, int natural)
{
    // The minimum is a fixed spacing, while the rest is a spacer whose Preferred policy lets it
    // shrink to nothing. For the top space that is 12 fixed and 28 that can give way, 40 in all
    // when there is room.
    column->addSpacing(minimum);
    column->addSpacerItem(
        new QSpacerItem(0, natural - minimum, QSizePolicy::Minimum, QSizePolicy::Preferred));
}

} // namespace

WelcomePanel::WelcomePanel(HomescreenView* view, QWidget* parent) : QWidget(parent), m_view(view)
{
    setObjectName(u"welcomePanel"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    addShrinkingSpace(column, MinimumTopSpace, TopSpace);

    auto* header = new QVBoxLayout;
    header->setSpacing(HeaderSpacing);
    m_logo = new LogoView(this);
    header->addWidget(m_logo, 0, Qt::AlignHCenter);
    auto* glow = new GlowingLogo(LogoSide, this);
    glow->setAnimating(true);
    // The glow is raised above the logo, so without this it would take the mouse events meant for
    // what lies under it.
    glow->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_glow = glow;
    // Installed after m_glow is set, because the filter leads to placeGlow(), which uses both
    // pointers.
    m_logo->installEventFilter(this);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(TitleSpacing);
    auto* title = new TokenLabel(tr("Tessavine X"), SystemFont::font(TitleSize, QFont::Bold),
                                 Tokens::Colors::primaryText(), this);
    title->setObjectName(u"welcomeTitle"_s);
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    titles->addWidget(title);
    m_version =
        new TokenLabel(versionText(), SystemFont::font(VersionSize), Tokens::Colors::secondaryText(), this);
    m_version->setObjectName(u"versionLabel"_s);
    m_version->setAlignment(Qt::AlignHCenter);
    m_version->setWordWrap(true);
    titles->addWidget(m_version);
    header->addLayout(titles);
    column->addLayout(header);
    addShrinkingSpace(column, MinimumSpaceBelowHeader, SpaceBelowHeader);

    // The buttons and the banner share one column, as wide as the pane up to the buttons'
    // limit and centred in it.
    auto* actionsBox = new QWidget(this);
    actionsBox->setObjectName(u"welcomeActions"_s);
    // The limit is for the visible body; the outset on both sides leaves room for the shadow drawn
    // around it.
    actionsBox->setMaximumWidth(WideButton::MaximumBodyWidth + 2 * HoverButton::Outset);
    auto* actions = new QVBoxLayout(actionsBox);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(ActionSpacing);
    m_create = new PrimaryButton(
        tr("Create New App"), u"plus"_s, [this] { createNewApp(); }, actionsBox);
    m_create->setObjectName(u"createNewAppButton"_s);
    m_import = new SecondaryButton(
        tr("Import Apps"), u"square.and.arrow.down"_s, [this] { m_view->store()->importConfiguration(); },
        actionsBox);
    m_import->setObjectName(u"importAppsButton"_s);
    m_suggestions = new SecondaryButton(
        tr("App Suggestions"), u"star"_s, [this] { m_view->setShowingAppSuggestions(true); }, actionsBox);
    m_suggestions->setObjectName(u"appSuggestionsButton"_s);
    // The casts give the braced list a single element type, since the buttons are of two classes.
    for (QWidget* button : {static_cast<QWidget*>(m_create), static_cast<QWidget*>(m_import),
                            static_cast<QWidget*>(m_suggestions)})
        actions->addWidget(button);

    m_braveSlot = new QWidget(actionsBox);
    m_braveSlot->setObjectName(u"braveNoticeSlot"_s);
    // The top margin comes to 10 - 10 = 0, because the spacing of the actions column already puts
    // 10 points above the slot. If ActionSpacing changes, the subtraction keeps the gap at
    // BannerTopPadding.
    auto* slotLayout = new QVBoxLayout(m_braveSlot);
    // The banner lines up with the buttons' bodies, which sit inside their shadow outsets.
    slotLayout->setContentsMargins(HoverButton::Outset, BannerTopPadding - ActionSpacing, HoverButton::Outset,
                                   0);
    actions->addWidget(m_braveSlot);

    // Only the box has a stretch factor, so it takes the width first; once it reaches its maximum,
    // the two side stretches share what is left.
    auto* centred = new QHBoxLayout;
    centred->addStretch(0);
    centred->addWidget(actionsBox, 1);
    centred->addStretch(0);
    column->addLayout(centred);

    // Takes the spare height of a tall pane, which keeps the link at the bottom and the spaces
    // above at their natural size.
    column->addStretch(1);

    m_dockLink = new DockPinningHelpLink(this);
    m_dockLink->setFont(SystemFont::font(LinkSize));
    // The arguments fill the markers in order, vertical before horizontal, and give a padding of
    // 8px 20px.
    m_dockLink->setStyleSheet(
        u"QPushButton { border: none; padding: %1px %2px; text-align: center; }"_s.arg(LinkVerticalPadding)
            .arg(LinkSidePadding));
    QPalette linkPalette = m_dockLink->palette();
    linkPalette.setColor(QPalette::ButtonText, Tokens::Colors::secondaryText().resolve(palette()));
    m_dockLink->setPalette(linkPalette);
    connect(m_dockLink, &QPushButton::clicked, this,
            [this] { m_view->store()->setShowingDockPinningTutorial(true); });
    column->addWidget(m_dockLink, 0, Qt::AlignHCenter);
    column->addSpacing(BottomSpace);

    // Has to come last: it uses the link and the Brave slot made above.
    rebuild();
}

QString WelcomePanel::versionText()
{
    // The separating space is part of the translated text, so a translation has to keep it.
    return tr("Version ") + MainBundle::shortVersionString();
}

void WelcomePanel::rebuild()
{
    m_dockLink->refresh();
    // The palette holds a resolved colour, not the token, so it has to be resolved again here to
    // follow a change of appearance.
    QPalette linkPalette = m_dockLink->palette();
    linkPalette.setColor(QPalette::ButtonText, Tokens::Colors::secondaryText().resolve(palette()));
    m_dockLink->setPalette(linkPalette);
    refreshBraveSlot();
}

// Brings the banner in line with the current state: it is made when first needed and dropped when
// it no longer applies. A call that finds nothing changed creates nothing, so repeated calls are
// harmless.
void WelcomePanel::refreshBraveSlot()
{
    // A dismissed notice never asks whether Brave needs it.
    const bool shown = !m_view->braveNoticeDismissed() && BraveCompatibility::braveNeedsUpdate();
    if (shown && !m_braveBanner) {
        m_braveBanner = new BraveNoticeBanner([this] { m_view->setShowingBraveNotice(true); },
                                              [this] { m_view->setBraveNoticeDismissed(true); }, m_braveSlot);
        m_braveSlot->layout()->addWidget(m_braveBanner);
    } else if (!shown && m_braveBanner) {
        // The banner may be running its own dismiss action.
        m_braveBanner->hide();
        m_braveBanner->deleteLater();
        // Cleared at once, though the object lives until the event loop deletes it, so a refresh
        // in between makes a new banner and does not reuse the dying one.
        m_braveBanner = nullptr;
    }
    // A hidden slot takes no room in the column, so the pane closes up when there is no notice.
    m_braveSlot->setVisible(shown);
}

void WelcomePanel::createNewApp()
{
    Log::print(u"Create New App button pressed"_s);
    // The store call comes before the flag, so whatever it changes is in place when the creation
    // sheet is asked to show.
    m_view->store()->createNewApp();
    m_view->setShowingAppCreation(true);
    Log::print(u"showingAppCreation set to true"_s);
}

// Centres the glow on the logo; both are children of the pane, so their coordinates agree. With
// the 101-point logo at x = 100 the centre is 150, and a glow 201 wide would go to 150 - 100 = 50.
void WelcomePanel::placeGlow()
{
    const QSize glowSize = m_glow->sizeHint();
    m_glow->resize(glowSize);
    m_glow->move(m_logo->geometry().center() - QPoint(glowSize.width() / 2, glowSize.height() / 2));
    m_glow->raise();
}

bool WelcomePanel::eventFilter(QObject* watched, QEvent* event)
{
    // The logo already has its new geometry when these events arrive, so placeGlow() can read it
    // directly. The event is then passed on and still reaches the logo.
    if (watched == m_logo && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeGlow();
    return QWidget::eventFilter(watched, event);
}
