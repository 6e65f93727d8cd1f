/*
 * Paints a suggestion as a card and runs its hover, workspace popover and install behaviour. One
 * layout calculation serves the height, the painting and the placing of the child widgets, so a
 * change to it reaches all three. Pointer events drive a hover progress from 0 to 1, from which
 * scale, shadow and button opacity are derived; for multi-tab templates they also start the delay
 * before the popover. The install button and the spinner are real widgets outside the painter's
 * transform, so they have to be moved whenever the size, the scale or the icon state changes.
 */
#include "ui/suggestions/SuggestionCard.h"

#include "ui/suggestions/SuggestionInstallButton.h"
#include "ui/suggestions/WorkspacePopover.h"
#include "ui/suggestions/WorkspacePopoverView.h"

#include "ui/kit/AccessibleRole.h"
#include "ui/kit/ActivitySpinner.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/gui/Symbols.h"
#include "platform/gui/SystemFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

constexpr int HeaderSpacing = 12;
constexpr int NameSpacing = 2;
constexpr int StackSymbolSize = 10;
constexpr int CheckmarkSize = 16;
constexpr int CategorySymbolSize = 18;
constexpr int BadgeSymbolSize = 10;
constexpr qreal IconCornerRadius = 4;
constexpr qreal OutlineWidth = 0.5;
constexpr int DescriptionMaxLines = 2;
constexpr int SpinnerSide = 19; // a small indicator at 0.6

QFont nameFont()
{
    return Tokens::Fonts::subheadlineMediumFont().font();
}
QFont categoryFont()
{
    return SystemFont::font(11, QFont::Medium);
}
QFont descriptionFont()
{
    return Tokens::Fonts::footnoteFont().font();
}
QFont addressFont()
{
    return SystemFont::monospacedFont(11);
}
QFont badgeFont()
{
    return SystemFont::font(10);
}

/// The description broken into at most two lines at the given width, the second one
/// ending in an ellipsis when text is left over.
QStringList descriptionLines(const QString& text, qreal width)
{
    // With no text or no width there are no lines, and paintEvent() then draws no description.
    if (text.isEmpty() || width <= 0)
        return {};
    const QFont font = descriptionFont();
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    // A text that is used up early makes createLine() return an invalid line, so a short
    // description yields a single entry.
    for (int n = 0; n < DescriptionMaxLines; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (n == DescriptionMaxLines - 1) {
            // The last line takes the whole remaining text, not just the part that the layout
            // fitted. Only then can elidedText() see that something is left over and add the
            // ellipsis.
            const QString rest = text.mid(line.textStart());
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
        } else {
            lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        }
    }
    layout.endLayout();
    return lines;
}

} // namespace

// The rectangles are relative to the card body's top left corner and are not scaled by the hover.
// Only the height is that of the whole widget, with the outset above and below.
struct SuggestionCard::Layout
{
    QRectF icon;
    QRectF name;
    QRectF stackSymbol;
    QRectF category;
    QRectF trailing;
    QStringList description;
    QRectF descriptionRect;
    QRectF address;
    QRectF badges;
    int height = 0;
};

SuggestionCard::SuggestionCard(const AppSuggestion& suggestion, AppSuggestionsStore* store,
                               std::function<void()> onInstall, QWidget* parent)
    : QWidget(parent), m_suggestion(suggestion), m_store(store), m_onInstall(std::move(onInstall)),
      m_hoverAnimation(new QVariantAnimation(this)), m_spinner(new ActivitySpinner(SpinnerSide, this))
{
    setObjectName(u"SuggestionCard"_s);
    setAttribute(Qt::WA_Hover);
    // Everything on the card is drawn: a screen reader is given its texts.
    AccessibleRole::set(this, QAccessible::Grouping);
    setAccessibleName(suggestion.name());
    QStringList details{suggestion.description(), addressLine(), suggestion.category().title()};
    // Dropping empty texts keeps stray separators out of the joined description, for example when
    // an entry has no address.
    details.removeAll(QString());
    setAccessibleDescription(details.join(u", "_s));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    m_hoverAnimation->setDuration(HoverAnimationDuration);
    m_hoverAnimation->setEasingCurve(KitPainting::easeInOut());
    // Each animation step must also move the children by hand, because the scaling in paintEvent()
    // applies only to what the card paints itself.
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_hoverProgress = value.toReal();
        if (m_installButton)
            m_installButton->setOpacity(installOpacity());
        placeChildren();
        update();
    });

    // An installed entry gets no button, so other methods test the pointer first. The layout then
    // reserves room for the check mark that paintHeader() draws in the same place.
    if (!suggestion.isInstalled()) {
        m_installButton = new SuggestionInstallButton(this);
        connect(m_installButton, &QAbstractButton::clicked, this, &SuggestionCard::installTapped);
    }
    m_spinner->setColor(SystemColors::resolve(suggestion.category().color(), palette()));
    m_spinner->hide();

    const QString tooltip = workspaceTooltip();
    if (!tooltip.isEmpty()) {
        // Hosts come from downloaded addresses: shown as text, never as markup.
        setToolTip(u"<p style='white-space:pre'>"_s + tooltip.toHtmlEscaped().replace(u'\n', u"<br>"_s) +
                   u"</p>"_s);
    }
}

SuggestionCard::~SuggestionCard()
{
    // The popover is created without being handed a parent, so the card deletes it itself. If none
    // was made the pointer is null and this does nothing.
    delete m_popover;
}

bool SuggestionCard::isMultiTabTemplate(const AppSuggestion& suggestion)
{
    // An entry marked as a template but with fewer than two tabs counts as a single site: it shows
    // its address and gets neither tooltip nor popover.
    return suggestion.isTemplate() && suggestion.tabs().size() >= 2;
}

qreal SuggestionCard::currentScale() const
{
    return 1.0 + (HoveredScale - 1.0) * m_hoverProgress;
}

qreal SuggestionCard::shadowOpacity() const
{
    // Runs from 0.05 at rest to 0.15 when fully hovered; halfway through the animation it is 0.10.
    return 0.05 + (0.15 - 0.05) * m_hoverProgress;
}

qreal SuggestionCard::shadowRadius() const
{
    return 4 + (8 - 4) * m_hoverProgress;
}

qreal SuggestionCard::installOpacity() const
{
    return 0.8 + (1.0 - 0.8) * m_hoverProgress;
}

QString SuggestionCard::addressLine() const
{
    return isMultiTabTemplate(m_suggestion) ? tr("Multi-tab workspace") : m_suggestion.url();
}

QString SuggestionCard::tabBadgeText() const
{
    const qsizetype count = m_suggestion.tabs().size();
    // Depends on the number of tabs alone, not on the template flag: two tabs give a badge, one or
    // none gives an empty text.
    return count >= 2 ? tr("%1 tabs").arg(count) : QString();
}

bool SuggestionCard::showsBadgeSpacer() const
{
    // True exactly when paintBadges() has neither a tab badge nor an incognito badge to draw.
    return !m_suggestion.incognito() && m_suggestion.tabs().size() < 2;
}

QString SuggestionCard::workspaceTooltip() const
{
    if (!isMultiTabTemplate(m_suggestion))
        return {};
    QStringList hosts;
    for (const QString& address : m_suggestion.tabs()) {
        const QString host = WorkspacePopoverView::toolHost(address);
        // Addresses for which no host is found are left out rather than leaving blank lines. The
        // heading stays in any case, so the result is empty only for entries that are not
        // multi-tab templates.
        if (!host.isEmpty())
            hosts.append(host);
    }
    return tr("Workspace includes:") + u'\n' + hosts.join(u'\n');
}

void SuggestionCard::handleHover(bool hovering)
{
    if (hovering != m_isHovered) {
        m_isHovered = hovering;
        // The animation starts again from the progress reached so far. If the pointer leaves at
        // 0.4, the card shrinks from 0.4 to 0 instead of jumping to full size first.
        m_hoverAnimation->stop();
        m_hoverAnimation->setStartValue(m_hoverProgress);
        m_hoverAnimation->setEndValue(hovering ? 1.0 : 0.0);
        m_hoverAnimation->start();
    }
    // This part runs even when the hover state did not change. A repeated enter restarts the
    // delay, and a leave cancels a popover that is still waiting.
    m_hoverTimer.stop();
    if (hovering && isMultiTabTemplate(m_suggestion)) {
        m_hoverTimer.start(PopoverDelay, [this] {
            // The guarded pointer becomes null if the card is destroyed before the dispatched
            // block runs, so the block must test it before touching any member.
            const QPointer<SuggestionCard> card(this);
            Dispatch::main([card] {
                // Only while the pointer is still on the card.
                if (card && card->m_isHovered)
                    card->setShowingPopover(true);
            });
        });
    } else {
        setShowingPopover(false);
    }
}

void SuggestionCard::setShowingPopover(bool showing)
{
    if (showing == m_showingPopover)
        return;
    m_showingPopover = showing;
    if (showing && isMultiTabTemplate(m_suggestion)) {
        // The popover is made the first time it is needed and then reused, so a card that is never
        // hovered long enough creates none.
        if (!m_popover) {
            m_popover = new WorkspacePopover(m_suggestion, [this] {
                // Without this reset the flag would still say that the popover is showing, and the
                // early return above would swallow the next request to show it.
                m_showingPopover = false;
                Q_EMIT stateChanged();
            });
        }
        m_popover->showFor(this);
    } else if (m_popover) {
        m_popover->hide();
    }
    Q_EMIT stateChanged();
}

void SuggestionCard::installTapped()
{
    Log::print(u"Install button tapped for: "_s + m_suggestion.name());
    if (m_onInstall)
        m_onInstall();
}

void SuggestionCard::setIconImage(const QImage& image)
{
    m_iconImage = image;
    placeChildren();
    update();
    Q_EMIT stateChanged();
}

void SuggestionCard::setIsLoadingIcon(bool loading)
{
    if (loading == m_isLoadingIcon)
        return;
    m_isLoadingIcon = loading;
    placeChildren();
    update();
    Q_EMIT stateChanged();
}

void SuggestionCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    loadIcon();
}

void SuggestionCard::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A card that leaves the grid gets no leave event: its hover, timer and popover end here.
    if (m_isHovered || m_showingPopover)
        handleHover(false);
}

void SuggestionCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The spinner holds a colour that was resolved against the old palette, so it has to be given
    // a new one. The painted parts resolve theirs on every paint and need nothing here.
    if (event->type() == QEvent::PaletteChange)
        m_spinner->setColor(SystemColors::resolve(m_suggestion.category().color(), palette()));
}

void SuggestionCard::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    handleHover(true);
}

void SuggestionCard::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    handleHover(false);
}

void SuggestionCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

QRectF SuggestionCard::bodyRect() const
{
    // The margin around the body leaves room for the shadow and the hover growth, since painting
    // outside the widget's own rectangle is clipped.
    return QRectF(rect()).adjusted(Outset, Outset, -Outset, -Outset);
}

// Works from the given width instead of the current size, so heightForWidth() can ask about widths
// the card does not have yet. It walks down the card with y as the top of the next row.
SuggestionCard::Layout SuggestionCard::layoutFor(int width) const
{
    Layout l;
    const qreal left = Padding;
    // Clamped at 0 because a very narrow card would otherwise give negative widths to the rows
    // below.
    const qreal contentWidth = std::max<qreal>(0, width - 2 * Outset - 2 * Padding);
    const QFontMetricsF nameMetrics(nameFont());
    const QFontMetricsF categoryMetrics(categoryFont());

    QSizeF trailing =
        m_installButton ? QSizeF(m_installButton->sizeHint()) : QSizeF(CheckmarkSize, CheckmarkSize);
    const qreal textHeight = nameMetrics.height() + NameSpacing + categoryMetrics.height();
    // The tallest of icon, two-line text and trailing item sets the header's height, and the
    // others are centred in it.
    const qreal headerHeight = std::max({qreal(IconSide), textHeight, trailing.height()});
    qreal y = Padding;
    l.icon = QRectF(left, y + (headerHeight - IconSide) / 2, IconSide, IconSide);
    l.trailing = QRectF(left + contentWidth - trailing.width(), y + (headerHeight - trailing.height()) / 2,
                        trailing.width(), trailing.height());
    const qreal textLeft = left + IconSide + HeaderSpacing;
    const qreal textRight = l.trailing.left() - HeaderSpacing;
    const qreal textTop = y + (headerHeight - textHeight) / 2;
    const bool stack = isMultiTabTemplate(m_suggestion);
    // The stack symbol sits right after the name, so its 4 + 10 is kept free before the name is
    // measured. With 150 between the text edges, a long name gets 136 and is elided, while a short
    // one keeps its natural width with the symbol close behind it.
    const qreal stackRoom = stack ? 4 + StackSymbolSize : 0;
    const qreal nameWidth = std::min(nameMetrics.horizontalAdvance(m_suggestion.name()),
                                     std::max<qreal>(0, textRight - textLeft - stackRoom));
    l.name = QRectF(textLeft, textTop, nameWidth, nameMetrics.height());
    if (stack)
        l.stackSymbol = QRectF(l.name.right() + 4, l.name.center().y() - StackSymbolSize / 2.0,
                               StackSymbolSize, StackSymbolSize);
    l.category = QRectF(textLeft, l.name.bottom() + NameSpacing, std::max<qreal>(0, textRight - textLeft),
                        categoryMetrics.height());
    y += headerHeight + Spacing;

    // Without a description neither its height nor the gap after it is added, and the address
    // moves up.
    if (showsDescription()) {
        l.description = descriptionLines(m_suggestion.description(), contentWidth);
        const qreal lineHeight = QFontMetricsF(descriptionFont()).lineSpacing();
        // At least one line's height is reserved, even if the width was too small to produce any
        // lines.
        l.descriptionRect =
            QRectF(left, y, contentWidth, lineHeight * std::max<qsizetype>(1, l.description.size()));
        y += l.descriptionRect.height() + Spacing;
    }
    l.address = QRectF(left, y, contentWidth, QFontMetricsF(addressFont()).height());
    y += l.address.height() + Spacing;
    // The badge row gets its height whether or not there are badges, so cards that differ only in
    // badges are equally tall.
    l.badges =
        QRectF(left, y, contentWidth, std::max<qreal>(BadgeSymbolSize, QFontMetricsF(badgeFont()).height()));
    y += l.badges.height() + Padding;
    l.height = qCeil(y) + 2 * Outset;
    return l;
}

int SuggestionCard::heightForWidth(int width) const
{
    return layoutFor(width).height;
}

QSize SuggestionCard::sizeHint() const
{
    const int width = 280;
    return QSize(width, heightForWidth(width));
}

void SuggestionCard::placeChildren()
{
    const Layout l = layoutFor(width());
    // Children follow the card's growth about its centre.
    const QPointF centre = bodyRect().center();
    const qreal scale = currentScale();
    // Maps a rectangle's centre from body to widget coordinates, then moves it away from the
    // body's centre by the current scale. At a scale of 1.02, a child centred 100 to the right of
    // the middle goes to 102. The children keep their own size and only follow the position.
    const auto scaled = [&](const QRectF& inBody) {
        const QPointF topLeft = inBody.topLeft() + QPointF(Outset, Outset);
        const QPointF centreOf = topLeft + QPointF(inBody.width() / 2, inBody.height() / 2);
        return centre + (centreOf - centre) * scale;
    };
    if (m_installButton) {
        const QPointF c = scaled(l.trailing);
        m_installButton->move(qRound(c.x() - m_installButton->width() / 2.0),
                              qRound(c.y() - m_installButton->height() / 2.0));
    }
    const QPointF c = scaled(l.icon);
    m_spinner->move(qRound(c.x() - SpinnerSide / 2.0), qRound(c.y() - SpinnerSide / 2.0));
    // An icon that is already there wins over the loading state, as in paintHeader(), so the
    // spinner does not cover it during another load.
    m_spinner->setVisible(m_isLoadingIcon && m_iconImage.isNull());
}

void SuggestionCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPalette& pal = palette();
    const QRectF body = bodyRect();
    const QPointF centre = body.center();
    // The scaling must come first so that shadow, body and content all grow together about the
    // same centre.
    KitPainting::scaleAbout(painter, centre, currentScale());

    const QPainterPath shape = KitPainting::roundedRect(body, CornerRadius);
    const QColor shadow =
        SystemColors::withOpacity(Tokens::Colors::shadowBlack10().resolve(pal), shadowOpacity());
    KitPainting::drawShadow(painter, shape, shadow, shadowRadius(), QPointF(0, 2));
    painter.fillPath(shape, Tokens::Colors::cardBackground().resolve(pal));
    painter.setPen(QPen(Tokens::Colors::separator().resolve(pal), OutlineWidth));
    painter.drawPath(shape);

    const Layout l = layoutFor(width());
    // Shifts the origin only after the body is drawn, because the body rectangle is in widget
    // coordinates while the layout's rectangles start at the body's corner.
    painter.translate(body.topLeft());
    paintHeader(painter, l);

    if (!l.description.isEmpty()) {
        painter.setFont(descriptionFont());
        painter.setPen(Tokens::Colors::secondaryText().resolve(pal));
        const qreal lineHeight = QFontMetricsF(descriptionFont()).lineSpacing();
        // Steps by the same line spacing that layoutFor() used for the height, so the lines fill
        // exactly the space reserved for them.
        for (int n = 0; n < l.description.size(); ++n)
            painter.drawText(QRectF(l.descriptionRect.left(), l.descriptionRect.top() + n * lineHeight,
                                    l.descriptionRect.width(), lineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, l.description.at(n));
    }
    painter.setFont(addressFont());
    painter.setPen(Tokens::Colors::secondaryText().resolve(pal));
    // Cutting in the middle keeps both the beginning and the end of a long address readable.
    painter.drawText(
        l.address, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(addressFont()).elidedText(addressLine(), Qt::ElideMiddle, l.address.width()));
    paintBadges(painter, l);
}

void SuggestionCard::paintHeader(QPainter& painter, const Layout& l)
{
    const QPalette& pal = palette();
    const QColor categoryColor = SystemColors::resolve(m_suggestion.category().color(), pal);
    const QPainterPath iconShape = KitPainting::roundedRect(l.icon, IconCornerRadius);
    if (!m_iconImage.isNull()) {
        // The clip to the rounded icon shape has to be undone by the restore, or the name,
        // category and check mark drawn afterwards would be cut away.
        painter.save();
        painter.setClipPath(iconShape);
        painter.drawImage(KitPainting::fittedCentred(m_iconImage.size(), l.icon), m_iconImage);
        painter.restore();
    } else if (m_isLoadingIcon) {
        // While loading, only a fainter tile is painted, without the category symbol, because the
        // spinner sits on top of it.
        painter.fillPath(iconShape, SystemColors::withOpacity(categoryColor, 0.1));
    } else {
        painter.fillPath(iconShape, SystemColors::withOpacity(categoryColor, 0.2));
        const QRectF symbol(l.icon.center() - QPointF(CategorySymbolSize / 2.0, CategorySymbolSize / 2.0),
                            QSizeF(CategorySymbolSize, CategorySymbolSize));
        painter.drawPixmap(symbol.topLeft(),
                           Symbols::pixmap(m_suggestion.category().icon(), CategorySymbolSize, categoryColor,
                                           devicePixelRatioF()));
    }

    painter.setFont(nameFont());
    painter.setPen(Tokens::Colors::primaryText().resolve(pal));
    // The name's rectangle can be exactly as wide as the text, so one extra unit keeps rounding
    // from eliding a name that fits.
    painter.drawText(
        l.name, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(nameFont()).elidedText(m_suggestion.name(), Qt::ElideRight, l.name.width() + 1));
    if (!l.stackSymbol.isEmpty())
        painter.drawPixmap(
            l.stackSymbol.topLeft(),
            Symbols::pixmap(u"rectangle.stack.fill"_s, StackSymbolSize, categoryColor, devicePixelRatioF()));
    painter.setFont(categoryFont());
    painter.setPen(categoryColor);
    painter.drawText(l.category, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(categoryFont())
                         .elidedText(m_suggestion.category().title(), Qt::ElideRight, l.category.width()));
    if (m_suggestion.isInstalled())
        painter.drawPixmap(l.trailing.topLeft(),
                           Symbols::pixmap(u"checkmark.circle.fill"_s, CheckmarkSize,
                                           SystemColors::resolve(SystemColors::Role::Green, pal),
                                           devicePixelRatioF()));
}

void SuggestionCard::paintBadges(QPainter& painter, const Layout& l)
{
    const QPalette& pal = palette();
    const QFont font = badgeFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    qreal x = l.badges.left();
    // Captures x by reference, so that one badge leaves it where the next one starts. A tab badge
    // with text 30 wide takes 10 + 4 + 30 + 8, which puts a following incognito badge 52 further
    // right.
    const auto badge = [&](const QString& symbol, const QString& text, const QColor& color, qreal spacing) {
        painter.drawPixmap(QPointF(x, l.badges.center().y() - BadgeSymbolSize / 2.0),
                           Symbols::pixmap(symbol, BadgeSymbolSize, color, devicePixelRatioF()));
        x += BadgeSymbolSize + spacing;
        painter.setPen(color);
        const qreal width = metrics.horizontalAdvance(text);
        painter.drawText(QRectF(x, l.badges.top(), width + 1, l.badges.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        x += width + 8;
    };
    const QString tabs = tabBadgeText();
    if (!tabs.isEmpty())
        badge(u"rectangle.on.rectangle"_s, tabs, Tokens::Colors::secondaryText().resolve(pal), 4);
    if (m_suggestion.incognito())
        badge(u"eye.slash.fill"_s, tr("Incognito"), SystemColors::resolve(SystemColors::Role::Orange, pal),
              2);
    // Otherwise the row holds only an invisible space, which keeps its height.
}
