#pragma once

#include "ui/settings/SettingsTab.h"

#include <QWidget>

#include <functional>

class SystemStyleButton;
class TessavineSettingsView;

/// The settings view as another window presents it in a sheet: the view on a chosen tab
/// above a bar with "Done", which ends the sheet.
class SettingsSheetContent final : public QWidget
{
    Q_OBJECT

public:
    SettingsSheetContent(SettingsTab tab, std::function<void()> done, QWidget* parent = nullptr);

    TessavineSettingsView* settingsView() const { return m_view; }
    SystemStyleButton* doneButton() const { return m_done; }

private:
    TessavineSettingsView* m_view;
    SystemStyleButton* m_done;
};
