#pragma once

#include <QWidget>

class MiddleElidedLabel;
class QComboBox;
class SettingToggleRow;
class SystemStyleButton;
class TessavineSettingsStore;

/// The App Defaults tab: the folder new apps are saved to, the default options of new apps,
/// automatic app updates and the default icon shape, all edited in place in the store.
class AppDefaultsSettingsView final : public QWidget
{
    Q_OBJECT

public:
    explicit AppDefaultsSettingsView(TessavineSettingsStore& store, QWidget* parent = nullptr);

    /// Asks for a folder and makes it the save folder; a cancelled panel changes nothing.
    void chooseSaveLocation();

    MiddleElidedLabel* saveLocationLabel() const { return m_saveLocation; }
    SystemStyleButton* browseButton() const { return m_browse; }
    SettingToggleRow* registerAsBrowserRow() const { return m_registerAsBrowser; }
    SettingToggleRow* incognitoRow() const { return m_incognito; }
    SettingToggleRow* tabbedAppsRow() const { return m_tabbedApps; }
    SettingToggleRow* automaticUpdatesRow() const { return m_automaticUpdates; }
    QComboBox* iconShapePicker() const { return m_iconShape; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeSaveLocationPanel();
    QWidget* makeDefaultsPanel();
    QWidget* makeIconShapeRow(QWidget* parent);
    void fillIconShapes();
    void showStore();

    TessavineSettingsStore& m_store;
    MiddleElidedLabel* m_saveLocation = nullptr;
    SystemStyleButton* m_browse = nullptr;
    SettingToggleRow* m_registerAsBrowser = nullptr;
    SettingToggleRow* m_incognito = nullptr;
    SettingToggleRow* m_tabbedApps = nullptr;
    SettingToggleRow* m_automaticUpdates = nullptr;
    QComboBox* m_iconShape = nullptr;
};
