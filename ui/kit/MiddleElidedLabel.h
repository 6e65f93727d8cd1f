#pragma once

#include "ui/kit/ColorToken.h"

#include <QWidget>

/// A single line of text, a path usually, shortened in the middle when it does not fit so
/// that both its start and its end stay visible. The whole text is its tooltip and its
/// accessible name.
class MiddleElidedLabel final : public QWidget
{
    Q_OBJECT

public:
    explicit MiddleElidedLabel(ColorToken color, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    /// The text as it is drawn at the current width.
    QString displayedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorToken m_color;
    QString m_text;
};
