#pragma once

#include "ui/kit/ColorToken.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

/// Small pieces the one-page form and its sheets share.
namespace QuickformParts {

/// A box filled with a design colour, which follows light and dark.
class FilledBox final : public QWidget
{
    Q_OBJECT

public:
    explicit FilledBox(ColorToken fill, QWidget* parent = nullptr);
    void setFill(ColorToken fill);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorToken m_fill;
};

/// A sheet's centred title and subtitle (title 2 semibold, subheadline secondary).
QWidget* sheetHeading(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

} // namespace QuickformParts
