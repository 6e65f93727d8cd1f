/*
 * Shows a browser choice as a button with a picture above its title, on a rounded highlight that
 * fills the tile. Highlight, picture and label are children that let the mouse through, so clicks
 * reach the button itself. setLabelColor() colours the title and draws the picture anew in the
 * same colour, which keeps the two in step.
 */
#include "ClassicBrowserTile.h"

#include "ClassicBrowsers.h"

#include "ui/kit/AccessibleRole.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

ClassicTileHighlight::ClassicTileHighlight(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ClassicTileHighlight::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void ClassicTileHighlight::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void ClassicTileHighlight::paintEvent(QPaintEvent*)
{
    // A default QColor is invalid yet has full alpha, so the alpha test alone would not catch it.
    if (!m_background.isValid() || m_background.alpha() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_background);
    painter.drawRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
}

ClassicBrowserTile::ClassicBrowserTile(const QString& token, const QString& title, QWidget* parent)
    : QAbstractButton(parent), m_token(token), m_container(new ClassicTileHighlight(this)),
      m_picture(new QLabel(this)), m_label(new QLabel(title, this))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    AccessibleRole::set(this, QAccessible::Button);
    setAccessibleName(title);
    setToolTip(title);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_label->setWordWrap(true);
    m_picture->setAlignment(Qt::AlignCenter);
    for (QWidget* part : {static_cast<QWidget*>(m_picture), static_cast<QWidget*>(m_label)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 12, 6, 8);
    layout->setSpacing(8);
    layout->addWidget(m_picture);
    layout->addWidget(m_label, 1);
    // The highlight is not in the layout: lowering it keeps it behind the picture and title, and
    // resizeEvent() gives it its size.
    m_container->lower();
    // This call also draws the picture for the first time.
    setLabelColor(palette().color(QPalette::WindowText));
}

void ClassicBrowserTile::setLabelColor(const QColor& color)
{
    m_labelColor = color;
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, color);
    m_label->setPalette(palette);
    m_picture->setPixmap(classicBrowserImage(m_token, QSize(PictureSide, PictureSide), color));
}

void ClassicBrowserTile::paintEvent(QPaintEvent*)
{
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen ring(palette().color(QPalette::Highlight), 2);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    const qreal radius = m_container->cornerRadius();
    // The pen is 2 wide and centred on its path, so moving the path in by 1 keeps the whole ring
    // inside the tile. The radius shrinks with it, 12 becoming 11, to follow the same corner.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius - 1, radius - 1);
}

void ClassicBrowserTile::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    m_container->setGeometry(rect());
}

void ClassicBrowserTile::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Returning after the click keeps the key from travelling on to the parent, where it could
        // also press a dialog's default button.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
