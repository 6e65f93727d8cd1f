#pragma once

#include "ui/kit/PlaceholderPane.h"

/// The home window's content until the home screen's own view takes its place: the name
/// of the application and the way to create an app.
class HomescreenPlaceholderView final : public PlaceholderPane
{
    Q_OBJECT

public:
    explicit HomescreenPlaceholderView(QWidget* parent = nullptr);
};
