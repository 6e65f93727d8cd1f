#pragma once

#include <QWidget>

#include <functional>

class AppCreationWizardStore;
class QLineEdit;
class QVBoxLayout;
class QuickSetupSheetFrame;
class SystemStyleButton;

/// The sheet behind "Save Current Setup": the wizard's current tab addresses, and a name and
/// description proposed from them when the sheet opens, which Save stores as a new quick
/// setup before closing.
class SaveQuickSetupSheet final : public QWidget
{
    Q_OBJECT

public:
    using DismissAction = std::function<void()>;

    SaveQuickSetupSheet(AppCreationWizardStore& store, DismissAction dismiss, QWidget* parent = nullptr);

    QString name() const;
    QString description() const;
    /// Stores the current tabs under the trimmed name and description, then closes.
    void save();

    SystemStyleButton* saveButton() const;
    SystemStyleButton* cancelButton() const;
    QLineEdit* nameField() const { return m_nameField; }
    QLineEdit* descriptionField() const { return m_descriptionField; }
    /// The rows of the current-tabs card as shown: "<number>. <address>" each.
    QStringList currentTabRows() const;

private:
    void rebuildCurrentTabs();
    void observeTabs();

    AppCreationWizardStore& m_store;
    DismissAction m_dismiss;
    QuickSetupSheetFrame* m_frame;
    QLineEdit* m_nameField;
    QLineEdit* m_descriptionField;
    QWidget* m_tabRows;
    QVBoxLayout* m_tabRowsLayout;
    QList<QMetaObject::Connection> m_tabConnections;
};
