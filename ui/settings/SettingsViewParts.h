#pragma once

#include "platform/gui/SystemColors.h"
#include "platform/widgets/SegmentedControl.h"

#include <QFont>
#include <QLabel>
#include <QWidget>

class QVBoxLayout;

/// Plain text in one of the platform's colours, following light and dark.
class SettingsLabel final : public QLabel
{
    Q_OBJECT

public:
    SettingsLabel(const QString& text, const QFont& font, SystemColors::Role color,
                  QWidget* parent = nullptr);

    void setColorRole(SystemColors::Role color);
    SystemColors::Role colorRole() const { return m_color; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColor();

    SystemColors::Role m_color;
    bool m_applying = false;
};

/// A one-point line in the separator colour.
class SettingsDivider final : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The panel of the settings tabs: rows on a rounded card in the control background colour
/// with a faint outline, a divider inset from the leading edge between two rows.
class SettingsPanel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal CornerRadius = 12;
    static constexpr qreal OutlineOpacity = 0.1;
    static constexpr int DividerInset = 16;

    explicit SettingsPanel(QWidget* parent = nullptr);

    void addRow(QWidget* row);
    /// The dividers between the rows, top to bottom.
    QList<SettingsDivider*> dividers() const { return m_dividers; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_rows;
    QList<SettingsDivider*> m_dividers;
};

/// The tab bar of the settings view: the selected segment raised on the control background
/// colour; Left and Right move the selection, and keyboard focus is drawn around the bar.
class SettingsTabBar final : public SegmentedControl
{
    Q_OBJECT

public:
    explicit SettingsTabBar(QWidget* parent = nullptr);

protected:
    void drawSegment(QPainter& painter, int segment, const QRectF& frame) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

/// The title and the line under it at the top of a settings tab.
QWidget* makeSettingsHeader(const QString& title, const QString& subtitle, QWidget* parent);
