#pragma once

#include <QList>
#include <QWidget>

class DockAppIcon;

/// The drawn Dock strip: four icons, the generated app's among them, then the Trash; a
/// separator stands before the Trash while the app is pinned.
class DockView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int IconSpacing = 6;
    static constexpr int HorizontalPadding = 12;
    static constexpr int VerticalPadding = 8;
    static constexpr qreal CornerRadius = 16;
    static constexpr qreal SeparatorWidth = 1;
    static constexpr qreal SeparatorHeight = 30;
    static constexpr qreal SeparatorOpacity = 0.3;
    /// Room around the strip for its shadow.
    static constexpr int Margin = 16;

    explicit DockView(QWidget* parent = nullptr);

    bool appIsPinned() const { return m_appIsPinned; }
    bool appIsLaunching() const { return m_appIsLaunching; }
    void setAppIsPinned(bool pinned);
    void setAppIsLaunching(bool launching);

    /// The icons, left to right.
    const QList<DockAppIcon*>& icons() const { return m_icons; }
    /// The generated app's icon.
    DockAppIcon* targetIcon() const;
    bool showsSeparator() const { return m_appIsPinned; }
    /// The strip's own rectangle inside the widget (without the room for its shadow).
    QRectF stripRect() const;
    QRectF separatorRect() const;

    /// The strip's size: it widens by the separator while the app is pinned.
    static QSize stripSize(bool pinned);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutIcons();

    bool m_appIsPinned = false;
    bool m_appIsLaunching = false;
    QList<DockAppIcon*> m_icons;
};
