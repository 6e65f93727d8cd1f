#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

/// The check-in prompt: offers to start the application whose path the command line stored
/// under "checkInRequired". Runs application-modal; every way out ends it with the code 1.
class VKCheckInViewController final : public QDialog
{
    Q_OBJECT

public:
    /// The code every way out of the prompt ends it with.
    static constexpr int ResponseCode = 1;

    explicit VKCheckInViewController(QWidget* parent = nullptr);

    /// Shows a new prompt application-modal and returns its code when it has ended.
    static int runModal();

    /// Starts the stored application and ends the prompt. Without a stored path the prompt
    /// stays open. Only an absolute path is started, and only as an application bundle; an
    /// app that could not be started is named in an alert, and the prompt ends in any case.
    void launch();
    /// Ends the prompt without starting anything.
    void continueToOrvanel();

    /// The close box and Escape end the prompt as continueToOrvanel() does.
    void reject() override;

private:
    void reportNotStarted(const QString& path, const QString& reason);

    QLabel* m_detail = nullptr;
};
