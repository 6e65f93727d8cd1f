#pragma once

#include <QWidget>

class QLabel;
class ToggleSwitch;

/// One option of a settings card: a title, the explanation under it and a switch at the
/// trailing edge. A disabled row greys its title and locks its switch; a disabled multi-tab
/// row also says why. The row draws no separators: whether it is the first or the last of
/// its card is carried for the card, which draws them.
class SettingToggleRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int HorizontalPadding = 16;
    static constexpr int VerticalPadding = 12;
    static constexpr int Spacing = 16;
    static constexpr int TextSpacing = 8;
    static constexpr int HintFontSize = 10;

    /// `title` and `description` are shown as given.
    SettingToggleRow(const QString& title, const QString& description, bool isOn, bool isFirst, bool isLast,
                     bool isDisabled, QWidget* parent = nullptr);

    QString title() const;
    QString description() const;
    bool isOn() const;
    /// Shows the option's value; reports nothing.
    void setIsOn(bool isOn);
    bool isFirst() const { return m_isFirst; }
    bool isLast() const { return m_isLast; }
    void setIsLast(bool isLast) { m_isLast = isLast; }
    bool isDisabled() const { return m_isDisabled; }
    void setIsDisabled(bool isDisabled);

    /// Whether a disabled row with this title explains that the option is forced on: only
    /// titles that name "Multi-Tab", in that letter case.
    static bool showsAutomaticHint(const QString& title, bool isDisabled);
    /// The explanation under a disabled multi-tab row.
    static QString automaticHintText();

    QLabel* titleLabel() const { return m_title; }
    QLabel* descriptionLabel() const { return m_description; }
    /// Present only while showsAutomaticHint holds.
    QLabel* hintLabel() const { return m_hint; }
    ToggleSwitch* toggle() const { return m_toggle; }

Q_SIGNALS:
    /// The user turned the switch.
    void isOnChanged(bool isOn);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyLook();

    QLabel* m_title;
    QLabel* m_description;
    QLabel* m_hint;
    ToggleSwitch* m_toggle;
    bool m_isFirst;
    bool m_isLast;
    bool m_isDisabled;
};
