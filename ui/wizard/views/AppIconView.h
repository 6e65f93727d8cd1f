#pragma once

#include "platform/gui/Image.h"

#include <QWidget>

class ActivitySpinner;

/// The preview of an app's icon on its own small card: a spinner while the icon loads, else
/// the image fitted into the card, else a dashed app placeholder.
class AppIconView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Side = 64;
    static constexpr qreal CornerRadius = 12;
    /// Room around the card for its shadow.
    static constexpr int Outset = 4;
    static constexpr int PlaceholderSize = 32;

    AppIconView(const Image& image, bool isLoading, QWidget* parent = nullptr);

    void setImage(const Image& image);
    void setLoading(bool isLoading);
    const Image& image() const { return m_image; }
    bool isLoading() const { return m_loading; }
    /// True when the dashed placeholder is what shows.
    bool showsPlaceholder() const { return !m_loading && m_image.isEmpty(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF cardRect() const;

    Image m_image;
    bool m_loading;
    ActivitySpinner* m_spinner;
};
