#pragma once

#include "ui/kit/PictureCache.h"
#include "ui/model/BrowserType.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>

#include <functional>

class QVariantAnimation;

/// The card of one browser kind: its picture, its name and whether it is selected, installed
/// or still to be configured. A click only calls the card's action; the card itself neither
/// selects nor installs anything. Under the pointer it grows a little.
class BrowserCard final : public QAbstractButton
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    static constexpr int Height = 120;
    static constexpr int Padding = 12;
    static constexpr int IconSide = 32;
    static constexpr qreal CornerRadius = 12;
    static constexpr qreal HoverScale = 1.02;
    static constexpr int HoverDuration = 150;

    /// The card's look in one state; selection wins over hover, hover over installation.
    struct Look
    {
        QColor fill;
        QColor border;
        qreal borderWidth;
        /// Picture and name.
        QColor content;
        qreal contentOpacity;
        QString statusSymbol;
        QColor statusSymbolColor;
        QString statusText;
        QColor statusTextColor;
        bool statusMedium;
    };
    static Look lookFor(bool selected, bool hovered, bool installed, const QPalette& palette);

    BrowserCard(BrowserType browser, bool selected, bool installed, Action action, QWidget* parent = nullptr);

    BrowserType browser() const { return m_browser; }
    bool isSelected() const { return m_selected; }
    bool isInstalled() const { return m_installed; }
    bool isHovered() const { return m_hovered; }
    void setSelected(bool selected);
    void setInstalled(bool installed);
    /// The scale the card is drawn at now (1 to 1.02 while the hover animates).
    qreal currentScale() const;
    QVariantAnimation* hoverAnimation() const { return m_hoverAnimation; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);
    const QImage& tintedPicture(const QColor& color, qreal ratio);

    /// What the tinted picture depends on besides the browser.
    struct TintKey
    {
        QColor color;
        qreal ratio;
        bool operator==(const TintKey&) const = default;
    };

    BrowserType m_browser;
    bool m_selected;
    bool m_installed;
    bool m_hovered = false;
    Action m_action;
    QVariantAnimation* m_hoverAnimation;
    PictureCache<TintKey, QImage> m_tinted;
};
