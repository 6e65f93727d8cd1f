#pragma once

#include <QWidget>

class LineLimitedLabel;
class TokenLabel;

/// One feature of the welcome page: a symbol in the accent colour over a title and a
/// description of at most two lines, centred, at most 140 points wide.
class FeatureHighlight final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaximumWidth = 140;
    static constexpr int DescriptionLines = 2;

    FeatureHighlight(const QString& icon, const QString& title, const QString& description,
                     QWidget* parent = nullptr);

    QString icon() const { return m_icon; }
    TokenLabel* titleLabel() const { return m_title; }
    LineLimitedLabel* descriptionLabel() const { return m_description; }

private:
    QString m_icon;
    TokenLabel* m_title;
    LineLimitedLabel* m_description;
};
