/*
 * Paints a check box by hand from two pictures and a title, while Qt keeps the check state itself.
 * Clicks arrive in nextCheckState(), which goes through setState(); setChecked() arrives in
 * checkStateSet(); both routes refresh the picture name. Painting derives picture and opacity
 * again from the current state, so enabling or disabling needs no extra step. sizeHint(),
 * imageRect() and titleRect() share one geometry and have to change together.
 */
#include "VKCheckBoxButton.h"

#include "ui/classic/ClassicColors.h"
#include "ui/classic/ClassicFonts.h"
#include "ui/classic/ClassicImages.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

using namespace Qt::StringLiterals;

VKCheckBoxButton::VKCheckBoxButton(const QString& title, QWidget* parent) : QCheckBox(title, parent)
{
    m_imageName = imageNameFor(OffState);
    setFont(titleFont());
}

QString VKCheckBoxButton::imageNameFor(int state)
{
    return state == OnState ? u"checkbox_active"_s : u"checkbox_inactive"_s;
}

int VKCheckBoxButton::state() const
{
    switch (checkState()) {
    case Qt::Checked:
        return OnState;
    case Qt::PartiallyChecked:
        return MixedState;
    case Qt::Unchecked:
        break;
    }
    return OffState;
}

// A value that is neither on nor off becomes partially checked, so 5 is treated like MixedState.
// The name is set before setCheckState(), so a slot on Qt's state signal already reads the new
// one.
void VKCheckBoxButton::setState(int state)
{
    m_imageName = imageNameFor(state);
    setCheckState(state == OnState ? Qt::Checked : state == OffState ? Qt::Unchecked : Qt::PartiallyChecked);
    update();
}

// Catches setChecked(), which does not pass through setState(). The base call comes first so that
// state() reads the settled value.
void VKCheckBoxButton::checkStateSet()
{
    QCheckBox::checkStateSet();
    m_imageName = imageNameFor(state());
}

void VKCheckBoxButton::nextCheckState()
{
    // A click turns a mixed box on, like any box that is not on.
    setState(state() == OnState ? OffState : OnState);
}

QColor VKCheckBoxButton::titleColor() const
{
    return ClassicColors::popoverButton(palette());
}

QFont VKCheckBoxButton::titleFont() const
{
    return ClassicFonts::medium(TitleFontSize);
}

void VKCheckBoxButton::setupTitle()
{
    m_alpha = isEnabled() ? EnabledAlpha : DisabledAlpha;
    m_imageName = imageNameFor(state());
}

QRectF VKCheckBoxButton::imageRect() const
{
    const qreal side = ClassicImages::CheckboxSide;
    return QRectF(1, 1, side, side);
}

QRectF VKCheckBoxButton::titleRect() const
{
    // The title sits at the top of the bounds, indented past the picture.
    const qreal left = imageRect().right() + TitleIndent;
    return QRectF(left, 0, qMax<qreal>(0, width() - left), height());
}

QSize VKCheckBoxButton::sizeHint() const
{
    // Measured with titleFont(), the font paintEvent() draws with. A title 40 wide asks for the
    // picture side plus 52 and starts at the side plus 9, which leaves 3 to spare.
    const QFontMetricsF metrics(titleFont());
    const qreal textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text()) + TitleIndent;
    const qreal height = qMax<qreal>(ClassicImages::CheckboxSide + 2, metrics.height());
    return QSize(qCeil(ClassicImages::CheckboxSide + 2 + textWidth + 2), qCeil(height));
}

bool VKCheckBoxButton::hitButton(const QPoint& pos) const
{
    // The whole widget takes clicks, including the empty space around the title.
    return rect().contains(pos);
}

void VKCheckBoxButton::paintEvent(QPaintEvent*)
{
    setupTitle();
    QPainter painter(this);
    painter.setOpacity(m_alpha);
    painter.setRenderHint(QPainter::Antialiasing);
    const QImage picture = ClassicImages::named(m_imageName, devicePixelRatioF());
    painter.drawImage(imageRect(), picture);
    if (!text().isEmpty()) {
        painter.setFont(titleFont());
        painter.setPen(titleColor());
        painter.drawText(titleRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text());
    }
    if (hasFocus()) {
        // The focus ring is drawn at full opacity. Its outset of 0.75 is half the pen width, so
        // the stroke's inner edge meets the picture's edge.
        painter.setOpacity(1.0);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ClassicColors::accentColor(palette()), 1.5));
        painter.drawRoundedRect(imageRect().adjusted(-0.75, -0.75, 0.75, 0.75), 4, 4);
    }
}
