#pragma once

#include <QHBoxLayout>
#include <QWidget>

#include <initializer_list>

/// A row of a gallery page: the widgets side by side from the left.
inline QHBoxLayout* galleryRow(std::initializer_list<QWidget*> widgets)
{
    auto* layout = new QHBoxLayout;
    layout->setSpacing(12);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    layout->addStretch(1);
    return layout;
}
