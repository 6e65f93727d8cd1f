#pragma once

#include "ui/wizard/store/AppCreationState.h"

#include "platform/core/OneShotTimer.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class ApplicationManager;
class VKBulkApp;

/// The state and operations of the one-page creation form: the name, address, browser,
/// options and start pages of one new app, their checks, and the hand-over of one creation
/// request to the engine after a short progress animation. The form makes one store for its
/// own lifetime. Unlike the wizard's store it posts no notifications, reports no usage events
/// and fetches no icons. Main thread only.
class AppCreationStore final : public AppCreationState
{
    Q_OBJECT

public:
    /// The progress animation before the engine is called: one tick, and how far it goes.
    static constexpr std::chrono::milliseconds ProgressInterval{100};
    static constexpr double ProgressIncrement = 0.05;
    /// How long the icon's busy indicator shows after the favicon button.
    static constexpr std::chrono::milliseconds FaviconBusyDuration{1000};
    /// The message shown (translated) when the engine could not write the app.
    static const QString CreationFailedMessage;

    explicit AppCreationStore(QObject* parent = nullptr);
    ~AppCreationStore() override;
    Q_DISABLE_COPY_MOVE(AppCreationStore)

    /// Name and address present, the address valid, and no error reported.
    bool canCreate() const;
    /// Name and address present and the address valid: "Create App" may be pressed. What the
    /// live check found does not count here, as pressing it is how its message is shown.
    bool canAttemptCreation() const;
    /// The error the form reports first: the earliest in declaration order.
    std::optional<ValidationError> firstValidationError() const;

    /// Reads the applications folder and the three default options; a missing option is
    /// written as false. Incognito forces tabbed mode.
    void loadDefaultSettings();
    /// Reads the applications folder again; the options keep what the form holds.
    void refreshSaveLocation();

    /// Reports malformed entries only, while the user types: "/" in the name, an address
    /// that is not valid. Both are judged trimmed; empty entries are not reported.
    void validateLive();
    /// Reports missing and malformed entries before a creation.
    void validateAll();

    /// Shows the icon's busy indicator for FaviconBusyDuration. No icon is looked up.
    void loadFavicon();

    /// Validates, then animates the progress and hands the app to the engine on the tick
    /// that reaches 1. Each creation keeps its own request and ticks, so a reset or a second
    /// creation meanwhile neither replaces nor repeats it.
    void createApp();
    /// Ends the creation under way as failed, with the message shown to the user.
    void failCreation(const QString& message);
    /// Empties the entries and the progress and reloads the default options; the browser
    /// and a failure message stay. A creation already started goes on unseen.
    void resetForm();

    /// The request a creation started now would hand to the engine.
    std::shared_ptr<VKBulkApp> makeRequest() const;

private:
    struct Creation;

    void observeSettings();
    void advance(Creation* creation);
    void performCreation(ApplicationManager& manager, const Creation& creation);
    void creationFinished(int creationId);
    void creationFailed(int creationId, const QString& reason);
    void creationWithdrawn(int creationId);

    /// Creations started and not yet handed to the engine, each with its own timer.
    std::vector<std::unique_ptr<Creation>> m_creations;
    /// The creation whose progress the form shows; 0 after a reset.
    int m_shownCreation = 0;
    int m_lastCreationId = 0;
};
