#pragma once

#include "ui/classic/ClassicImageView.h"

/// An image view whose drawing is clipped to corners rounded by `cornerRadius`.
class VKRoundedImageView : public ClassicImageView
{
    Q_OBJECT
    Q_PROPERTY(float cornerRadius READ cornerRadius WRITE setCornerRadius)

public:
    using ClassicImageView::ClassicImageView;

    float cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(float radius) { m_cornerRadius = radius; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float m_cornerRadius = 0;
};
