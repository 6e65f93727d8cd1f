/*
 * Shows the wizard as a header, a step area and a footer around a store that the view owns. Clicks
 * and keys call into the store; its change signals come back through connectStore to stepChanged,
 * refresh, syncSheets and presentErrorIfNeeded, which read the store afresh. The widgets thus
 * follow the store's state and not the click itself. The children hold plain pointers or
 * references to the store, so the destructor removes them before the store goes.
 */
#include "AppCreationWizardView.h"

#include "BasicsStepView.h"
#include "WizardFooterBar.h"
#include "WizardHeaderBar.h"
#include "WizardLabels.h"
#include "WizardSheet.h"
#include "WizardStepArea.h"
#include "WizardStepDescriptor.h"
#include "WizardStepViews.h"

#include "ui/kit/AccessibleRole.h"
#include "ui/kit/DesignTokens.h"
#include "ui/wizard/store/AppCreationWizardStore.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/gui/Alert.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const QString AppCreationWizardView::BodyRenderedLine = u"AppCreationWizardView body rendered"_s;
const QString AppCreationWizardView::CloseAppWizardNotification = u"CloseAppWizard"_s;
const QString AppCreationWizardView::CloseAppEditNotification = u"CloseAppEdit"_s;

AppCreationWizardView::AppCreationWizardView(std::optional<TessavineApp> editingApp,
                                             const QVariant& wizardTemplate, DismissAction dismiss,
                                             QWidget* parent)
    : QWidget(parent),
      m_store(std::make_unique<AppCreationWizardStore>(std::move(editingApp), wizardTemplate)),
      m_dismiss(std::move(dismiss))
{
    setObjectName(u"AppCreationWizardView"_s);
    setFocusPolicy(Qt::ClickFocus);
    // Holds the keys while no field has them; a screen reader names it by the step shown.
    AccessibleRole::set(this, QAccessible::Pane);

    m_header = new WizardHeaderBar([this](WizardStep step) { selectStep(step); },
                                   [this] {
                                       if (m_dismiss)
                                           m_dismiss();
                                   },
                                   this);
    auto* divider = new WizardDivider(this);
    m_stepArea = new WizardStepArea(
        [store = m_store.get()](WizardStep step) { return WizardStepViews::makeStepView(step, *store); },
        this);
    m_footer = new WizardFooterBar([this] { goBack(); }, [this] { primaryAction(); }, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(divider);
    layout->addWidget(m_stepArea, 1);
    layout->addWidget(m_footer);

    AppCreationWizardStore* store = m_store.get();
    m_settingsSheet = new WizardSheet(
        this, u"settingsSheet"_s, [store](bool shown) { store->setShowingSettings(shown); },
        [](QDialog* sheet) { return WizardStepViews::makeSettingsSheet(sheet); });
    m_tabSheet = new WizardSheet(
        this, u"tabConfigurationSheet"_s, [store](bool shown) { store->setShowingTabConfiguration(shown); },
        [store](QDialog* sheet) { return WizardStepViews::makeTabConfigurationSheet(*store, sheet); });

    // The first step is shown before connectStore, and the signals are connected only once header,
    // step area, footer and sheets exist, because the handlers use all of them.
    m_stepArea->showStep(store->currentStep(), true);
    connectStore();
    setAccessibleName(WizardStepDescriptor::of(store->currentStep()).title());
    // The first fill is not animated, as there is no earlier state to move from.
    refresh(false);
}

AppCreationWizardView::~AppCreationWizardView()
{
    // The views and sheets observe the store: they go first.
    delete m_settingsSheet;
    delete m_tabSheet;
    // Left to the base class, the remaining children would be deleted after the members, when
    // m_store is already gone.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void AppCreationWizardView::connectStore()
{
    AppCreationWizardStore* store = m_store.get();
    connect(store, &AppCreationWizardStore::currentStepChanged, this, &AppCreationWizardView::stepChanged);
    using StoreSignal = void (AppCreationWizardStore::*)();
    // Each of these can change what the header or the footer shows. The name and the address are
    // among them because canCreate reads both, so the primary button follows the typing.
    for (StoreSignal changed : std::initializer_list<StoreSignal>{
             &AppCreationWizardStore::stepValidationStatesChanged,
             &AppCreationWizardStore::showingSuccessChanged, &AppCreationWizardStore::isCreatingAppChanged,
             &AppCreationWizardStore::appNameChanged, &AppCreationWizardStore::appURLChanged})
        connect(store, changed, this, [this] { refresh(true); });
    connect(store, &AppCreationWizardStore::showingSettingsChanged, this, &AppCreationWizardView::syncSheets);
    connect(store, &AppCreationWizardStore::showingTabConfigurationChanged, this,
            &AppCreationWizardView::syncSheets);
    connect(store, &AppCreationWizardStore::showingErrorChanged, this,
            &AppCreationWizardView::presentErrorIfNeeded);
}

void AppCreationWizardView::stepChanged()
{
    setAccessibleName(WizardStepDescriptor::of(m_store->currentStep()).title());
    m_stepArea->showStep(m_store->currentStep(), m_store->isNavigatingForward());
    refresh(true);
    // The focused field may have left with the old step; keys go to the frame then.
    const QWidget* focused = QApplication::focusWidget();
    // Focus on a visible widget inside the view is left alone. A hidden view takes none here;
    // showEvent settles the focus when it appears.
    if (isVisible() && (!focused || !isAncestorOf(focused) || !focused->isVisible()))
        setFocus(Qt::OtherFocusReason);
}

void AppCreationWizardView::refresh(bool animated)
{
    const WizardStep current = m_store->currentStep();
    const auto selectable = [this](WizardStep step) {
        return canSelectStep(step);
    };
    // Changes made while the view is hidden are applied without animation, even when the caller
    // asks for it.
    m_header->update(current, selectable, animated && isVisible());
    // After a success there is no way back into the steps, only on to Done.
    const bool showsBack = current != WizardStep::basics && !m_store->showingSuccess();
    m_footer->update(
        showsBack, !m_store->isCreatingApp(),
        tr("Step %1 of %2").arg(WizardStepDescriptor::of(current).number).arg(WizardStepDescriptor::count()),
        primaryButtonTitle(), isPrimaryButtonEnabled());
}

void AppCreationWizardView::goBack()
{
    if (m_store->currentStep() == WizardStep::basics)
        return;
    m_store->previousStep();
}

void AppCreationWizardView::selectStep(WizardStep step)
{
    m_store->goToStep(step);
}

void AppCreationWizardView::closeWizard()
{
    // Nothing is closed here directly: the notification only announces the wish, under a name that
    // tells an update in place from a creation.
    NotificationCenter::defaultCenter().post(m_store->updatesInPlace() ? CloseAppEditNotification
                                                                       : CloseAppWizardNotification);
}

void AppCreationWizardView::dismissError()
{
    // The message goes first, then the flag. If the flag's signal leads back to
    // presentErrorIfNeeded, that returns at once because no error is showing any more.
    m_store->setCreationError(std::nullopt);
    m_store->setShowingError(false);
}

bool AppCreationWizardView::canSelectStep(WizardStep step) const
{
    // A running creation locks every step, the earlier ones included.
    if (m_store->isCreatingApp())
        return false;
    if (int(step) <= int(m_store->currentStep()))
        return true;
    // A step without an entry counts as closed, so nothing ahead can be selected before the store
    // has filled the map.
    return m_store->stepValidationStates().value(step, false);
}

QString AppCreationWizardView::primaryButtonTitle() const
{
    // Asked before the step, since a success outranks whatever step is current.
    if (m_store->showingSuccess())
        return tr("Done");
    if (m_store->currentStep() != WizardStep::review)
        return tr("Continue");
    const std::optional<TessavineApp>& app = m_store->editingApp();
    if (!app)
        return tr("Create App");
    // An app handed over without a path is offered as a duplicate, one with a path as an update.
    return app->appPath.isEmpty() ? tr("Duplicate App") : tr("Update App");
}

bool AppCreationWizardView::isPrimaryButtonEnabled() const
{
    // The order matters: Done stays available whatever the entries hold, and after that a running
    // creation blocks the button, so it cannot be started twice from here.
    if (m_store->showingSuccess())
        return true;
    if (m_store->isCreatingApp())
        return false;
    const WizardStep step = m_store->currentStep();
    // These two steps depend on the name and the address; the browser and settings steps have
    // nothing that could hold the user back.
    if (step == WizardStep::basics || step == WizardStep::review)
        return m_store->canCreate();
    return true;
}

void AppCreationWizardView::primaryAction()
{
    // The review step has no call of its own: Create, Duplicate and Update go through nextStep()
    // just as Continue does.
    if (m_store->showingSuccess())
        closeWizard();
    else
        m_store->nextStep();
}

void AppCreationWizardView::presentErrorIfNeeded()
{
    // Both the store's signal and showEvent lead here; m_presentingError keeps the same error from
    // opening a second alert.
    if (!m_store->showingError() || m_presentingError)
        return;
    m_presentingError = true;
    Alert alert;
    // An edit that fails is told as a failed update: no app was to be created.
    alert.messageText = m_store->updatesInPlace() ? tr("App Update Failed") : tr("App Creation Failed");
    // The store's message is shown as it is, as plain text.
    alert.informativeText = m_store->creationError().value_or(tr("An unknown error occurred."));
    alert.addButtonWithTitle(tr("OK"));
    // The answer comes later, when the view may already be gone.
    const QPointer<AppCreationWizardView> view(this);
    alert.beginSheetModalForWindow(window(), [view](int) {
        if (!view)
            return;
        // Lowered before dismissError changes the store, so that an error raised from then on can
        // get its own alert.
        view->m_presentingError = false;
        view->dismissError();
    });
}

void AppCreationWizardView::syncSheets()
{
    // Either flag's signal ends here, so a sheet is also asked to sync when its own flag has not
    // changed.
    m_settingsSheet->sync(m_store->showingSettings());
    m_tabSheet->sync(m_store->showingTabConfiguration());
}

void AppCreationWizardView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored; they must neither log again nor move the focus.
    if (event->spontaneous())
        return;
    Log::print(BodyRenderedLine);
    // Typing can start at once: in the address field on the first step, else Return works.
    const QWidget* focused = QApplication::focusWidget();
    // A field inside the view that already has the focus keeps it. The cast gives null on every
    // step but the first, and the view itself then takes the keys.
    if (!focused || !isAncestorOf(focused)) {
        if (BasicsStepView* basics = qobject_cast<BasicsStepView*>(m_stepArea->currentStepView()))
            basics->urlField()->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    }
    // Catches up with sheets and errors that the store asked for before the view was shown.
    syncSheets();
    presentErrorIfNeeded();
}

void AppCreationWizardView::keyPressEvent(QKeyEvent* event)
{
    // The primary button is the default button: Return and Enter press it, once.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (isPrimaryButtonEnabled())
            primaryAction();
        // Accepted even when the button is disabled, so that the key does not travel on to a
        // parent widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AppCreationWizardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    // The base is filled first, as it would otherwise cover the faint wash, which fades from 3 %
    // to 1 % opacity across the diagonal. Colours are resolved at each paint and so follow a
    // changed palette.
    painter.fillRect(rect(), Tokens::Colors::windowBackground().resolve(pal));
    QLinearGradient wash(rect().topLeft(), rect().bottomRight());
    wash.setColorAt(0, Tokens::Colors::accentBlue().withOpacity(0.03).resolve(pal));
    wash.setColorAt(1, Tokens::Colors::deepBlue().withOpacity(0.01).resolve(pal));
    painter.fillRect(rect(), wash);
}
