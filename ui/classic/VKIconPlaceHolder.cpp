/*
 * Paints a fixed-size picture that takes neither focus nor mouse input.
 */
#include "VKIconPlaceHolder.h"

#include "ClassicImages.h"

#include <QPainter>

using namespace Qt::StringLiterals;

VKIconPlaceHolder::VKIconPlaceHolder(QWidget* parent) : QWidget(parent)
{
    setFixedSize(Side, Side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void VKIconPlaceHolder::paintEvent(QPaintEvent*)
{
    const qreal scale = devicePixelRatioF();
    // The picture is loaded on the first paint, then again only when the widget meets a different
    // pixel ratio.
    if (m_addlayer.isNull() || !qFuzzyCompare(m_addlayer.devicePixelRatio(), scale))
        m_addlayer = ClassicImages::named(u"favicon_frame"_s, scale);
    QPainter painter(this);
    painter.drawImage(QRectF(0, 0, Side, Side), m_addlayer);
}
