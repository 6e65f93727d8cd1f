#pragma once

#include <QWidget>

/// The backdrop of the pop-ups, in the colour "popoverBackgroundColor".
class PopupView : public QWidget
{
    Q_OBJECT

public:
    explicit PopupView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
