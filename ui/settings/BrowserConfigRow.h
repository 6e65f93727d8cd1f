#pragma once

#include "ui/model/BrowserType.h"

#include <QWidget>

class MiddleElidedLabel;
class SettingsLabel;
class SystemStyleButton;
class TessavineSettingsStore;

/// One browser kind on the Browsers tab: its picture and name, whether it is installed, the
/// program new apps of that kind run (the installed browser, not the folder that presents
/// it), and the buttons to get it, choose another
/// executable or go back to the built-in one.
class BrowserConfigRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int PictureSide = 24;
    static constexpr int StatusDotSide = 6;

    BrowserConfigRow(BrowserType browser, TessavineSettingsStore& store, QWidget* parent = nullptr);

    BrowserType browser() const { return m_browser; }
    bool isInstalled() const;

    /// Opens the browser's download page in the default web browser; nothing without one.
    void download();
    /// Asks for the browser's bundle-shaped folder or executable and stores what it stands
    /// for; a refused choice is reported and stores nothing.
    void configure();
    void reset();

    SettingsLabel* nameLabel() const { return m_name; }
    SettingsLabel* statusLabel() const { return m_status; }
    QWidget* statusDot() const { return m_dot; }
    MiddleElidedLabel* pathLabel() const { return m_path; }
    SettingsLabel* downloadHint() const { return m_downloadHint; }
    /// The notice of kinds that ignore the app's own extension; null for the others.
    SettingsLabel* extensionNotice() const { return m_notice; }
    SystemStyleButton* downloadButton() const { return m_download; }
    SystemStyleButton* configureButton() const { return m_configure; }
    SystemStyleButton* resetButton() const { return m_reset; }
    /// True while a chosen executable is being set up; Configure and Reset wait for it.
    bool isConfiguring() const { return m_configuring; }

Q_SIGNALS:
    /// A chosen item was taken (true) or refused (false).
    void configureFinished(bool stored);

private:
    void refresh();
    void setConfiguring(bool configuring);
    void applyChoice(const QString& chosen, const std::optional<QString>& executable, const QString& reason);

    BrowserType m_browser;
    TessavineSettingsStore& m_store;
    SettingsLabel* m_name;
    QWidget* m_dot;
    SettingsLabel* m_status;
    MiddleElidedLabel* m_path;
    SettingsLabel* m_downloadHint;
    SettingsLabel* m_notice = nullptr;
    SystemStyleButton* m_download;
    SystemStyleButton* m_configure;
    SystemStyleButton* m_reset;
    bool m_configuring = false;
};
