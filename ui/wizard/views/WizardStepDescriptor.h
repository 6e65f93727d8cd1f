#pragma once

#include "ui/wizard/store/WizardStep.h"

#include <QString>

/// What the wizard's frame shows for a step: its number, its symbol and its title.
struct WizardStepDescriptor
{
    WizardStep step;
    /// The raw value plus one.
    int number;
    const char* symbol;
    /// The source text; title() translates it.
    const char* sourceTitle;

    QString title() const;
    QString symbolName() const { return QString::fromLatin1(symbol); }

    static const WizardStepDescriptor& of(WizardStep step);
    /// How many steps the wizard has.
    static int count();
};
