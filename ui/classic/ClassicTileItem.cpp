/*
 * Builds a card from a picture, a title and a grid of buttons, with an overlay stretched over the
 * grid. Pointer crossings and the buttons' focus events, caught by an event filter, both go
 * through setIsOverlayHidden, which keeps the flag, the overlay and the signal together.
 * paintEvent picks the border colour from the same flag. placeOverlay brings the overlay back in
 * line with the flag and the grid whenever the grid resizes, a button is added or the tile is
 * shown.
 */
#include "ClassicTileItem.h"

#include "platform/gui/SystemFont.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal CornerRadius = 12;
constexpr qreal TitleSize = 13;
constexpr int ActionColumns = 2;

/// Covers the action buttons in the tile's own colour.
class TileOverlay final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::AlternateBase));
    }
};

} // namespace

ClassicTileItem::ClassicTileItem(QWidget* parent) : QWidget(parent)
{
    setFixedSize(TileSize);

    m_iconView = new QLabel(this);
    m_iconView->setObjectName(u"iconView"_s);
    m_iconView->setFixedSize(IconSide, IconSide);
    m_iconView->setAlignment(Qt::AlignCenter);

    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(u"titleLabel"_s);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setFont(SystemFont::font(TitleSize, QFont::DemiBold));

    m_actions = new QWidget(this);
    m_actions->setObjectName(u"actions"_s);
    auto* actionsLayout = new QGridLayout(m_actions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    actionsLayout->setSpacing(4);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 12, 10, 10);
    layout->setSpacing(6);
    layout->addWidget(m_iconView, 0, Qt::AlignHCenter);
    layout->addWidget(m_titleLabel);
    layout->addStretch(1);
    layout->addWidget(m_actions);

    // A child of the button area but not part of its grid: the layout neither sizes it nor counts
    // it, so placeOverlay must set its geometry.
    m_overlayView = new TileOverlay(m_actions);
    m_overlayView->setObjectName(u"overlayView"_s);
    // Mouse events pass through to whatever lies beneath the overlay.
    m_overlayView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_actions->installEventFilter(this);
}

void ClassicTileItem::setIsOverlayHidden(bool hidden)
{
    // Set before the comparison, so a repeated call still corrects the widget, while the signal is
    // sent only on a real change.
    m_overlayView->setVisible(!hidden);
    if (m_isOverlayHidden == hidden)
        return;
    m_isOverlayHidden = hidden;
    update();
    Q_EMIT isOverlayHiddenChanged(hidden);
}

void ClassicTileItem::updateTrackingAreas()
{
    // Qt reports crossings of the whole widget; the watched area is kept so the bounds it
    // was made over can be told.
    m_trackingArea = rect();
    ++m_trackingAreaUpdates;
}

void ClassicTileItem::mouseEntered()
{
    setIsOverlayHidden(true);
}

void ClassicTileItem::mouseExited()
{
    setIsOverlayHidden(false);
}

void ClassicTileItem::showRecord(const QImage& icon, const QString& title)
{
    const qreal ratio = devicePixelRatioF();
    QPixmap picture;
    if (!icon.isNull()) {
        // Scaled in device pixels: at a ratio of 2 the picture is fitted into 144 by 144, and the
        // ratio set on it brings it back to 72 on screen.
        picture = QPixmap::fromImage(
            icon.scaled(QSize(IconSide, IconSide) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        picture.setDevicePixelRatio(ratio);
    }
    // A null icon leaves the pixmap empty, which clears the picture of an earlier record.
    m_iconView->setPixmap(picture);
    m_titleLabel->setText(title);
    m_titleLabel->setToolTip(title);
    setAccessibleName(title);
}

QPushButton* ClassicTileItem::addAction(const QString& objectName, const QString& text)
{
    auto* button = new QPushButton(text, m_actions);
    button->setObjectName(objectName);
    // Lets eventFilter see the focus entering and leaving this button.
    button->installEventFilter(this);
    auto* layout = static_cast<QGridLayout*>(m_actions->layout());
    // The count before adding is the new button's index: the third button has index 2 and lands in
    // row 1, column 0.
    const int index = layout->count();
    layout->addWidget(button, index / ActionColumns, index % ActionColumns);
    // A new child is stacked on top of its siblings, so the overlay has to be raised above the
    // button again.
    placeOverlay();
    return button;
}

void ClassicTileItem::viewDidAppear() {}

void ClassicTileItem::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored,
    // and do not count as an appearance.
    if (event->spontaneous())
        return;
    // The area is rebuilt first, so an override of viewDidAppear finds it up to date.
    updateTrackingAreas();
    viewDidAppear();
    placeOverlay();
}

void ClassicTileItem::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    mouseEntered();
}

void ClassicTileItem::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    mouseExited();
}

bool ClassicTileItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_actions && event->type() == QEvent::Resize)
        placeOverlay();
    else if (event->type() == QEvent::FocusIn)
        focusEntered(static_cast<QFocusEvent*>(event)->reason());
    else if (event->type() == QEvent::FocusOut)
        focusLeft();
    // The events are only observed; the base class lets them go on to the buttons.
    return QWidget::eventFilter(watched, event);
}

void ClassicTileItem::placeOverlay()
{
    m_overlayView->setGeometry(m_actions->rect());
    m_overlayView->raise();
    m_overlayView->setVisible(!m_isOverlayHidden);
}

void ClassicTileItem::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset puts the one-pixel border on whole pixels: across a width of 176 the
    // line runs from 0.5 to 175.5 and its stroke fills 0 to 176.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius, CornerRadius);
    painter.fillPath(card, palette().color(QPalette::AlternateBase));
    painter.setPen(QPen(palette().color(m_isOverlayHidden ? QPalette::Highlight : QPalette::Mid), 1));
    painter.drawPath(card);
}

// Focus given for other reasons, such as a mouse click or the window becoming active, leaves the
// overlay as it is.
void ClassicTileItem::focusEntered(Qt::FocusReason reason)
{
    // The buttons under the overlay must be seen by whoever reaches them with the keyboard.
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
        setIsOverlayHidden(true);
}

void ClassicTileItem::focusLeft()
{
    // The focus widget is already the new one while the old one hears that it lost it.
    QWidget* now = QApplication::focusWidget();
    // Focus moving between two buttons of this tile keeps them uncovered, and so does a pointer
    // still over the tile; no focus widget at all counts as having left.
    if ((!now || !isAncestorOf(now)) && !underMouse())
        setIsOverlayHidden(false);
}
