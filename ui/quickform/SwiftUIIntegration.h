#pragma once

#include <QObject>
#include <QSize>
#include <QString>

class AppCreationHostingController;
class QDialog;
class QWidget;

/// Opens the one-page creation form for the classic layer: hands out a new form, opens it in
/// a window of its own or as a sheet on a window. Every call makes a new form with its own
/// store; nothing is kept here, and a form ends with its window.
class SwiftUIIntegration final : public QObject
{
    Q_OBJECT

public:
    static constexpr QSize WindowSize{700, 600};
    /// The least a form window may be; the form itself, with the window's menu bar, needs
    /// more, and the window's minimum is what they need.
    static constexpr QSize MinimumSize{600, 500};
    static constexpr QSize MaximumSize{1000, 800};
    /// The line written before the window of testSwiftUIIntegration opens.
    static const QString CheckLine;

    static SwiftUIIntegration& shared();

    /// A new form; the caller places it. Nothing is shown.
    AppCreationHostingController* createAppCreationController();
    /// A new form in a new window, centred and in front. Returns the window.
    QWidget* showAppCreationWindow();
    /// A new form as a sheet on the parent's window, with a button that closes it. Returns
    /// the sheet.
    QDialog* showAppCreationSheetIn(QWidget* parent);
    /// Writes CheckLine to standard output, then as showAppCreationWindow.
    QWidget* testSwiftUIIntegration();

private:
    SwiftUIIntegration() = default;
};
