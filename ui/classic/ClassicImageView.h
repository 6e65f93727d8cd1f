#pragma once

#include "platform/gui/Image.h"

#include <QWidget>

/// The classic windows' image view: shows an image centred, scaled down to fit when it is
/// larger than the view, never scaled up.
class ClassicImageView : public QWidget
{
    Q_OBJECT

public:
    explicit ClassicImageView(QWidget* parent = nullptr);

    const Image& image() const { return m_image; }
    void setImage(const Image& image);

    /// Where the image is drawn, in the view's coordinates; empty without an image.
    QRectF imageRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void drawImage(QPainter& painter) const;

private:
    Image m_image;
};
