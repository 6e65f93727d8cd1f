#pragma once

#include <QObject>

/// The updater of the application itself. This build has no update source: asking it to
/// check says so.
class SoftwareUpdater final : public QObject
{
    Q_OBJECT

public:
    explicit SoftwareUpdater(QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(SoftwareUpdater)

    /// The action of "Check for Updates…".
    void checkForUpdates();
};
