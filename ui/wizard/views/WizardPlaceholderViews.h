#pragma once

#include <QWidget>

class QDialog;

/// Stands in for a sheet whose own content is not built yet: its title and a "Done" button
/// that closes it.
class WizardPlaceholderSheet final : public QWidget
{
    Q_OBJECT

public:
    WizardPlaceholderSheet(const QString& title, QSize minimumSize, QDialog* sheet,
                           QWidget* parent = nullptr);
};
