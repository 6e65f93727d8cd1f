#pragma once

#include "ui/export/store/AppUpdateInfo.h"

#include <QWidget>

/// One app of the batch update window: its symbol in the status colour, its name and
/// version, and a badge that says whether it needs an update.
class AppRowView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Padding = 16;
    static constexpr int Spacing = 16;
    static constexpr int SymbolFrame = 32;
    static constexpr qreal CornerRadius = 12;
    static constexpr qreal BadgeCornerRadius = 6;

    explicit AppRowView(const AppUpdateInfo& app, QWidget* parent = nullptr);

    /// The height of every row.
    static int rowHeight();
    /// "Needs Update" or "Up to Date".
    static QString statusText(bool needsUpdate);
    /// "exclamationmark.triangle.fill" or "checkmark.circle.fill".
    static QString statusSymbol(bool needsUpdate);
    /// Orange for an outdated app, green for a current one.
    QColor statusColor() const;

    const AppUpdateInfo& app() const { return m_app; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppUpdateInfo m_app;
};
