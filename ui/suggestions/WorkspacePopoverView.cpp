/*
 * Lays out the popover content for a workspace suggestion once, in the view's constructor, from a
 * suggestion it keeps a copy of. Each tab address goes through toolHost(), and a non-empty result
 * becomes a WorkspaceToolCell in the next free place of a two-column grid. The cells paint
 * themselves: their size hints, text rectangle and drawing share one font and one set of spacing
 * constants, so a change to one of these has to hold for measuring and painting alike.
 */
#include "ui/suggestions/WorkspacePopoverView.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"
#include "ui/wizard/views/WizardLabels.h"

#include "platform/gui/Symbols.h"
#include "platform/gui/SystemFont.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Measuring, eliding and painting all take the font from here. With different fonts a host could
// be cut off or shortened although it fits.
QFont hostFont()
{
    return SystemFont::font(11);
}

/// The tab count on a faint pill of the category colour.
class ToolCountBadge final : public TokenLabel
{
public:
    ToolCountBadge(const QString& text, AppCategory category, QWidget* parent)
        : TokenLabel(text, SystemFont::font(12, QFont::Medium), Tokens::Colors::secondaryText(), parent),
          m_category(category)
    {
        setObjectName(u"toolCount"_s);
        // The fill covers the whole widget, so these margins are what separates the text from the
        // edge of the pill.
        setContentsMargins(8, 4, 8, 4);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Resolved on each paint, so the pill follows a palette change.
        const QColor fill =
            SystemColors::withOpacity(SystemColors::resolve(m_category.color(), palette()), 0.1);
        painter.fillPath(KitPainting::roundedRect(QRectF(rect()), 8), fill);
        // Ended before the base class paints, as a widget takes one active painter at a time. The
        // text then lands on top of the fill.
        painter.end();
        TokenLabel::paintEvent(event);
    }

private:
    AppCategory m_category;
};

} // namespace

WorkspaceToolCell::WorkspaceToolCell(const QString& host, QWidget* parent) : QWidget(parent), m_host(host)
{
    setObjectName(u"toolCell"_s);
    // The height stays at the hint, while the width may shrink down to minimumSizeHint() in a
    // narrow column.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The fixed parts take 2 * 8 + 8 + 4 = 28 of the width. A host 60.3 wide gives 88.3, rounded up to
// 89, since rounding down would leave too little room and shorten a host that should fit.
QSize WorkspaceToolCell::sizeHint() const
{
    const QFontMetricsF metrics(hostFont());
    const qreal height = std::max<qreal>(SymbolSize, metrics.height()) + 2 * VerticalPadding;
    const qreal width = 2 * HorizontalPadding + SymbolSize + Spacing + metrics.horizontalAdvance(m_host);
    return QSize(qCeil(width), qCeil(height));
}

QSize WorkspaceToolCell::minimumSizeHint() const
{
    // Room for the symbol and an ellipsis; the column decides the rest.
    const QFontMetricsF metrics(hostFont());
    return QSize(qCeil(2 * HorizontalPadding + SymbolSize + Spacing + metrics.horizontalAdvance(u"…"_s)),
                 sizeHint().height());
}

QRectF WorkspaceToolCell::textRect() const
{
    // Text starts at 8 + 8 + 4 = 20. A cell 100 wide leaves 100 - 20 - 8 = 72 for it; below 28 the
    // width is held at 0 instead of turning negative.
    const qreal left = HorizontalPadding + SymbolSize + Spacing;
    return QRectF(left, VerticalPadding, std::max<qreal>(0, width() - left - HorizontalPadding),
                  height() - 2 * VerticalPadding);
}

QString WorkspaceToolCell::shownHost() const
{
    // Worked out from the current width on each call, so it follows a resize. Cutting the middle
    // keeps both the start and the ending of the host readable.
    return QFontMetricsF(hostFont()).elidedText(m_host, Qt::ElideMiddle, textRect().width());
}

void WorkspaceToolCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    painter.fillPath(KitPainting::roundedRect(QRectF(rect()), CornerRadius),
                     SystemColors::resolve(SystemColors::Role::ControlBackground, pal));
    // Dividing by 2.0 keeps the half: a height of 21 puts the symbol at 6.5.
    const qreal symbolTop = (height() - SymbolSize) / 2.0;
    painter.drawPixmap(QPointF(HorizontalPadding, symbolTop),
                       Symbols::pixmap(u"link"_s, SymbolSize, Tokens::Colors::secondaryText().resolve(pal),
                                       devicePixelRatioF()));
    painter.setFont(hostFont());
    painter.setPen(Tokens::Colors::primaryText().resolve(pal));
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter, shownHost());
}

WorkspacePopoverView::WorkspacePopoverView(const AppSuggestion& suggestion, QWidget* parent)
    : QWidget(parent), m_suggestion(suggestion)
{
    setObjectName(u"WorkspacePopoverView"_s);
    setFixedWidth(Width);
    const AppCategory category = suggestion.category();
    const ColorToken categoryColor = ColorToken::system(category.color());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Padding, Padding, Padding, Padding);
    layout->setSpacing(Spacing);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new SymbolLabel(u"rectangle.stack.fill"_s, 16, categoryColor, this));
    auto* name = new TokenLabel(suggestion.name(), SystemFont::font(14, QFont::DemiBold),
                                Tokens::Colors::primaryText(), this);
    name->setObjectName(u"name"_s);
    name->setWordWrap(true);
    // The stretch gives the name all the width the symbol and badge leave, and the name wraps
    // within it.
    titleRow->addWidget(name, 1);
    // toolCountText() reads m_suggestion, which the initialiser list has already filled.
    titleRow->addWidget(new ToolCountBadge(toolCountText(), category, this), 0, Qt::AlignVCenter);
    layout->addLayout(titleRow);

    layout->addWidget(new WizardDivider(this));

    // Present also when empty, as the layout keeps its place.
    m_description =
        new TokenLabel(suggestion.description(), SystemFont::font(12), Tokens::Colors::secondaryText(), this);
    m_description->setObjectName(u"description"_s);
    m_description->setWordWrap(true);
    layout->addWidget(m_description);

    auto* tools = new QVBoxLayout;
    tools->setSpacing(8);
    auto* heading = new TokenLabel(tr("Included Tools:"), SystemFont::font(12, QFont::Medium),
                                   Tokens::Colors::primaryText(), this);
    heading->setObjectName(u"toolsHeading"_s);
    tools->addWidget(heading);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(RowSpacing);
    // Equal stretch shares spare width evenly between the two columns.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Cells take the next place of the grid, so tabs without a host leave no gap.
    int placed = 0;
    for (const QString& address : suggestion.tabs()) {
        const QString host = toolHost(address);
        if (host.isEmpty())
            continue;
        auto* cell = new WorkspaceToolCell(host, this);
        // The third cell has placed = 2 and goes to row 1, column 0. Because of the alignment a
        // cell keeps its hinted width in a wide column instead of filling it.
        grid->addWidget(cell, placed / 2, placed % 2, Qt::AlignCenter);
        // The list does not own the cells; they are children of this view and go with it.
        m_cells.append(cell);
        ++placed;
    }
    tools->addLayout(grid);
    layout->addLayout(tools);
}

QString WorkspacePopoverView::toolHost(const QString& address)
{
    const QUrl url(address);
    if (!url.isValid())
        return {};
    QString host = url.host();
    return host.remove(u"www."_s);
}

QString WorkspacePopoverView::toolCountText() const
{
    // Counts the tabs and not m_cells: five tabs, one of them without a host, give "5 tools" above
    // four cells.
    return tr("%1 tools").arg(m_suggestion.tabs().size());
}
