/*
 * Shows an orange-tinted strip that is one large button, with a small close button inside it. A
 * click on the strip runs the action given to the constructor, while the close button takes its
 * own clicks and runs the dismiss callback. Neither path hides the strip here; that is left to the
 * callbacks. The constructor lays out the children, and painting adds the tint, the outline and
 * the focus ring behind them.
 */
#include "ui/home/BraveNoticeBanner.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"
#include "ui/wizard/views/WizardLabels.h"

#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr int Spacing = 8;
constexpr int WarningSize = 11;
constexpr int ChevronSize = 9;
constexpr int CloseSize = 9;
constexpr int CloseFrame = 16;
constexpr int MinimumGap = 4;
constexpr qreal CornerRadius = 8;
constexpr qreal OutlineOpacity = 0.35;

// A token and not a finished colour, so painting can resolve it against the palette of the moment.
ColorToken orange()
{
    return ColorToken::system(SystemColors::Role::Orange);
}

} // namespace

BraveNoticeBanner::BraveNoticeBanner(std::function<void()> action, std::function<void()> onDismiss,
                                     QWidget* parent)
    : HoverButton(parent)
{
    setObjectName(u"braveNoticeBanner"_s);
    setAction(std::move(action));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMaximumWidth(MaximumWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(tr("Brave needs an update"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(Spacing);
    auto* warning = new SymbolLabel(u"exclamationmark.triangle.fill"_s, WarningSize, orange(), this);
    row->addWidget(warning);
    auto* text = new TokenLabel(tr("Brave needs an update"), SystemFont::font(12),
                                Tokens::Colors::primaryText(), this);
    text->setObjectName(u"braveNoticeText"_s);
    row->addWidget(text);
    // This gap stays when the strip is narrow; the stretch after it takes the spare width and
    // pushes the chevron and the close button to the right edge.
    row->addSpacing(MinimumGap);
    row->addStretch(1);
    auto* chevron = new SymbolLabel(u"chevron.right"_s, ChevronSize, Tokens::Colors::secondaryText(), this);
    row->addWidget(chevron);
    // Clicks on the labels are the banner's own.
    for (QWidget* label :
         {static_cast<QWidget*>(warning), static_cast<QWidget*>(text), static_cast<QWidget*>(chevron)})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_dismiss = new QToolButton(this);
    m_dismiss->setObjectName(u"braveNoticeDismissButton"_s);
    m_dismiss->setAutoRaise(true);
    m_dismiss->setFixedSize(CloseFrame, CloseFrame);
    m_dismiss->setToolTip(tr("Dismiss this notice"));
    m_dismiss->setAccessibleName(tr("Dismiss this notice"));
    m_dismiss->setCursor(Qt::ArrowCursor);
    auto* xmark = new SymbolLabel(u"xmark"_s, CloseSize, Tokens::Colors::secondaryText(), m_dismiss);
    // Placed by hand, as the button has no layout. The offset is (16 - 9) / 2 = 3 in whole pixels.
    xmark->move((CloseFrame - CloseSize) / 2, (CloseFrame - CloseSize) / 2);
    xmark->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The callback may be empty, and calling an empty std::function throws. It runs inside the
    // button's own clicked signal, so a callback that removes the banner should use deleteLater()
    // and not delete it at once.
    connect(m_dismiss, &QToolButton::clicked, this, [onDismiss = std::move(onDismiss)] {
        if (onDismiss)
            onDismiss();
    });
    row->addWidget(m_dismiss);
}

// The vertical size policy is fixed, so this hint sets the strip's height. It needs the layout
// installed by the constructor, as layout() is null before that.
QSize BraveNoticeBanner::sizeHint() const
{
    return layout()->sizeHint();
}

void BraveNoticeBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = orange().resolve(palette());
    // A pen is centred on its path, so the 1-pixel outline is inset by half a pixel to stay inside
    // the widget: at a width of 200 the path runs from 0.5 to 199.5 and the stroke covers 0 to
    // 200.
    const QPainterPath shape =
        KitPainting::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius);
    painter.fillPath(shape, SystemColors::withOpacity(base, tintOpacity()));
    painter.setPen(QPen(SystemColors::withOpacity(base, OutlineOpacity), 1));
    painter.drawPath(shape);
    // The ring is 2 pixels wide, hence the inset of 1, and is drawn last so that it covers the
    // outline.
    if (hasFocus()) {
        painter.setPen(QPen(Tokens::Colors::systemAccent().resolve(palette()), 2));
        painter.drawPath(KitPainting::roundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), CornerRadius));
    }
}
