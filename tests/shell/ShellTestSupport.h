#pragma once

#include "shell/ShellEntryPoints.h"
#include "shell/VKAppDelegate.h"

#include <QStringList>

#include <functional>

/// Puts recorders into the shell's entry points while it lives; each call is recorded by
/// name ("home", "onboarding", "wizard", "about", "settings", "export", "one-page form",
/// "one-page window", "one-page sheet", "one-page controller") in the shared step list. The onboarding's
/// question is answered from the settings, as the real one does.
class EntryPointRecorder final
{
public:
    explicit EntryPointRecorder(QStringList& steps, std::function<void()> onHome = {});
    ~EntryPointRecorder();
    EntryPointRecorder(const EntryPointRecorder&) = delete;
    EntryPointRecorder& operator=(const EntryPointRecorder&) = delete;

private:
    ShellEntryPoints m_previous;
};

/// A delegate whose migration pass and update offer record themselves in the step list.
class RecordingDelegate final : public VKAppDelegate
{
public:
    explicit RecordingDelegate(QStringList& steps) : m_steps(steps) {}

    std::function<void()> onMigration;
    std::function<void()> onOffer;

    void updateTessavineExtensionPath() override
    {
        m_steps << QStringLiteral("migration");
        if (onMigration)
            onMigration();
    }
    void showAutomaticUpdatesPromptIfNeeded() override
    {
        m_steps << QStringLiteral("offer");
        if (onOffer)
            onOffer();
    }

private:
    QStringList& m_steps;
};

/// Marks the onboarding as completed (or not) and this version as launched before.
void storeSetupComplete(bool complete);

/// Creates a generated app with the generator in the folder (the test main bundle must be
/// installed); returns its bundle path.
QString createApp(const QString& folder, const QString& name, bool withExtension = false);
/// Marks the app as written by an older version.
void makeOutdated(const QString& bundlePath);
