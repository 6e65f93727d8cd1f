/*
 * Declares a push button that keeps its settings in members and what it paints in layers. Setters
 * defined in the source file pass their value on to the layers and request a repaint; the inline
 * ones for offsets, image position and durations only store it for the next layout or fade. The
 * colour setters share one private helper that reapplies the current look. Subclasses can step in
 * through the virtual methods for setup, layout and colours.
 */
#pragma once

#include "ui/kit/PaintLayer.h"
#include "ui/kit/VKCustomTooltipButton.h"

#include <QImage>

/// A button drawn entirely from layers: a filled, bordered, rounded body, a title and an
/// icon tinted by colour (its image is only a mask). It has an off and an on look and
/// animates body, border, icon and glow colours between them. Its own mouse handling: a
/// press flips the look; a release flips it back (momentary, the default) or keeps it
/// (toggle), then emits clicked(). The properties below are settable by name.
class FlatButton : public VKCustomTooltipButton
{
    Q_OBJECT
    Q_PROPERTY(double TitleVerticalOffset READ titleVerticalOffset WRITE setTitleVerticalOffset)
    Q_PROPERTY(double TitleHorizontalOffset READ titleHorizontalOffset WRITE setTitleHorizontalOffset)
    Q_PROPERTY(double ImageHorizontalOffset READ imageHorizontalOffset WRITE setImageHorizontalOffset)
    Q_PROPERTY(bool momentary READ momentary WRITE setMomentary)
    Q_PROPERTY(double onAnimationDuration READ onAnimationDuration WRITE setOnAnimationDuration)
    Q_PROPERTY(double offAnimationDuration READ offAnimationDuration WRITE setOffAnimationDuration)
    Q_PROPERTY(double glowRadius READ glowRadius WRITE setGlowRadius)
    Q_PROPERTY(float glowOpacity READ glowOpacity WRITE setGlowOpacity)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(QColor activeBorderColor READ activeBorderColor WRITE setActiveBorderColor)
    Q_PROPERTY(QColor buttonColor READ buttonColor WRITE setButtonColor)
    Q_PROPERTY(QColor activeButtonColor READ activeButtonColor WRITE setActiveButtonColor)
    Q_PROPERTY(QColor iconColor READ iconColor WRITE setIconColor)
    Q_PROPERTY(QColor activeIconColor READ activeIconColor WRITE setActiveIconColor)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(QColor activeTextColor READ activeTextColor WRITE setActiveTextColor)

public:
    /// Where the image sits against the title; the platform's numbering.
    enum class ImagePosition
    {
        NoImage = 0,
        ImageOnly = 1,
        ImageLeft = 2,
        ImageRight = 3,
        ImageBelow = 4,
        ImageAbove = 5,
        ImageOverlaps = 6
    };
    Q_ENUM(ImagePosition)

    struct Origins
    {
        // Both are top left corners in the button's own coordinates.
        QPointF title;
        QPointF icon;
    };
    /// Title and icon origins (y grows downwards) for a body of `bounds`, an icon at
    /// `iconFrame` and a title measuring `titleSize`, with the three offsets.
    static Origins layoutOrigins(ImagePosition position, const QSizeF& bounds, const QRectF& iconFrame,
                                 const QSizeF& titleSize, double titleVerticalOffset,
                                 double titleHorizontalOffset, double imageHorizontalOffset);

    explicit FlatButton(QWidget* parent = nullptr);

    // The platform button's parts that the look uses.
    QString title() const { return text(); }
    // The title layer holds its own copy of the text, which this refreshes along with the layout;
    // setText() alone does neither.
    void setTitle(const QString& title);
    QImage image() const { return m_image; }
    // The image's own colours are not shown, as painting fills its shape with the icon colour of
    // the current look.
    void setImage(const QImage& image);
    QImage alternateImage() const { return m_alternateImage; }
    // Optional second shape for the on look; having one switches the icon from a change of tint to
    // a cross-fade.
    void setAlternateImage(const QImage& image);
    ImagePosition imagePosition() const { return m_imagePosition; }
    // Takes effect at the next layout, which a new title, a new image, a font change or a resize
    // brings about.
    void setImagePosition(ImagePosition position) { m_imagePosition = position; }
    /// 0 off, 1 on.
    int state() const { return m_state; }
    void setState(int state) { m_state = state; }
    qreal alphaValue() const { return m_alphaValue; }
    // True from a left press until its release, or until the pointer leaves the button.
    bool isMouseDown() const { return m_mouseDown; }

    double titleVerticalOffset() const { return m_titleVerticalOffset; }
    // Positive values move the title down. Like the two horizontal offsets, it is read at the next
    // layout.
    void setTitleVerticalOffset(double value) { m_titleVerticalOffset = value; }
    double titleHorizontalOffset() const { return m_titleHorizontalOffset; }
    void setTitleHorizontalOffset(double value) { m_titleHorizontalOffset = value; }
    double imageHorizontalOffset() const { return m_imageHorizontalOffset; }
    // Has no effect for NoImage, ImageOnly and ImageOverlaps, where the icon keeps its place.
    void setImageHorizontalOffset(double value) { m_imageHorizontalOffset = value; }
    bool momentary() const { return m_momentary; }
    void setMomentary(bool momentary);
    double onAnimationDuration() const { return m_onAnimationDuration; }
    // In seconds; used by fades that start later, not by one already running.
    void setOnAnimationDuration(double seconds) { m_onAnimationDuration = seconds; }
    double offAnimationDuration() const { return m_offAnimationDuration; }
    void setOffAnimationDuration(double seconds) { m_offAnimationDuration = seconds; }
    double glowRadius() const { return m_glowRadius; }
    // A glow needs this and glowOpacity both above 0, and shows only in the on look.
    void setGlowRadius(double radius);
    float glowOpacity() const { return m_glowOpacity; }
    void setGlowOpacity(float opacity);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    QColor borderColor() const { return m_borderColor; }
    // Every colour setter goes through setStateColor, so it also restarts the fades of the current
    // look.
    void setBorderColor(const QColor& color) { setStateColor(m_borderColor, color); }
    QColor activeBorderColor() const { return m_activeBorderColor; }
    void setActiveBorderColor(const QColor& color) { setStateColor(m_activeBorderColor, color); }
    QColor buttonColor() const { return m_buttonColor; }
    void setButtonColor(const QColor& color) { setStateColor(m_buttonColor, color); }
    QColor activeButtonColor() const { return m_activeButtonColor; }
    void setActiveButtonColor(const QColor& color) { setStateColor(m_activeButtonColor, color); }
    QColor iconColor() const { return m_iconColor; }
    void setIconColor(const QColor& color) { setStateColor(m_iconColor, color); }
    QColor activeIconColor() const { return m_activeIconColor; }
    void setActiveIconColor(const QColor& color) { setStateColor(m_activeIconColor, color); }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color) { setStateColor(m_textColor, color); }
    QColor activeTextColor() const { return m_activeTextColor; }
    void setActiveTextColor(const QColor& color) { setStateColor(m_activeTextColor, color); }

    // These return the live layers that painting reads. After writing a plain field of one, call
    // update(), since the assignment itself triggers no repaint.
    PaintLayer* viewLayer() const { return m_viewLayer; }
    PaintLayer* containerLayer() const { return m_containerLayer; }
    PaintLayer* iconLayer() const { return m_iconLayer; }
    PaintLayer* alternateIconLayer() const { return m_alternateIconLayer; }
    PaintLayer* titleLayer() const { return m_titleLayer; }

    /// Shows the on or off look when it differs from the state; else nothing.
    virtual void setOn(bool on);

protected:
    // The constructor calls some of these hooks, and at that point FlatButton's own versions run,
    // not a subclass's overrides. A subclass that needs different layers must adjust them in its
    // own constructor.
    virtual void setUpLayers();
    virtual void setUpTitle();
    virtual void layoutTitleAndImage();
    virtual void setUpImage();
    virtual void removeLayerAnimations();
    virtual void applyStateColors(bool on);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setStateColor(QColor& field, const QColor& color);
    void flipState();
    void cancelPress();
    void paintLayer(QPainter& painter, const PaintLayer* layer) const;
    QImage renderContent() const;

    // The view layer holds the body's fill and border and contains the container layer, which
    // carries the glow and in turn contains both icons and the title.
    PaintLayer* m_viewLayer;
    PaintLayer* m_containerLayer;
    PaintLayer* m_iconLayer;
    PaintLayer* m_alternateIconLayer;
    PaintLayer* m_titleLayer;
    bool m_mouseDown = false;
    double m_titleVerticalOffset = 0;
    double m_titleHorizontalOffset = 0;
    double m_imageHorizontalOffset = 0;
    bool m_momentary = true;
    // Both durations are in seconds.
    double m_onAnimationDuration = 0;
    double m_offAnimationDuration = 0.1;
    double m_glowRadius = 0;
    float m_glowOpacity = 0;
    // Radius and border width are copied into the view layer by setUpLayers and again by their
    // setters; painting reads the layer's copies.
    double m_cornerRadius = 4;
    double m_borderWidth = 1;
    // The colours come in pairs, off look first and the active one for the on look; the
    // constructor gives them their starting values.
    QColor m_borderColor;
    QColor m_activeBorderColor;
    QColor m_buttonColor;
    QColor m_activeButtonColor;
    QColor m_iconColor;
    QColor m_activeIconColor;
    QColor m_textColor;
    QColor m_activeTextColor;

    // Both images are kept because setUpImage rebuilds the two icon layers together whenever
    // either changes.
    QImage m_image;
    QImage m_alternateImage;
    ImagePosition m_imagePosition = ImagePosition::NoImage;
    // Only 1 means on; the code compares with 1 throughout.
    int m_state = 0;
    // Opacity of the whole drawing: 1 when enabled, 0.5 when disabled.
    qreal m_alphaValue = 1.0;
};
