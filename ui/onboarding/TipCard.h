#pragma once

#include <QString>
#include <QWidget>

class LineLimitedLabel;
class TokenLabel;

/// One advanced feature of the tips page.
struct TipItem
{
    QString icon;
    QString title;
    QString description;
};

/// A tip as a small card: its symbol beside its title and a description of at most two
/// lines, on a rounded, faintly outlined background, never higher than 60 points.
class TipCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaximumHeight = 60;
    static constexpr int Padding = 12;
    static constexpr int DescriptionLines = 2;

    explicit TipCard(const TipItem& tip, QWidget* parent = nullptr);

    const TipItem& tip() const { return m_tip; }
    TokenLabel* titleLabel() const { return m_title; }
    LineLimitedLabel* descriptionLabel() const { return m_description; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TipItem m_tip;
    TokenLabel* m_title;
    LineLimitedLabel* m_description;
};
