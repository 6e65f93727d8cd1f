#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

/// A modal alert: a message, an informative text, buttons and an optional accessory view.
/// Texts are always shown as plain text. The value links no widgets: the application installs
/// the presenter that shows the window (platform/widgets) at start, and tests install a
/// responder that records each alert and answers it with a scripted button, so nothing blocks.
class Alert final
{
public:
    enum class Style
    {
        Warning,
        Informational,
        Critical
    };

    /// The answers of runModal(): the first button added, the second, the third.
    static constexpr int FirstButtonReturn = 1000;
    static constexpr int SecondButtonReturn = 1001;
    static constexpr int ThirdButtonReturn = 1002;

    QString messageText;
    QString informativeText;
    QStringList buttons;
    Style style = Style::Warning;
    /// Shown below the texts; not owned. Lives at least as long as runModal().
    QWidget* accessoryView = nullptr;

    void addButtonWithTitle(const QString& title) { buttons << title; }

    /// Shows the alert and waits for a button; returns FirstButtonReturn + its index.
    int runModal() const;
    /// Shows a modal alert of one button that only tells something, and waits for it.
    static void tell(Style style, const QString& messageText, const QString& informativeText,
                     const QString& buttonTitle);
    /// Shows the alert as a sheet on a window; the handler gets the answer.
    void beginSheetModalForWindow(QWidget* window, std::function<void(int)> completionHandler) const;

    /// Shows alerts on screen. Without one (a program that installed none) every alert is
    /// logged and answered with its last button, the one that cancels.
    struct Presenter
    {
        std::function<int(const Alert&)> runModal;
        std::function<void(const Alert&, QWidget* window, std::function<void(int)> completionHandler)>
            beginSheetModalForWindow;
    };
    /// Installs the presenter; the application does so once at start.
    static void setPresenter(Presenter presenter);

    using Responder = std::function<int(const Alert&)>;
    /// Answers every alert in place of showing it. For tests; empty restores real alerts.
    static void setResponder(Responder responder);
};

/// Records every alert while it lives and answers each with the next scripted button
/// title (or the first button when the script is used up). For tests.
class AlertRecorder final
{
public:
    explicit AlertRecorder(QStringList answers = {});
    ~AlertRecorder();
    AlertRecorder(const AlertRecorder&) = delete;
    AlertRecorder& operator=(const AlertRecorder&) = delete;

    QList<Alert> alerts() const;
    void answerWith(QStringList answers);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
