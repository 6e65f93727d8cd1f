/*
 * Ties one tab's address to a text field and turns gestures on the row into signals. Text flows
 * both ways between field and tab, with a comparison that stops the echo. A left press arms a
 * drag, enough travel starts it, and the release reports where it ended; Alt with an arrow key
 * asks for a step instead. The row never reorders anything itself: its owner acts on the signals
 * and the delete callback.
 */
#include "TabRow.h"

#include "ui/kit/SystemStyleButton.h"
#include "ui/wizard/views/WizardLabels.h"

#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

// The index is fixed for the row's life and shown counting from 1, so a change of order needs new
// rows.
TabRow::TabRow(TabItemPtr tab, int index, DeleteAction onDelete, QWidget* parent)
    : QWidget(parent), m_tab(std::move(tab)), m_index(index)
{
    setObjectName(u"tabRow"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, VerticalPadding, 0, VerticalPadding);
    row->setSpacing(Spacing);

    m_number = new TokenLabel(tr("%1").arg(index + 1),
                              SystemFont::font(SystemFont::TextStyle::Caption, QFont::Medium),
                              ColorToken::system(SystemColors::Role::SecondaryLabel));
    m_number->setObjectName(u"tabNumber"_s);
    m_number->setFixedWidth(NumberWidth);
    m_number->setAlignment(Qt::AlignCenter);
    row->addWidget(m_number);

    m_field = new QLineEdit(m_tab->url());
    m_field->setObjectName(u"tabURLField"_s);
    m_field->setPlaceholderText(tr("Enter URL"));
    m_field->setAccessibleName(tr("Tab %1 URL").arg(index + 1));
    // The filter sees key presses before the field does, which lets the row claim Alt with an
    // arrow key.
    m_field->installEventFilter(this);
    // Every change of the text is the user's, also one made through the accessibility interface
    // (voice control, screen readers), which emits no textEdited.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) { m_tab->setUrl(text); });
    connect(m_tab.get(), &TabItem::urlChanged, m_field, [this] {
        // Typing sets the tab's address, which can signal back here. Without the comparison,
        // setText would then run on each keystroke and throw the cursor to the end.
        if (m_field->text() != m_tab->url())
            m_field->setText(m_tab->url());
    });
    row->addWidget(m_field, 1);

    m_remove = new SystemStyleButton(tr("Remove tab"), SystemStyleButton::Style::borderless,
                                     SystemStyleButton::ControlSize::regular, std::move(onDelete));
    m_remove->setObjectName(u"removeTabButton"_s);
    m_remove->setSymbol(u"minus.circle.fill"_s);
    m_remove->setForeground(ColorToken::system(SystemColors::Role::Red));
    m_remove->setToolTip(tr("Remove tab"));
    m_remove->setAccessibleName(tr("Remove tab"));
    row->addWidget(m_remove);
}

void TabRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press only arms the drag; until the pointer has travelled far enough it still counts as a
    // click.
    m_pressed = true;
    m_dragging = false;
    m_pressPosition = event->globalPosition();
}

void TabRow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    const QPointF travel = event->globalPosition() - m_pressPosition;
    // The threshold applies to the start alone: travel of 3 across and 4 down counts as 5. Once
    // dragging, the row keeps reporting even when the pointer comes back near the press point.
    if (!m_dragging && std::hypot(travel.x(), travel.y()) < MinimumDragDistance)
        return;
    if (!m_dragging) {
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
    }
    Q_EMIT dragMoved(event->globalPosition());
}

void TabRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Kept before the flags are cleared, so that the row is already idle when dragEnded is
    // handled. A release without a drag emits nothing.
    const bool dragged = m_dragging;
    m_pressed = false;
    m_dragging = false;
    unsetCursor();
    if (dragged)
        Q_EMIT dragEnded(event->globalPosition());
}

bool TabRow::eventFilter(QObject* watched, QEvent* event)
{
    // The keyboard's way of dragging: Alt+Up and Alt+Down in the address field.
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::AltModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            Q_EMIT moveRequested(key->key() == Qt::Key_Up ? -1 : 1);
            // Returning true keeps the field from handling the same key press as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
