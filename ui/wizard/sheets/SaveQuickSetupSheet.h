#pragma once

#include "QuickSetupSheet.h"

class AppCreationWizardStore;
class QVBoxLayout;

/// The sheet behind "Save Current Setup": the wizard's current tab addresses, and a name and
/// description proposed from them when the sheet opens, which Save stores as a new quick
/// setup before closing.
class SaveQuickSetupSheet final : public QuickSetupSheet
{
    Q_OBJECT

public:
    SaveQuickSetupSheet(AppCreationWizardStore& store, DismissAction dismiss, QWidget* parent = nullptr);

    /// Stores the current tabs under the trimmed name and description, then closes.
    void save();

    /// The rows of the current-tabs card as shown: "<number>. <address>" each.
    QStringList currentTabRows() const;

private:
    void rebuildCurrentTabs();
    void observeTabs();

    AppCreationWizardStore& m_store;
    QWidget* m_tabRows;
    QVBoxLayout* m_tabRowsLayout;
    QList<QMetaObject::Connection> m_tabConnections;
};
