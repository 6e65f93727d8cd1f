#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class DockPinningAnimationView;
class QDialog;
class QLabel;
class SystemStyleButton;
class TutorialStep;

/// The sheet that teaches how to keep a generated app in the Dock: three steps, the
/// animated demonstration, "Don't Show Again" (which stores "HideDockPinningHelp") and
/// "Got It". It never reads the key and touches nothing else.
class DockPinningTutorialView final : public QWidget
{
    Q_OBJECT

public:
    static const QString HideDockPinningHelpKey;
    static constexpr QSize SheetSize{500, 450};
    static constexpr int Padding = 24;
    static constexpr int AnimationMaximumHeight = 120;

    struct Step
    {
        int number;
        const char* title;
        const char* description;
    };
    /// The steps, in the order they are shown.
    static QList<Step> steps();

    explicit DockPinningTutorialView(QWidget* parent = nullptr);

    /// The action that ends the presentation the sheet is shown in.
    void setDismiss(std::function<void()> dismiss) { m_dismiss = std::move(dismiss); }

    /// Presents the tutorial as a sheet of parent's window. onEnd runs once when the sheet
    /// has closed, by either button or otherwise; the presenter's flag goes back there.
    static QDialog* presentSheet(QWidget* parent, std::function<void()> onEnd);

    QList<TutorialStep*> stepRows() const { return m_steps; }
    DockPinningAnimationView* animationView() const { return m_animation; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    SystemStyleButton* dontShowAgainButton() const { return m_dontShowAgain; }
    SystemStyleButton* gotItButton() const { return m_gotIt; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildButtonRow();
    void applyColors();
    void dontShowAgain();
    void dismiss();

    std::function<void()> m_dismiss;
    QLabel* m_symbol = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QList<TutorialStep*> m_steps;
    DockPinningAnimationView* m_animation = nullptr;
    SystemStyleButton* m_dontShowAgain = nullptr;
    SystemStyleButton* m_gotIt = nullptr;
};
