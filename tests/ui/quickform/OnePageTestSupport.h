#pragma once

#include "TestEnvironment.h"
#include "tests/ui/kit/KitTestSupport.h"
#include "tests/ui/wizard/views/WizardViewsTestSupport.h"

#include "ui/quickform/AppCreationView.h"
#include "ui/quickform/BrowserSelectionSheet.h"
#include "ui/quickform/TabConfigurationSheet.h"
#include "ui/quickform/TabRow.h"
#include "ui/wizard/store/AppCreationStore.h"
#include "ui/wizard/views/WizardSheet.h"

#include <QApplication>
#include <QDialog>

#include <optional>

/// Runs the event loop a few rounds: queued validation, layouts, deferred deletes.
inline void settleForm()
{
    for (int round = 0; round < 6; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

/// A form in a window of its own, shown, as the bridge makes it.
class OnePageFormFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        // A new form starts on an installed browser: here none is, whatever the machine has.
        m_noBrowsers.emplace(installedOnly({}));
        m_window = new QWidget;
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_form = new AppCreationView(m_window);
        m_window->resize(700, 600);
        m_form->resize(700, 600);
        m_window->show();
        settleForm();
    }
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
        settleForm();
        m_noBrowsers.reset();
    }

    AppCreationStore& store() const { return m_form->store(); }

    std::optional<BrowserSelectionSheet::InstalledProbe> m_noBrowsers;
    QWidget* m_window = nullptr;
    AppCreationView* m_form = nullptr;
};
