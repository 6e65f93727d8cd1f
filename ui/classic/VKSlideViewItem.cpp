/*
 * Shows one view at a time, filling the item without margins.
 */
#include "VKSlideViewItem.h"

#include <QVBoxLayout>

VKSlideViewItem::VKSlideViewItem(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void VKSlideViewItem::setRepresentedObject(QWidget* view)
{
    const QList<QWidget*> shown = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* old : shown) {
        // Passing the view already shown keeps it; other direct children are detached at once and
        // deleted later, so callers must not go on using them.
        if (old == view)
            continue;
        layout()->removeWidget(old);
        old->setParent(nullptr);
        old->deleteLater();
    }
    m_view = view;
    if (view) {
        layout()->addWidget(view);
        view->show();
    }
}
