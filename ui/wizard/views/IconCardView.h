#pragma once

#include "ui/model/IconShape.h"

#include "platform/gui/Image.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QWidget>

#include <optional>

class AppCreationWizardStore;
class EnhancedIconPreview;
class IconShapeButton;
class QLabel;
class QVariantAnimation;

/// A scale that swings between two values and back, forever, with ease in and out: the
/// pulse of the detection dot and of the colour swatch's ring.
class PulsingScale final : public QObject
{
    Q_OBJECT

public:
    PulsingScale(qreal from, qreal to, int halfPeriodMs, QObject* parent);

    void setRunning(bool running);
    bool isRunning() const;
    /// The scale now; `from` while stopped.
    qreal scale() const { return m_scale; }
    QVariantAnimation* animation() const { return m_animation; }

Q_SIGNALS:
    void scaleChanged();

private:
    qreal m_from;
    qreal m_to;
    qreal m_scale;
    QVariantAnimation* m_animation;
};

/// The round swatch of the icon colour with a brush mark in its contrasting colour, and a
/// pulsing ring while the colour panel is linked to it.
class ColorSwatchButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int Side = 30;
    static constexpr qreal CircleSide = 20;
    static constexpr qreal RingSide = 24;
    static constexpr int GlyphSize = 8;

    explicit ColorSwatchButton(const QColor& color, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    /// Shows a colour, easing to it over `durationMs` (at once for 0).
    void setColor(const QColor& color, int durationMs = 0);
    bool showsRing() const { return m_showsRing; }
    void setShowsRing(bool shows);
    PulsingScale* ringPulse() const { return m_ringPulse; }
    QVariantAnimation* colorAnimation() const { return m_colorAnimation; }

    QSize sizeHint() const override { return {Side, Side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    bool m_showsRing = false;
    PulsingScale* m_ringPulse;
    QVariantAnimation* m_colorAnimation;
};

/// The right-hand column of the basics step: the icon preview with its status, the shape
/// picker, and the buttons that colour the background, clear the styling, choose an icon file
/// and fetch the site's icon again. A site icon or a chosen file gets a background colour
/// found along its border, worked out off the main thread.
class IconCardView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal PreviewScale = 0.67;
    static constexpr int PreviewFrame = 80;
    static constexpr int PreviewPadding = 6;
    /// The detected colour eases in over this long.
    static constexpr int DetectedColorDuration = 500;

    enum class Status
    {
        Loading,
        Detecting,
        Ready,
        NoIcon,
    };
    static Status statusFor(bool isLoadingFavicon, bool isDetectingColor, bool hasIcon);
    static QString statusText(Status status);

    explicit IconCardView(AppCreationWizardStore& store, QWidget* parent = nullptr);

    bool isDetectingColor() const;
    bool isColorPanelOpen() const { return m_isColorPanelOpen; }

    void selectShape(IconShape shape);
    /// Opens the shared colour panel on the icon colour and links it to the icon.
    void chooseBackgroundColor();
    /// A colour picked in the panel, while the panel is linked.
    void colorPanelChanged(const QColor& color);
    void clearCustomStyling();
    /// An image file chosen in a panel becomes the icon, if square enough.
    void browseForIconFile();
    /// The icon goes and the site's icon is fetched again.
    void resetToWebsiteIcon();
    /// Looks for the icon's border colour off the main thread.
    void startBorderColorDetection(const Image& image);

    Status status() const;
    QLabel* statusLabel() const { return m_statusText; }
    QWidget* detectingDot() const { return m_dot; }
    PulsingScale* dotPulse() const { return m_dotPulse; }
    EnhancedIconPreview* preview() const { return m_preview; }
    QList<IconShapeButton*> shapeButtons() const { return m_shapeButtons; }
    ColorSwatchButton* swatchButton() const { return m_swatch; }
    QAbstractButton* clearButton() const { return m_clear; }
    QAbstractButton* browseButton() const { return m_browse; }
    QAbstractButton* resetButton() const { return m_reset; }

private:
    QWidget* makePreviewCard();
    QWidget* makeOptionsCard();
    void refresh();

    AppCreationWizardStore& m_store;
    bool m_isColorPanelOpen = false;
    QLabel* m_statusText = nullptr;
    QWidget* m_dot = nullptr;
    PulsingScale* m_dotPulse = nullptr;
    EnhancedIconPreview* m_preview = nullptr;
    QList<IconShapeButton*> m_shapeButtons;
    ColorSwatchButton* m_swatch = nullptr;
    QAbstractButton* m_clear = nullptr;
    QAbstractButton* m_browse = nullptr;
    QAbstractButton* m_reset = nullptr;
};
