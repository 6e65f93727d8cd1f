/*
 * Reads and changes widget geometry, renders a widget to an image and slips a translucent backdrop
 * between a widget and its children. The functions keep no state of their own. Widget geometry is
 * in whole pixels, so the setters round while the centre functions can return halves.
 */
#include "ViewVibrancy.h"

#include "ui/classic/ClassicImageView.h"
#include "ui/classic/VKVisualEffectView.h"

#include "platform/gui/Appearance.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>

namespace {

// Compares meta-objects, so a subclass with its own Q_OBJECT does not match, though qobject_cast
// would accept it.
template <typename T> bool isExactly(const QWidget* widget)
{
    return widget->metaObject() == &T::staticMetaObject;
}

void clearBackground(QWidget* widget)
{
    widget->setAutoFillBackground(false);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Base, Qt::transparent);
    widget->setPalette(palette);
}

} // namespace

qreal ViewVibrancy::width(const QWidget* view)
{
    return view->geometry().width();
}

qreal ViewVibrancy::height(const QWidget* view)
{
    return view->geometry().height();
}

QPointF ViewVibrancy::centerOf(const QRectF& frame)
{
    return QPointF(frame.x() + frame.width() / 2, frame.y() + frame.height() / 2);
}

QRectF ViewVibrancy::centerRectOf(const QRectF& frame)
{
    // A frame at (10, 20) of size 100 × 40 has its centre at (60, 40), which gives the rectangle
    // (59.5, 39.5, 1, 1).
    const QPointF centre = centerOf(frame);
    return QRectF(centre.x() - 0.5, centre.y() - 0.5, 1, 1);
}

QPointF ViewVibrancy::center(const QWidget* view)
{
    return centerOf(QRectF(view->geometry()));
}

QRectF ViewVibrancy::centerRect(const QWidget* view)
{
    return centerRectOf(QRectF(view->geometry()));
}

void ViewVibrancy::setWidth(QWidget* view, qreal width)
{
    const QRect frame = view->geometry();
    view->setGeometry(frame.x(), frame.y(), qRound(width), frame.height());
}

void ViewVibrancy::setHeight(QWidget* view, qreal height)
{
    const QRect frame = view->geometry();
    view->setGeometry(frame.x(), frame.y(), frame.width(), qRound(height));
}

Image ViewVibrancy::imageRepresentation(QWidget* view)
{
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and render only draws over them.
    image.fill(Qt::transparent);
    // What the view displays: its own fill only when it draws one, so a view without a
    // background stays transparent.
    QWidget::RenderFlags flags = QWidget::DrawChildren;
    if (view->autoFillBackground())
        flags |= QWidget::DrawWindowBackground;
    view->render(&image, QPoint(), QRegion(), flags);
    return Image(image);
}

VKVisualEffectView* ViewVibrancy::insertVibrancyView(QWidget* view)
{
    auto* backdrop = new VKVisualEffectView;
    backdrop->setGeometry(view->rect());

    // The children are collected first because setParent takes each one out of view->children(),
    // which must not change while it is being walked. Child windows such as dialogs stay with the
    // view.
    QList<QWidget*> subviews;
    for (QObject* child : view->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            subviews.append(widget);

    for (QWidget* subview : std::as_const(subviews)) {
        if (isExactly<QLabel>(subview) || isExactly<QLineEdit>(subview)) {
            clearBackground(subview);
        } else if (isExactly<ClassicImageView>(subview)) {
            // The palette comes first: clearBackground starts from the widget's current palette,
            // and setting the light one afterwards would undo its transparent roles.
            subview->setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
            clearBackground(subview);
        }
        const QRect frame = subview->geometry();
        // Read before setParent, which hides the widget. isHidden tells whether the child itself
        // was hidden; isVisible would also be false merely because the view is not on screen yet.
        const bool hidden = subview->isHidden();
        subview->setParent(backdrop);
        subview->setGeometry(frame);
        subview->setVisible(!hidden);
    }

    // The parent must be set before following is switched on, since the event filter goes onto it.
    backdrop->setParent(view);
    backdrop->setFollowsParentSize(true);
    backdrop->show();
    return backdrop;
}

bool ViewVibrancy::isDarkMode()
{
    return Appearance::currentScheme() == Appearance::Scheme::Dark;
}

bool ViewVibrancy::isDarkMode(const QWidget*)
{
    return isDarkMode();
}
