#pragma once

#include <QImage>
#include <QWidget>

/// The 76 × 76 frame picture "favicon_frame" drawn where an app's icon goes, behind the icon
/// view. It has no behaviour of its own and lets every click through to what lies below.
class VKIconPlaceHolder : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Side = 76;

    explicit VKIconPlaceHolder(QWidget* parent = nullptr);

    /// The picture drawn, at the screen's pixel density when it was last drawn.
    QImage addlayer() const { return m_addlayer; }

    QSize sizeHint() const override { return {Side, Side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_addlayer;
};
