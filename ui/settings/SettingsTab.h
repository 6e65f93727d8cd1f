#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

/// The tabs of the settings view, in the order of the tab bar.
enum class SettingsTab
{
    appDefaults,
    browsers,
};

inline QList<SettingsTab> allSettingsTabs()
{
    return {SettingsTab::appDefaults, SettingsTab::browsers};
}

/// The tab's title: "App Defaults" or "Browsers", translated.
inline QString settingsTabTitle(SettingsTab tab)
{
    return tab == SettingsTab::appDefaults
               ? QCoreApplication::translate("TessavineSettingsView", "App Defaults")
               : QCoreApplication::translate("TessavineSettingsView", "Browsers");
}
