#pragma once

#include "ui/model/IconShape.h"

#include <QColor>
#include <QMenu>
#include <QPointer>
#include <QWidget>

class AppCreationWizardStore;
class QMimeData;
class QVariantAnimation;
class SpringAnimation;

/// The live preview of the app icon as the store describes it: the image on its coloured
/// shape, the image alone for a shipped icon, or a dashed placeholder. It takes image files
/// and image data dropped on it, opens a file chooser on double-click and offers a context
/// menu to browse, paste, copy and remove the icon.
///
/// It is drawn from a design of ShapeSide points scaled by displayScale() about its centre.
class EnhancedIconPreview final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal ShapeSide = 120;
    static constexpr qreal ShadowOpacity = 0.15;
    static constexpr qreal ShadowRadius = 8;
    static constexpr qreal ShadowOffset = 4;
    static constexpr int ColorDuration = 300;
    static constexpr int HighlightDuration = 200;
    static constexpr qreal SpringResponse = 0.6;
    static constexpr qreal SpringDamping = 0.8;

    /// What the icon layer shows; the first case that applies.
    enum class DrawingCase
    {
        Enhanced,    ///< the image on the coloured shape, with styling chosen
        CustomAsset, ///< a shipped icon without styling: the image alone
        Plain,       ///< an icon without styling: drawn as Enhanced
        Placeholder, ///< no icon: a dashed outline and the app symbol
    };
    static DrawingCase drawingCase(bool hasIcon, bool hasCustomIconEnhancements, bool isCustomAssetIcon);

    /// The outline's corner radius and the image's box per shape, for a ShapeSide shape.
    static qreal cornerRadius(IconShape shape);
    static qreal imageBox(IconShape shape);

    explicit EnhancedIconPreview(AppCreationWizardStore& store, QWidget* parent = nullptr);

    qreal displayScale() const { return m_scale; }
    void setDisplayScale(qreal scale);

    bool isDragOver() const { return m_isDragOver; }
    /// Whether a drag carries something the preview takes: image data or a local file.
    static bool acceptsDrag(const QMimeData& data);

    /// Double-click and "Browse for Icon...": an image file chosen in a panel.
    void browseForIcon();
    /// "Paste Image": the clipboard's image.
    void pasteImage();
    /// "Copy Icon": the icon onto the clipboard.
    void copyIcon();
    /// "Remove Icon": the icon goes; shape, colour and flags stay.
    void removeIcon();

    /// A new context menu as it stands now; the caller owns it.
    QMenu* makeContextMenu();
    /// The context menu last opened by the user, while it is open.
    QMenu* contextMenu() const { return m_menu; }

    /// The corner radius, image box and colour drawn now, while they animate.
    qreal displayedCornerRadius() const;
    qreal displayedImageBox() const;
    QColor displayedColor() const { return m_displayedColor; }
    /// The drop highlight's opacity now.
    qreal highlightOpacity() const { return m_highlight; }

    SpringAnimation* shapeAnimation() const { return m_shapeAnimation; }
    QVariantAnimation* colorAnimation() const { return m_colorAnimation; }
    QVariantAnimation* highlightAnimation() const { return m_highlightAnimation; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Geometry
    {
        qreal radius;
        qreal box;
    };
    void setDragOver(bool dragOver);
    void shapeChanged();
    void colorChanged();
    void handleDrop(const QByteArray& imageData, const QString& filePath);
    void paintShape(QPainter& painter, const QRectF& shapeRect, DrawingCase drawing) const;
    void paintHighlight(QPainter& painter, const QRectF& shapeRect) const;

    AppCreationWizardStore& m_store;
    qreal m_scale = 1.0;
    bool m_isDragOver = false;
    qreal m_highlight = 0;
    Geometry m_from;
    Geometry m_to;
    qreal m_shapeProgress = 1.0;
    QColor m_displayedColor;
    SpringAnimation* m_shapeAnimation;
    QVariantAnimation* m_colorAnimation;
    QVariantAnimation* m_highlightAnimation;
    QPointer<QMenu> m_menu;
};
