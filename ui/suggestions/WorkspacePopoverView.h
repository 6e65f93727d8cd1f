#pragma once

#include "ui/suggestions/AppSuggestion.h"

#include <QList>
#include <QWidget>

class QLabel;

/// One tab of a workspace in the popover: a link symbol and the tab's host, shortened in
/// the middle when its column is too narrow.
class WorkspaceToolCell final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int HorizontalPadding = 8;
    static constexpr int VerticalPadding = 4;
    static constexpr int Spacing = 4;
    static constexpr int SymbolSize = 8;
    static constexpr qreal CornerRadius = 6;

    explicit WorkspaceToolCell(const QString& host, QWidget* parent = nullptr);

    QString host() const { return m_host; }
    /// The host as drawn at the cell's current width.
    QString shownHost() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF textRect() const;

    QString m_host;
};

/// What the popover of a multi-tab template shows: the template's name, its number of tabs,
/// its description and one cell per tab with a host, in two columns, 280 points wide.
class WorkspacePopoverView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Width = 280;
    static constexpr int Padding = 16;
    static constexpr int Spacing = 12;
    static constexpr int RowSpacing = 6;

    explicit WorkspacePopoverView(const AppSuggestion& suggestion, QWidget* parent = nullptr);

    /// The host a tab's address shows: its URL's host with every "www." taken out; empty
    /// when the address does not parse or has no host.
    static QString toolHost(const QString& address);

    /// "<n> tools", counting every tab, also those without a cell.
    QString toolCountText() const;
    QList<WorkspaceToolCell*> toolCells() const { return m_cells; }
    QLabel* descriptionLabel() const { return m_description; }

private:
    AppSuggestion m_suggestion;
    QLabel* m_description = nullptr;
    QList<WorkspaceToolCell*> m_cells;
};
