#pragma once

#include "ui/wizard/store/WizardStep.h"

class AppCreationWizardStore;
class QDialog;
class QWidget;

/// Where the wizard's frame gets its step views and sheets: one factory each, so a view
/// built later replaces its stand-in here and nowhere else. Each call makes a new view
/// over the store.
namespace WizardStepViews {

QWidget* makeStepView(WizardStep step, AppCreationWizardStore& store);

QWidget* makeBasicsStep(AppCreationWizardStore& store);
QWidget* makeBrowserStep(AppCreationWizardStore& store);
/// The settings step, with its scroll hint shown.
QWidget* makeSettingsStep(AppCreationWizardStore& store);
QWidget* makeReviewStep(AppCreationWizardStore& store);
/// The icon card of the basics step's right-hand column.
QWidget* makeIconCard(AppCreationWizardStore& store);

/// The content of the settings sheet, opened on its browsers tab; `sheet` closes it.
QWidget* makeSettingsSheet(QDialog* sheet);
/// The content of the tab configuration sheet over the store; `sheet` closes it.
QWidget* makeTabConfigurationSheet(AppCreationWizardStore& store, QDialog* sheet);

} // namespace WizardStepViews
