#pragma once

#include "ui/wizard/store/CustomQuickSetup.h"
#include "ui/wizard/store/TabItem.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class AppCreationWizardStore;
class CustomSetupRowInline;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class SystemStyleButton;
class TabRowList;
class TessavineButton;
class WizardQuickSetupOption;
class WizardSheet;

/// The sheet in which the tab list of a tabbed app is edited: the tabs in order (the first
/// opens by default), built-in and saved tab sets to append, and the saved sets themselves.
/// Every change goes straight into the store; "Done" only closes the sheet.
class WizardTabConfigurationSheet final : public QWidget
{
    Q_OBJECT

public:
    using DismissAction = std::function<void()>;

    static constexpr QSize SheetSize{600, 420};
    static constexpr int CardMaximumWidth = 500;
    /// Saved setups offered in the quick-setup card; the managing card lists all.
    static constexpr int OfferedSetupCount = 3;

    /// The built-in tab sets.
    enum class TabSet
    {
        social,
        workspace,
        microsoft365
    };
    /// The addresses a built-in set appends, in order.
    static QStringList tabSetAddresses(TabSet set);

    /// The list with the tab at `from` moved to `to`: `to` is limited to the list's ends, a
    /// `from` outside the list changes nothing.
    static TabItemList movedTabs(const TabItemList& tabs, int from, int to);

    WizardTabConfigurationSheet(AppCreationWizardStore& store, DismissAction dismiss,
                                QWidget* parent = nullptr);
    ~WizardTabConfigurationSheet() override;

    /// What the sheet does each time it comes on screen: gives an empty list its first tab
    /// and an empty first tab the app's address.
    void onAppearPrepareTabs();
    /// The reorder handler of the rows.
    void moveTab(int from, int to);
    /// Removes the saved setup and stores the list, without asking.
    void deleteSetup(const CustomQuickSetup& setup);
    void applySocialPreset();
    void applyWorkspacePreset();
    void applyMicrosoft365Preset();

    bool showingCreateSetup() const { return m_showingCreateSetup; }
    void setShowingCreateSetup(bool showing);
    bool showingSaveSetup() const { return m_showingSaveSetup; }
    void setShowingSaveSetup(bool showing);
    const std::optional<CustomQuickSetup>& setupToEdit() const { return m_setupToEdit; }
    void setSetupToEdit(const std::optional<CustomQuickSetup>& setup);

    SystemStyleButton* doneButton() const { return m_done; }
    QLabel* tabCountLabel() const { return m_tabCount; }
    QLabel* dragHint() const { return m_dragHint; }
    TabRowList* tabRows() const { return m_tabRows; }
    QWidget* emptyTabsBox() const { return m_emptyBox; }
    TessavineButton* addTabButton() const { return m_addTab; }
    /// The options of the quick-setup card in order, "Save Current Setup" included when shown.
    QList<WizardQuickSetupOption*> quickSetupOptions() const;
    /// The rows of the managing card in order.
    QList<CustomSetupRowInline*> setupRows() const;
    SystemStyleButton* createNewButton() const { return m_createNew; }
    QLabel* noSetupsHint() const { return m_noSetupsHint; }
    QScrollArea* scrollArea() const { return m_scroll; }
    WizardSheet* createSetupSheet() const { return m_createSheet; }
    WizardSheet* saveSetupSheet() const { return m_saveSheet; }
    WizardSheet* editSetupSheet() const { return m_editSheet; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeInfoCard();
    QWidget* makeTabsCard();
    QWidget* makeQuickSetupCard();
    QWidget* makeManageCard();
    void appendTabs(const QStringList& addresses);

    void tabsChanged();
    void refreshSaveOption();
    void setupsChanged();
    void presentSheets();

    AppCreationWizardStore& m_store;
    DismissAction m_dismiss;
    bool m_showingCreateSetup = false;
    bool m_showingSaveSetup = false;
    std::optional<CustomQuickSetup> m_setupToEdit;

    QWidget* m_header = nullptr;
    SystemStyleButton* m_done = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_tabCount = nullptr;
    QLabel* m_dragHint = nullptr;
    TabRowList* m_tabRows = nullptr;
    QWidget* m_emptyBox = nullptr;
    TessavineButton* m_addTab = nullptr;
    QWidget* m_savedOptions = nullptr;
    QWidget* m_saveOption = nullptr;
    QVBoxLayout* m_quickOptions = nullptr;
    QWidget* m_setupRows = nullptr;
    QLabel* m_noSetupsHint = nullptr;
    SystemStyleButton* m_createNew = nullptr;
    QList<QMetaObject::Connection> m_tabConnections;

    WizardSheet* m_createSheet = nullptr;
    WizardSheet* m_saveSheet = nullptr;
    WizardSheet* m_editSheet = nullptr;
};

/// The dashed box the tab card shows when the list holds no tab.
class EmptyTabsBox final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Height = 120;

    explicit EmptyTabsBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
