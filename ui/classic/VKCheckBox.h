#pragma once

#include <QCheckBox>

/// A plain check box whose title keeps its font and takes a fixed blue-grey colour.
class VKCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    static QColor titleColor() { return QColor(110, 140, 185); }

    explicit VKCheckBox(const QString& title = {}, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTitleColor();
};
