#pragma once

#include "platform/gui/SystemColors.h"

#include <QWidget>

class QVBoxLayout;

/// The card of one settings section: its rows stacked on a rounded panel in the control
/// background colour with a faint outline. Rows after the first come with a divider above
/// them, inset from the leading edge; hiding a row hides its divider with it.
class SettingsCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal CornerRadius = 12;
    static constexpr qreal OutlineOpacity = 0.1;
    static constexpr int DividerInset = 16;

    explicit SettingsCard(QWidget* parent = nullptr);

    /// Appends a row; the result is what to show or hide for it (the row with its divider).
    QWidget* addRow(QWidget* row);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_rows;
};

/// A tinted strip with an information symbol, a title and a message that wraps.
class NoticeStrip final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal FillOpacity = 0.05;

    NoticeStrip(SystemColors::Role tint, const QString& title, const QString& message,
                QWidget* parent = nullptr);

    SystemColors::Role tint() const { return m_tint; }
    QString title() const;
    QString message() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SystemColors::Role m_tint;
};
