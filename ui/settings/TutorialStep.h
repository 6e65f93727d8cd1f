#pragma once

#include <QWidget>

class QLabel;

/// One numbered instruction of the pinning tutorial: an accent badge with the number, the
/// title and a description that wraps onto as many lines as it needs.
class TutorialStep final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int BadgeSide = 20;
    static constexpr int Spacing = 10;
    static constexpr int TextSpacing = 3;

    TutorialStep(int number, const QString& title, const QString& description, QWidget* parent = nullptr);

    int number() const { return m_number; }
    QString title() const;
    QString description() const;
    QLabel* titleLabel() const { return m_title; }
    QLabel* descriptionLabel() const { return m_description; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    int m_number;
    QLabel* m_title;
    QLabel* m_description;
};
