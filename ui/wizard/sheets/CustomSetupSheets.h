#pragma once

#include "QuickSetupSheet.h"

#include "ui/wizard/store/CustomQuickSetup.h"

#include <QStringList>

class AppCreationWizardStore;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class SystemStyleButton;

/// What the sheets that write a quick setup by hand share: the details card, one address
/// row per entry with "Add URL" and "Remove", and a Save that trims what was typed and hands
/// it to the store, or shows why it cannot. Everything typed stays in the sheet until then.
class CustomSetupSheet : public QuickSetupSheet
{
    Q_OBJECT

public:
    /// Save is offered while a name is typed (blanks count) and some address is not blank.
    static bool canSave(const QString& name, const QStringList& urls);
    /// The addresses trimmed, blank ones dropped, in order.
    static QStringList cleanedURLs(const QStringList& urls);
    /// Placeholder of the address fields.
    static const QString AddressPlaceholder;

    QStringList urls() const { return m_urls; }
    bool showingURLValidation() const { return m_showingURLValidation; }

    void addURL();
    void removeURL(int row);
    /// Stores the trimmed setup and closes the sheet; with no address left, shows the
    /// message instead and stays open.
    void save();

    SystemStyleButton* addURLButton() const { return m_addURL; }
    /// The address field of a row; null past the end.
    QLineEdit* urlField(int row) const;
    /// The Remove button of a row; null when there is none.
    SystemStyleButton* removeButton(int row) const;
    QLabel* validationMessage() const { return m_validation; }

protected:
    CustomSetupSheet(AppCreationWizardStore& store, const QString& title, const QString& name,
                     const QString& description, const QStringList& urls, DismissAction dismiss,
                     QWidget* parent);

    /// Hands the cleaned setup to the store.
    virtual void store(const QString& name, const QString& description, const QStringList& urls) = 0;

    AppCreationWizardStore& m_store;

private:
    void rebuildRows();
    void updateSaveButton();

    SystemStyleButton* m_addURL;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLayout;
    QLabel* m_validation;
    QStringList m_urls;
    bool m_showingURLValidation = false;
};

/// The sheet behind "Create New": a new setup from an empty name and one empty address.
class CreateCustomSetupSheet final : public CustomSetupSheet
{
    Q_OBJECT

public:
    CreateCustomSetupSheet(AppCreationWizardStore& store, DismissAction dismiss, QWidget* parent = nullptr);

protected:
    void store(const QString& name, const QString& description, const QStringList& urls) override;
};

/// The sheet behind a setup's "Edit": a copy of the setup as it was when the sheet opened;
/// Save replaces its name, description and addresses as a whole.
class EditCustomSetupSheet final : public CustomSetupSheet
{
    Q_OBJECT

public:
    EditCustomSetupSheet(AppCreationWizardStore& store, CustomQuickSetup setup, DismissAction dismiss,
                         QWidget* parent = nullptr);

    const CustomQuickSetup& setup() const { return m_setup; }

protected:
    void store(const QString& name, const QString& description, const QStringList& urls) override;

private:
    const CustomQuickSetup m_setup;
};
