#pragma once

#include <QObject>

/// Kept for the class layer, which knows the name; it holds nothing and does nothing.
class AppCreationWizardManager final : public QObject
{
    Q_OBJECT

public:
    explicit AppCreationWizardManager(QObject* parent = nullptr);
};
