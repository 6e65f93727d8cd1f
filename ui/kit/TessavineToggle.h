#pragma once

#include <QWidget>

class QLabel;
class ToggleSwitch;

/// A titled switch row with an optional description under the title.
class TessavineToggle final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn WRITE setOn NOTIFY isOnChanged)

public:
    static constexpr int Spacing = 16;
    static constexpr int TextSpacing = 4;
    static constexpr int VerticalPadding = 4;

    /// An empty description shows the title alone.
    TessavineToggle(const QString& title, const QString& description = {}, QWidget* parent = nullptr);

    bool isOn() const;
    void setOn(bool on);

    QLabel* titleLabel() const { return m_titleLabel; }
    /// Null when there is no description.
    QLabel* descriptionLabel() const { return m_descriptionLabel; }
    ToggleSwitch* toggleSwitch() const { return m_switch; }

Q_SIGNALS:
    void isOnChanged(bool on);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    QLabel* m_titleLabel;
    QLabel* m_descriptionLabel = nullptr;
    ToggleSwitch* m_switch;
};
