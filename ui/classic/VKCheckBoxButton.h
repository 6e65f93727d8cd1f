#pragma once

#include <QCheckBox>

/// A check box drawn with the pictures "checkbox_active" (on) and "checkbox_inactive" (off
/// and mixed), its title in small medium type at the top, indented past the picture. A
/// disabled one keeps its title colour; the whole control is faded to half instead.
class VKCheckBoxButton : public QCheckBox
{
    Q_OBJECT

public:
    static constexpr qreal TitleIndent = 8;
    static constexpr qreal TitleFontSize = 10;
    static constexpr qreal EnabledAlpha = 1.0;
    static constexpr qreal DisabledAlpha = 0.5;

    /// The states of the platform's buttons: on, off and mixed.
    enum State
    {
        MixedState = -1,
        OffState = 0,
        OnState = 1
    };

    explicit VKCheckBoxButton(const QString& title = {}, QWidget* parent = nullptr);

    int state() const;
    /// Changes the picture first, then the state.
    void setState(int state);

    /// The name of the picture shown: "checkbox_active" when on, else "checkbox_inactive".
    QString imageName() const { return m_imageName; }
    static QString imageNameFor(int state);
    /// The opacity the control was last drawn with: 1 when enabled, 0.5 when disabled.
    qreal alphaValue() const { return m_alpha; }
    /// The title's colour, enabled or not.
    QColor titleColor() const;
    QFont titleFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void nextCheckState() override;
    void checkStateSet() override;

private:
    /// Title style, fading and picture, renewed before every drawing of the title.
    void setupTitle();
    QRectF imageRect() const;
    QRectF titleRect() const;

    QString m_imageName;
    qreal m_alpha = EnabledAlpha;
};
