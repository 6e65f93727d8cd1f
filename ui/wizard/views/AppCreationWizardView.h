#pragma once

#include "ui/model/TessavineApp.h"
#include "ui/wizard/store/WizardStep.h"

#include <QSize>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppCreationWizardStore;
class WizardFooterBar;
class WizardHeaderBar;
class WizardSheet;
class WizardStepArea;

/// The frame of the four-step creation wizard: a header with the step indicators, the
/// current step's title and a close button; the current step's view, which slides in and
/// out as the step changes; and a footer with Back, the step counter and the primary button
/// (Continue, the creation, Update App, Duplicate App or Done). It owns the wizard's store,
/// presents the settings and tab sheets and the creation failure alert, and tells the
/// presenter that the finished wizard wants to close by posting a notification.
///
/// The same frame serves a new app (no app, no template), an edit in place (an app with a
/// bundle path), a duplicate (an app without one) and a catalogue template. The presenter
/// gives its size and the dismiss action that the close button runs.
class AppCreationWizardView final : public QWidget
{
    Q_OBJECT

public:
    using DismissAction = std::function<void()>;

    /// The size of the sheets that present the wizard over another window: the home window's
    /// default size, at which the first step shows whole, suggestion and address error
    /// included, without scrolling (at a smaller one its lower rows went under the footer).
    static constexpr QSize SheetSize{750, 500};

    /// Written to standard output each time the wizard is shown.
    static const QString BodyRenderedLine;
    static const QString CloseAppWizardNotification;
    static const QString CloseAppEditNotification;

    explicit AppCreationWizardView(std::optional<TessavineApp> editingApp = std::nullopt,
                                   const QVariant& wizardTemplate = QVariant(), DismissAction dismiss = {},
                                   QWidget* parent = nullptr);
    ~AppCreationWizardView() override;

    AppCreationWizardStore& store() const { return *m_store; }

    /// Back: one step back, unless on the first step.
    void goBack();
    /// A step indicator's click.
    void selectStep(WizardStep step);
    /// "Done": posts CloseAppEdit for an edit in place, else CloseAppWizard. Nothing else.
    void closeWizard();
    /// The alert's "OK".
    void dismissError();
    /// The current and earlier steps always; a later one when its validation state allows.
    bool canSelectStep(WizardStep step) const;

    QString primaryButtonTitle() const;
    bool isPrimaryButtonEnabled() const;
    /// What the primary button and Return do.
    void primaryAction();

    WizardHeaderBar* headerBar() const { return m_header; }
    WizardStepArea* stepArea() const { return m_stepArea; }
    WizardFooterBar* footerBar() const { return m_footer; }
    WizardSheet* settingsSheet() const { return m_settingsSheet; }
    WizardSheet* tabConfigurationSheet() const { return m_tabSheet; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void connectStore();
    void refresh(bool animated);
    void stepChanged();
    void presentErrorIfNeeded();
    void syncSheets();

    std::unique_ptr<AppCreationWizardStore> m_store;
    DismissAction m_dismiss;
    WizardHeaderBar* m_header = nullptr;
    WizardStepArea* m_stepArea = nullptr;
    WizardFooterBar* m_footer = nullptr;
    WizardSheet* m_settingsSheet = nullptr;
    WizardSheet* m_tabSheet = nullptr;
    bool m_presentingError = false;
};
