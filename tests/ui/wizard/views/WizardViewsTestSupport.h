#pragma once

#include "TestEnvironment.h"
#include "tests/ui/kit/KitTestSupport.h"
#include "tests/ui/wizard/store/WizardStoreTestSupport.h"

#include "ui/kit/TessavineButton.h"
#include "ui/wizard/store/AppCreationWizardStore.h"
#include "ui/wizard/views/AppCreationWizardView.h"
#include "ui/wizard/views/BasicsStepView.h"
#include "ui/wizard/views/WizardFooterBar.h"
#include "ui/wizard/views/WizardHeaderBar.h"
#include "ui/wizard/views/WizardLabels.h"
#include "ui/wizard/views/WizardStepArea.h"
#include "ui/wizard/views/WizardStepIndicatorRow.h"

#include "platform/core/OneShotTimer.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/Workspace.h"
#include "platform/gui/Appearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

/// The file manager's calls recorded by the recorder, their arguments joined: the bus
/// message that shows an item and the opening of a folder. Both are answered, not run.
inline QStringList fileManagerCalls(ToolRecorder& tools)
{
    QStringList calls;
    for (const ToolRunner::Call& call : tools.calls())
        if (call.program == Workspace::busTool() || call.program == Workspace::openTool())
            calls << call.arguments.join(QLatin1Char(' '));
    return calls;
}

/// A folder or file as the file manager is handed it.
inline QString fileLink(const QString& path)
{
    return QUrl::fromLocalFile(path)
        .toString(QUrl::FullyEncoded)
        .replace(QLatin1Char(','), QStringLiteral("%2C"));
}

/// Types text into a field key by key, as the user does (each key is one edit).
inline void typeInto(QLineEdit* field, const QString& text)
{
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, text);
}

/// Replaces a field's text as one edit, as selecting all and typing over it does.
inline void replaceText(QLineEdit* field, const QString& text)
{
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClicks(field, text);
}

/// Runs the step transition and the indicators' change of look to their ends, as the
/// 0.3 s slide and the 0.2 s cross-fade would.
inline void finishSlide(const AppCreationWizardView& view)
{
    if (QAbstractAnimation* slide = view.stepArea()->transition())
        slide->setCurrentTime(slide->totalDuration());
    WizardStepIndicatorRow* row = view.headerBar()->indicatorRow();
    QList<QAbstractAnimation*> looks{row->connectorAnimation()};
    for (WizardStep step : allWizardSteps())
        looks << row->indicator(step)->animation();
    for (QAbstractAnimation* look : looks)
        if (look->state() == QAbstractAnimation::Running)
            look->setCurrentTime(look->totalDuration());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// The basics step on screen, or null on another step.
inline BasicsStepView* basicsStep(const AppCreationWizardView& view)
{
    return qobject_cast<BasicsStepView*>(view.stepArea()->currentStepView());
}

inline TessavineButton* primaryButton(const AppCreationWizardView& view)
{
    return view.footerBar()->primaryButton();
}

/// Continues until the review step, each slide run to its end.
inline void walkToReview(const AppCreationWizardView& view)
{
    while (view.store().currentStep() != WizardStep::review) {
        ASSERT_TRUE(primaryButton(view)->isEnabled()) << int(view.store().currentStep());
        click(primaryButton(view));
        finishSlide(view);
    }
}

/// Lets the creation or update run: its background work, its progress ticks on the clock,
/// its result. False when it has not ended in time.
inline bool finishCreation(const AppCreationWizardStore& store, ManualTimers& clock)
{
    return TestEnvironment::processEventsUntil(
        [&] {
            clock.advance(AppCreationWizardStore::CreationProgressInterval);
            return !store.isCreatingApp();
        },
        30000);
}

/// Fills the basics step with a valid address and name.
inline void fillBasics(const AppCreationWizardView& view, const QString& address, const QString& name)
{
    BasicsStepView* basics = basicsStep(view);
    ASSERT_NE(basics, nullptr);
    typeInto(basics->urlField(), address);
    typeInto(basics->nameField(), name);
}

/// A shown wizard of the given size in the light appearance.
inline std::unique_ptr<AppCreationWizardView> shownWizard(std::optional<TessavineApp> app = std::nullopt,
                                                          AppCreationWizardView::DismissAction dismiss = {},
                                                          QSize size = QSize(920, 650))
{
    auto view = std::make_unique<AppCreationWizardView>(std::move(app), QVariant(), std::move(dismiss));
    view->resize(size);
    view->show();
    QCoreApplication::processEvents();
    return view;
}
