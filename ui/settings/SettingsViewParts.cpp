/*
 * Small building blocks for the settings pages, coloured by role rather than by fixed values. The
 * divider, panel and tab bar resolve their colours on each paint and so follow the palette without
 * further work. The label stores its role instead and has to apply the colour again whenever its
 * palette changes.
 */
#include "SettingsViewParts.h"

#include "ui/kit/KitPainting.h"

#include "platform/gui/SystemFont.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

SettingsLabel::SettingsLabel(const QString& text, const QFont& font, SystemColors::Role color,
                             QWidget* parent)
    : QLabel(text, parent), m_color(color)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    applyColor();
}

void SettingsLabel::setColorRole(SystemColors::Role color)
{
    m_color = color;
    applyColor();
}

void SettingsLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_applying)
        applyColor();
}

void SettingsLabel::applyColor()
{
    // Setting the text colour changes the palette, which comes back here.
    m_applying = true;
    // The label's own palette already carries the text colour set here earlier, so the role is
    // resolved against the parent's palette. Only a label without a parent falls back to its own.
    const QWidget* surrounding = parentWidget();
    KitPainting::setTextColor(
        this, SystemColors::resolve(m_color, surrounding ? surrounding->palette() : palette()));
    m_applying = false;
}

SettingsDivider::SettingsDivider(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), SystemColors::resolve(SystemColors::Role::Separator, palette()));
}

SettingsPanel::SettingsPanel(QWidget* parent) : QWidget(parent), m_rows(new QVBoxLayout(this))
{
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
}

// A divider goes in ahead of each row except the first, so three rows get two dividers. The count
// is of layout items, not rows, and serves only to tell whether the panel is still empty.
void SettingsPanel::addRow(QWidget* row)
{
    if (m_rows->count() > 0) {
        auto* divider = new SettingsDivider(this);
        // The divider sits in a layout of its own so that the left margin shortens the line
        // without shifting the rows.
        auto* inset = new QHBoxLayout;
        inset->setContentsMargins(DividerInset, 0, 0, 0);
        inset->addWidget(divider);
        m_rows->addLayout(inset);
        m_dividers << divider;
    }
    m_rows->addWidget(row);
}

void SettingsPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colors = palette();
    // The outline is 1 wide and centred on the path. Moving the path in by 0.5 keeps the whole
    // stroke inside the widget; otherwise its outer half would be cut off.
    const QPainterPath card =
        KitPainting::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius);
    painter.fillPath(card, SystemColors::resolve(SystemColors::Role::ControlBackground, colors));
    painter.strokePath(
        card, QPen(SystemColors::withOpacity(SystemColors::resolve(SystemColors::Role::Label, colors),
                                             OutlineOpacity),
                   1));
}

SettingsTabBar::SettingsTabBar(QWidget* parent) : SegmentedControl(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(24);
}

// The raised face is painted before the base class draws the segment, so that whatever the base
// draws lies on top of it.
void SettingsTabBar::drawSegment(QPainter& painter, int segment, const QRectF& frame)
{
    if (segment == selectedSegment()) {
        const QPalette& colors = palette();
        const QPainterPath face = KitPainting::roundedRect(frame.adjusted(2, 2, -2, -2), 4);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(face, SystemColors::resolve(SystemColors::Role::ControlBackground, colors));
        painter.strokePath(face, QPen(SystemColors::withOpacity(
                                          SystemColors::resolve(SystemColors::Role::Label, colors), 0.15),
                                      1));
    }
    SegmentedControl::drawSegment(painter, segment, frame);
}

// The focus ring comes after the base painting so that it stays visible. Its pen is 2 wide, so an
// inset of 1 makes it end exactly at the widget's edge.
void SettingsTabBar::paintEvent(QPaintEvent* event)
{
    SegmentedControl::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(
        SystemColors::withOpacity(SystemColors::resolve(SystemColors::Role::ControlAccent, palette()), 0.6),
        2));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

void SettingsTabBar::keyPressEvent(QKeyEvent* event)
{
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (step == 0) {
        SegmentedControl::keyPressEvent(event);
        return;
    }
    // The selection stops at the ends and does not wrap: with two segments, Right on index 1 gives
    // 2, which is clamped back to 1.
    setSelectedSegment(std::clamp(selectedSegment() + step, 0, segmentCount() - 1));
}

// The parent owns the returned header, and the header owns both labels. Only the subtitle wraps,
// so a long title asks for more width instead of a second line.
QWidget* makeSettingsHeader(const QString& title, const QString& subtitle, QWidget* parent)
{
    auto* header = new QWidget(parent);
    header->setObjectName(u"header"_s);
    auto* titleLabel =
        new SettingsLabel(title, SystemFont::font(SystemFont::TextStyle::Title, QFont::DemiBold),
                          SystemColors::Role::Label, header);
    titleLabel->setObjectName(u"headerTitle"_s);
    auto* subtitleLabel = new SettingsLabel(subtitle, SystemFont::font(SystemFont::TextStyle::Body),
                                            SystemColors::Role::SecondaryLabel, header);
    subtitleLabel->setObjectName(u"headerSubtitle"_s);
    subtitleLabel->setWordWrap(true);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(titleLabel);
    layout->addWidget(subtitleLabel);
    return header;
}
