#pragma once

#include <QAbstractButton>
#include <QColor>

class QLabel;

/// The highlight behind a browser tile: a rounded rectangle in the background colour, or
/// nothing when it has none.
class ClassicTileHighlight final : public QWidget
{
    Q_OBJECT

public:
    explicit ClassicTileHighlight(QWidget* parent = nullptr);

    /// An invalid colour clears the background.
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_background; }
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return m_cornerRadius; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background;
    qreal m_cornerRadius = 0;
};

/// One browser of the editor's browser panel: its picture and name over a highlight. A
/// click, Space or Return presses it; the focus is drawn as a ring inside its corners.
class ClassicBrowserTile final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int PictureSide = 48;

    ClassicBrowserTile(const QString& token, const QString& title, QWidget* parent = nullptr);

    QString token() const { return m_token; }
    ClassicTileHighlight* container() const { return m_container; }
    QLabel* label() const { return m_label; }
    void setLabelColor(const QColor& color);
    QColor labelColor() const { return m_labelColor; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_token;
    ClassicTileHighlight* m_container;
    QLabel* m_picture;
    QLabel* m_label;
    QColor m_labelColor;
};
