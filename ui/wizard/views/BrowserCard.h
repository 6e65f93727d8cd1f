#pragma once

#include "ui/kit/HoverButton.h"
#include "ui/kit/PictureCache.h"
#include "ui/model/BrowserType.h"

#include <QColor>
#include <QImage>

#include <functional>

/// The card of one browser kind: its picture, its name and whether it is selected, installed
/// or still to be configured. A click only calls the card's action; the card itself neither
/// selects nor installs anything. Under the pointer it grows a little.
class BrowserCard final : public HoverButton
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    static constexpr int Height = 120;
    static constexpr int Padding = 12;
    static constexpr int IconSide = 32;
    static constexpr qreal CornerRadius = 12;
    static constexpr qreal HoverScale = HoveredScale;
    static constexpr int HoverDuration = HoverAnimationDuration;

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

    /// The browser's picture in one colour: its shape, filled with the colour, `side` points wide.
    static QImage pictureInColor(BrowserType browser, int side, const QColor& color, qreal ratio);

    BrowserCard(BrowserType browser, bool selected, bool installed, Action action, QWidget* parent = nullptr);

    BrowserType browser() const { return m_browser; }
    bool isSelected() const { return m_selected; }
    bool isInstalled() const { return m_installed; }
    void setSelected(bool selected);
    void setInstalled(bool installed);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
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
    PictureCache<TintKey, QImage> m_tinted;
};
