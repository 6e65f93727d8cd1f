#pragma once

#include <QRect>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

/// What the two classic tiles share: a rounded card with a picture and a title, a row of
/// action buttons, and an overlay that covers the buttons while the pointer is elsewhere.
/// `isOverlayHidden` follows the pointer: true while it is over the tile, false after it
/// left. The keyboard focus entering the tile reveals the buttons as well, so they can be
/// reached without a pointer.
class ClassicTileItem : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(
        bool isOverlayHidden READ isOverlayHidden WRITE setIsOverlayHidden NOTIFY isOverlayHiddenChanged)

public:
    static constexpr QSize TileSize{176, 232};
    static constexpr int IconSide = 72;

    bool isOverlayHidden() const { return m_isOverlayHidden; }
    void setIsOverlayHidden(bool hidden);

    /// The area the pointer is watched over, as made at the last appearance.
    QRect trackingArea() const { return m_trackingArea; }
    /// Rebuilds the watched area over the tile's current bounds; run at every appearance.
    virtual void updateTrackingAreas();
    /// How often the watched area was built.
    int trackingAreaUpdates() const { return m_trackingAreaUpdates; }

    void mouseEntered();
    void mouseExited();

    QLabel* iconView() const { return m_iconView; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QWidget* overlayView() const { return m_overlayView; }

    QSize sizeHint() const override { return TileSize; }

Q_SIGNALS:
    void isOverlayHiddenChanged(bool hidden);

protected:
    explicit ClassicTileItem(QWidget* parent = nullptr);

    /// Shows the picture and the title (as plain text).
    void showRecord(const QImage& icon, const QString& title);
    /// A new action button in the tile's row, named for screen readers by its text.
    QPushButton* addAction(const QString& objectName, const QString& text);
    /// Runs at every appearance, after the watched area is rebuilt.
    virtual void viewDidAppear();

    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void focusEntered(Qt::FocusReason reason);
    void focusLeft();
    void placeOverlay();

    bool m_isOverlayHidden = false;
    QRect m_trackingArea;
    int m_trackingAreaUpdates = 0;
    QLabel* m_iconView = nullptr;
    QLabel* m_titleLabel = nullptr;
    QWidget* m_actions = nullptr;
    QWidget* m_overlayView = nullptr;
};
