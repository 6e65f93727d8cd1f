#pragma once

#include <QAbstractButton>

/// An on/off switch in the platform's look: a rounded track, accent-coloured when on,
/// with a round knob.
class ToggleSwitch final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr QSize TrackSize{38, 22};

    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override { return TrackSize; }
    QSize minimumSizeHint() const override { return TrackSize; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
