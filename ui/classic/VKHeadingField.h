#pragma once

#include <QLineEdit>

/// A heading field: small regular type in the main colour on white.
class VKHeadingField : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr qreal FontSize = 10;

    explicit VKHeadingField(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyStyle();
    bool m_styling = false;
};
