#pragma once

#include "TipCard.h"

#include <QList>
#include <QWidget>

class QGridLayout;

/// The fourth onboarding page: advanced features as cards in a two-column grid, filled row
/// by row. Static: it reads nothing and reacts to nothing.
class TipsAndTricksStepView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int HorizontalPadding = 30;
    static constexpr int GridPadding = 40;
    static constexpr int RowSpacing = 16;
    static constexpr int Columns = 2;

    /// The five tips, in order.
    static QList<TipItem> standardTips();

    explicit TipsAndTricksStepView(QList<TipItem> tips = standardTips(), QWidget* parent = nullptr);

    const QList<TipItem>& tips() const { return m_tips; }
    QList<TipCard*> cards() const { return m_cards; }
    QGridLayout* grid() const { return m_grid; }

private:
    QList<TipItem> m_tips;
    QList<TipCard*> m_cards;
    QGridLayout* m_grid = nullptr;
};
