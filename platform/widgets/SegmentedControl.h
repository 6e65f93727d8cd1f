#pragma once

#include <QIcon>
#include <QWidget>

/// A row of segments, each with a label and an optional image, of which at most one is
/// selected (-1 for none). Subclasses change how a segment is drawn by overriding
/// drawSegment() and calling the base for the label and image.
class SegmentedControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(
        int selectedSegment READ selectedSegment WRITE setSelectedSegment NOTIFY selectedSegmentChanged)

public:
    explicit SegmentedControl(QWidget* parent = nullptr);

    void setSegmentCount(int count);
    int segmentCount() const { return int(m_segments.size()); }
    void setLabel(int segment, const QString& label);
    QString label(int segment) const;
    void setImage(int segment, const QIcon& image);

    int selectedSegment() const { return m_selected; }
    void setSelectedSegment(int segment);

    /// A tab bar's segments are page tabs for screen readers; other controls' segments are
    /// radio buttons. Off by default.
    void setActsAsTabBar(bool tabBar) { m_actsAsTabBar = tabBar; }
    bool actsAsTabBar() const { return m_actsAsTabBar; }

    /// The frame of a segment in the control's coordinates.
    QRectF segmentFrame(int segment) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void selectedSegmentChanged(int segment);

protected:
    /// Draws a segment's label and image, centred in its frame.
    virtual void drawSegment(QPainter& painter, int segment, const QRectF& frame);
    /// The colour of a segment's label: the palette's button text.
    virtual QColor labelColor(int segment) const;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Segment
    {
        QString label;
        QIcon image;
    };
    QList<Segment> m_segments;
    int m_selected = -1;
    bool m_actsAsTabBar = false;
};
