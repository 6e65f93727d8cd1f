#pragma once

#include "ui/wizard/store/WizardStep.h"

#include <QWidget>

class AppCreationWizardStore;
class QDialog;
class QFormLayout;
class QProgressBar;

/// Stands in for a step whose own view is not built yet: the step's symbol and title and
/// the store's current choices, read-only, so the wizard can be walked through with the
/// store's defaults. On the review step it also shows the creation's progress and result.
class WizardPlaceholderStepView final : public QWidget
{
    Q_OBJECT

public:
    WizardPlaceholderStepView(WizardStep step, AppCreationWizardStore& store, QWidget* parent = nullptr);

private:
    void refresh();

    WizardStep m_step;
    AppCreationWizardStore& m_store;
    QFormLayout* m_summary;
    QProgressBar* m_progress = nullptr;
};

/// Stands in for the basics step's icon card until it is built: the store's icon, or a
/// globe while there is none, on a card.
class WizardIconCardPlaceholder final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Side = 160;
    static constexpr int IconSide = 96;

    explicit WizardIconCardPlaceholder(AppCreationWizardStore& store, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppCreationWizardStore& m_store;
};

/// Stands in for a sheet whose own content is not built yet: its title and a "Done" button
/// that closes it.
class WizardPlaceholderSheet final : public QWidget
{
    Q_OBJECT

public:
    WizardPlaceholderSheet(const QString& title, QSize minimumSize, QDialog* sheet,
                           QWidget* parent = nullptr);
};
