#pragma once

#include <QList>
#include <QWidget>

class BrowserConfigRow;
class SettingsPanel;
class TessavineSettingsStore;

/// The Browsers tab: one row per browser kind, in the kinds' order, on one panel.
class BrowserSettingsView final : public QWidget
{
    Q_OBJECT

public:
    explicit BrowserSettingsView(TessavineSettingsStore& store, QWidget* parent = nullptr);

    QList<BrowserConfigRow*> rows() const { return m_rows; }
    SettingsPanel* panel() const { return m_panel; }

private:
    QList<BrowserConfigRow*> m_rows;
    SettingsPanel* m_panel;
};
