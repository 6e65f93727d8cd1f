/*
 * Draws a text-only button whose click hands the destination to Workspace::openURL. Whether the
 * address can be opened is decided once, in the constructor, and a disabled button emits no
 * clicked signal, so open does not test the address again. A failed attempt is logged and not
 * reported to the caller.
 */
#include "LinkButton.h"

#include "ui/onboarding/AboutLinks.h"
#include "ui/onboarding/LinkButtonStyle.h"

#include "platform/core/Log.h"
#include "platform/core/Workspace.h"
#include "platform/gui/SystemColors.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::StringLiterals;

LinkButton::LinkButton(const QString& title, const QUrl& destination, QWidget* parent)
    : QAbstractButton(parent), m_destination(destination)
{
    setText(title);
    setFont(LinkButtonStyle::font());
    setCursor(Qt::PointingHandCursor);
    setEnabled(AboutLinks::isOpenable(destination));
    connect(this, &QAbstractButton::clicked, this, &LinkButton::open);
}

qreal LinkButton::labelOpacity() const
{
    return LinkButtonStyle::opacity(isDown());
}

QSize LinkButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounding to whole pixels can lose part of the text's width, so two pixels are added: an
    // advance of 60.4 becomes 60 + 2 = 62.
    return QSizeF(metrics.horizontalAdvance(text()), metrics.height()).toSize() + QSize(2, 0);
}

void LinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(labelOpacity());
    painter.setFont(font());
    painter.setPen(isEnabled() ? LinkButtonStyle::color(palette())
                               : SystemColors::resolve(SystemColors::Role::SecondaryLabel, palette()));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void LinkButton::open()
{
    Error error;
    if (!Workspace::openURL(m_destination, &error))
        Log::nslog(u"Could not open %1: %2"_s.arg(m_destination.toString(), error.localizedDescription));
}
