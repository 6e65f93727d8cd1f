/*
 * Shows one editable tab and turns mouse drags into a request to reorder. The mouse handlers feed
 * dragChanged() and dragEnded(), which keep the drag offset and a progress from 0 to 1; changes to
 * either emit placementChanged(), so that a listener can place and scale the row. The row does not
 * reorder or delete anything itself but calls m_onMove and m_onDelete, queued, since these may
 * rebuild the list it belongs to. Hover and drag progress are separate, and the colours, border
 * and opacities are worked out from them when needed.
 */
#include "DraggableTabRow.h"

#include "ui/kit/SheetAnimation.h"
#include "ui/kit/SystemStyleButton.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"
#include "ui/wizard/views/WizardLabels.h"

#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The fill opacities at full drag and at full hover; fillColor() moves between them.
constexpr qreal DraggingFillOpacity = 0.1;
constexpr qreal HoveredFillOpacity = 0.05;

// Straight-line blend: mix(1.0, 2.0, 0.25) is 1.25. Progress is not limited here, so values
// outside 0 to 1 go past the ends.
qreal mix(qreal from, qreal to, qreal progress)
{
    return from + (to - from) * progress;
}

} // namespace

// The tab must not be null, as its address is read for the field right here. Both actions must be
// callable, because they are called without a check.
DraggableTabRow::DraggableTabRow(TabItemPtr tab, int index, bool isFirst, bool canDelete,
                                 DeleteAction onDelete, MoveAction onMove, QWidget* parent)
    : QWidget(parent), m_tab(std::move(tab)), m_index(index), m_isFirst(isFirst), m_canDelete(canDelete),
      m_onDelete(std::move(onDelete)), m_onMove(std::move(onMove)),
      m_hover(this, [this](qreal) { refreshLook(); }), m_dragAnimation(new QVariantAnimation(this)),
      m_returnAnimation(new QVariantAnimation(this)),
      m_handle(new SymbolLabel(u"line.3.horizontal"_s, 16, Tokens::Colors::secondaryText(), this)),
      m_badge(new TabPositionBadge(this)), m_urlField(new QLineEdit(m_tab->url(), this)),
      m_paste(new SystemStyleButton(
          tr("Paste from clipboard"), SystemStyleButton::Style::bordered,
          SystemStyleButton::ControlSize::regular, [this] { pasteURL(); }, this)),
      m_defaultLabel(new TokenLabel(tr("Default tab"), Tokens::Fonts::captionFont().font(),
                                    Tokens::Colors::brightBlue(), this)),
      m_delete(new SystemStyleButton(tr("Delete tab"), SystemStyleButton::Style::borderless,
                                     SystemStyleButton::ControlSize::regular, {}, this)),
      m_deleteOpacity(new QGraphicsOpacityEffect(this))
{
    setObjectName(u"DraggableTabRow"_s);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_handle->setObjectName(u"dragHandle"_s);
    m_handle->setToolTip(tr("Drag to reorder"));
    m_handle->setFixedWidth(20);
    m_handle->setAlignment(Qt::AlignCenter);
    m_badge->setObjectName(u"positionBadge"_s);

    m_urlField->setObjectName(u"urlField"_s);
    m_urlField->setPlaceholderText(tr("Enter URL"));
    // The field has no visible label, so the placeholder also serves as its name for assistive
    // tools.
    m_urlField->setAccessibleName(m_urlField->placeholderText());
    // Every change of the text is the user's, also one made through the accessibility interface
    // (voice control, screen readers), which emits no textEdited.
    connect(m_urlField, &QLineEdit::textChanged, this, [this](const QString& text) { m_tab->setUrl(text); });
    // Carries changes made elsewhere, such as a paste, into the field. Typing comes back here too
    // through setUrl(); the comparison stops that echo, as setting the text again would move the
    // cursor to the end.
    connect(m_tab.get(), &TabItem::urlChanged, this, [this] {
        if (m_urlField->text() != m_tab->url())
            m_urlField->setText(m_tab->url());
    });
    m_paste->setObjectName(u"pasteButton"_s);
    m_paste->setSymbol(u"doc.on.clipboard"_s);
    m_paste->setToolTip(tr("Paste from clipboard"));
    m_defaultLabel->setObjectName(u"defaultTabLabel"_s);

    m_delete->setObjectName(u"deleteButton"_s);
    m_delete->setSymbol(u"trash"_s);
    m_delete->setForeground(ColorToken::system(SystemColors::Role::Red));
    m_delete->setToolTip(tr("Delete tab"));
    m_delete->setGraphicsEffect(m_deleteOpacity);
    // The list is rebuilt when the tab goes; that waits until this click has been handled.
    connect(m_delete, &QAbstractButton::clicked, this, [this] {
        // The row is the context of the queued call, so the call is dropped if the row is
        // destroyed first.
        QMetaObject::invokeMethod(
            this, [this] { m_onDelete(); }, Qt::QueuedConnection);
    });

    auto* field = new QHBoxLayout;
    field->addWidget(m_urlField, 1);
    field->addWidget(m_paste);
    auto* address = new QVBoxLayout;
    address->setSpacing(4);
    address->addLayout(field);
    address->addWidget(m_defaultLabel);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    layout->addWidget(m_handle);
    layout->addWidget(m_badge);
    layout->addLayout(address, 1);
    layout->addWidget(m_delete);

    m_dragAnimation->setEasingCurve(KitPainting::easeInOut());
    m_dragAnimation->setDuration(DragAnimationDuration);
    m_returnAnimation->setDuration(ReturnAnimationDuration);
    m_returnAnimation->setEasingCurve(KitPainting::easeOut());
    // The scale depends on this progress as well, so placementChanged() is sent for each step and
    // not only when the offset changes.
    connect(m_dragAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_dragProgress = value.toReal();
        refreshLook();
        Q_EMIT placementChanged();
    });
    // The glide back goes through the same setter as the drag, so listeners see one stream of
    // offsets.
    connect(m_returnAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setDragOffset(value.toPointF()); });

    // Comes after the badge, label and button exist, and gives them their first state together
    // with the colours.
    setPosition(index, isFirst, canDelete);
}

// Lets an existing row take another place without being rebuilt. The index matters beyond the
// badge: dragEnded() counts its target from it.
void DraggableTabRow::setPosition(int index, bool isFirst, bool canDelete)
{
    m_index = index;
    m_isFirst = isFirst;
    m_canDelete = canDelete;
    m_badge->setPosition(index, isFirst);
    m_defaultLabel->setVisible(isFirst);
    m_delete->setVisible(canDelete);
    refreshLook();
}

// Turns vertical travel into whole rows: 0.4 of a RowStep gives 0, 1.5 gives 2 and -0.5 gives -1.
// A row thus has to travel at least half a step to change places.
int DraggableTabRow::dragSteps(qreal verticalTravel)
{
    // std::round takes halves away from zero.
    return int(std::round(verticalTravel / RowStep));
}

// From index 1, three steps up would be -2 and is held at 0. The lower end of the list is not
// limited here: index 2 and three steps down give 5 however many rows there are, so the receiver
// of the move has to expect that.
int DraggableTabRow::dragTarget(int index, qreal verticalTravel)
{
    return std::max(0, index + dragSteps(verticalTravel));
}

// The translation is the whole way from the press, not the way since the last call, so it replaces
// the offset and is not added to it.
void DraggableTabRow::dragChanged(QPointF translation)
{
    if (!m_isDragging)
        setDragging(true);
    // A row caught while gliding back would otherwise have its offset set by both the animation
    // and the pointer.
    m_returnAnimation->stop();
    setDragOffset(translation);
}

// Ends the drag look, asks for a move if the row came far enough, and lets the offset run back to
// zero in either case.
void DraggableTabRow::dragEnded(QPointF translation)
{
    setDragging(false);
    const int steps = dragSteps(translation.y());
    const int target = dragTarget(m_index, translation.y());
    // The first row dragged two steps up has steps = -2 but a target of 0, its own place, so no
    // move is asked for. The starting index is copied into the queued call, as setPosition() may
    // change m_index before it runs.
    if (steps != 0 && target != m_index) {
        // The list is rebuilt by the move; that waits until this event has been handled.
        QMetaObject::invokeMethod(
            this, [this, from = m_index, target] { m_onMove(from, target); }, Qt::QueuedConnection);
    }
    animateFromTo(m_returnAnimation, m_dragOffset, QPointF(0, 0));
}

// Writes to the tab and not to the field; the urlChanged connection then updates the field. A
// clipboard without text leaves the address as it is.
void DraggableTabRow::pasteURL()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    m_tab->setUrl(data->text());
}

qreal DraggableTabRow::currentScale() const
{
    return mix(1.0, DraggingScale, m_dragProgress);
}

// Hovering alone gives 0.05 and a full drag 0.1, whatever the hover state. Halfway into the drag
// of a hovered row it is 0.075.
QColor DraggableTabRow::fillColor() const
{
    const qreal opacity = mix(HoveredFillOpacity * m_hover.value(), DraggingFillOpacity, m_dragProgress);
    return Tokens::Colors::brightBlue().withOpacity(opacity).resolve(palette());
}

// Follows the drag alone, from the separator colour to blue; hovering does not change it.
QColor DraggableTabRow::borderColor() const
{
    return KitPainting::blend(Tokens::Colors::separator().resolve(palette()),
                              Tokens::Colors::brightBlue().resolve(palette()), m_dragProgress);
}

qreal DraggableTabRow::borderWidth() const
{
    return mix(1.0, 2.0, m_dragProgress);
}

qreal DraggableTabRow::deleteOpacity() const
{
    return m_deleteOpacity->opacity();
}

// Follows the hover alone, unlike the border.
QColor DraggableTabRow::handleColor() const
{
    return KitPainting::blend(Tokens::Colors::secondaryText().resolve(palette()),
                              Tokens::Colors::brightBlue().resolve(palette()), m_hover.value());
}

QLabel* DraggableTabRow::handle() const
{
    return m_handle;
}

void DraggableTabRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = borderWidth();
    // The pen is centred on the outline, so the box shrinks by half its width on each side. With
    // the full drag width of 2 that is 1, and the border stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    const QPainterPath outline = KitPainting::roundedRect(box, CornerRadius);
    // A dragged row passes over the others: it hides them under its tint.
    if (m_dragProgress > 0) {
        // The background fades in with the drag progress, so the row does not turn opaque at once.
        painter.setOpacity(m_dragProgress);
        painter.fillPath(outline, Tokens::Colors::cardBackground().resolve(palette()));
        // Back to full, or the tint and border below would be faded a second time.
        painter.setOpacity(1);
    }
    painter.fillPath(outline, fillColor());
    painter.setPen(QPen(borderColor(), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(outline);
}

void DraggableTabRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hover.setHovered(true);
}

void DraggableTabRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hover.setHovered(false);
}

void DraggableTabRow::mousePressEvent(QMouseEvent* event)
{
    // Other buttons keep the default handling and cannot start a drag.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    // Kept in global coordinates because the row itself moves during a drag; positions relative to
    // the row would shift along with it.
    m_pressPosition = event->globalPosition();
    event->accept();
}

void DraggableTabRow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    const QPointF translation = event->globalPosition() - m_pressPosition;
    // The minimum distance applies only to starting a drag, so a click with a slight tremor does
    // not move the row. Movement in any direction counts: 3 across and 4 down is a distance of 5.
    // Once dragging, shorter distances pass too, so the row can be brought back to where it began.
    if (m_isDragging || std::hypot(translation.x(), translation.y()) >= MinimumDragDistance)
        dragChanged(translation);
    event->accept();
}

void DraggableTabRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go of another button while the left one is held does not end the drag.
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    // A press that never became a drag ends here without asking for a move.
    if (m_isDragging)
        dragEnded(event->globalPosition() - m_pressPosition);
    event->accept();
}

void DraggableTabRow::setDragging(bool dragging)
{
    if (m_isDragging == dragging)
        return;
    m_isDragging = dragging;
    // Brings the row in front of its siblings, which it passes over while dragged.
    if (dragging)
        raise();
    // Starts from the present progress, so a drag that ends before its fade is complete turns back
    // without a jump.
    animateFromTo(m_dragAnimation, m_dragProgress, dragging ? 1.0 : 0.0);
}

void DraggableTabRow::setDragOffset(QPointF offset)
{
    // An unchanged offset sends no signal, which spares listeners from placing the row again for
    // nothing.
    if (m_dragOffset == offset)
        return;
    m_dragOffset = offset;
    Q_EMIT placementChanged();
}

// Called for each hover and drag step. The handle and the delete button are widgets of their own
// and have to be given their new look, while the fill and border are worked out in paintEvent()
// and need only the update().
void DraggableTabRow::refreshLook()
{
    m_handle->setColor(ColorToken::fixed(handleColor()));
    m_deleteOpacity->setOpacity(mix(RestingDeleteOpacity, 1.0, m_hover.value()));
    update();
}

TabPositionBadge::TabPositionBadge(QWidget* parent) : QWidget(parent)
{
    setFixedSize(Side, Side);
}

void TabPositionBadge::setPosition(int index, bool isFirst)
{
    m_index = index;
    m_isFirst = isFirst;
    update();
}

QString TabPositionBadge::text() const
{
    // Positions count from 1 for the user, so index 0 shows "1". The translation is looked up in
    // the context of DraggableTabRow.
    return DraggableTabRow::tr("%1").arg(m_index + 1);
}

// The first tab gets a solid blue disc, with white text to match in textColor(); the others get a
// faint grey one at 0.3 opacity.
QColor TabPositionBadge::fillColor() const
{
    return (m_isFirst ? Tokens::Colors::brightBlue() : Tokens::Colors::secondaryText().withOpacity(0.3))
        .resolve(palette());
}

QColor TabPositionBadge::textColor() const
{
    return m_isFirst ? SystemColors::white() : Tokens::Colors::secondaryText().resolve(palette());
}

void TabPositionBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // No pen for the disc, so it has no outline. The text is drawn with the pen, which is why one
    // is set again below.
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor());
    painter.drawEllipse(QRectF(rect()));
    painter.setFont(SystemFont::font(12, QFont::Medium));
    painter.setPen(textColor());
    painter.drawText(rect(), Qt::AlignCenter, text());
}
