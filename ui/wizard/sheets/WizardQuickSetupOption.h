#pragma once

#include <QWidget>

#include <functional>

class TessavineButton;

/// One line of the tab sheet's quick-setup card: a title, a description and an "Add"
/// button that runs the action.
class WizardQuickSetupOption final : public QWidget
{
    Q_OBJECT

public:
    WizardQuickSetupOption(const QString& title, const QString& description, std::function<void()> action,
                           QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString description() const { return m_description; }
    TessavineButton* addButton() const { return m_add; }

private:
    QString m_title;
    QString m_description;
    TessavineButton* m_add;
};
