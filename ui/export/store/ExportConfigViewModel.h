#pragma once

#include "ui/export/store/ExportApp.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

/// The export window's state: the generated apps that can be exported, the ones chosen, and
/// the hand-over of the chosen ones to the engine's exporter. No widgets; main thread, except
/// the collection of the list, which runs on the shared background pool.
class ExportConfigViewModel final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ExportAppList apps READ apps NOTIFY appsChanged)
    Q_PROPERTY(QSet<QString> selectedApps READ selectedApps NOTIFY selectedAppsChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)

public:
    /// The side, in pixels, at which row icons are decoded (28 points at twice the density).
    static constexpr int IconPixelSide = 56;

    explicit ExportConfigViewModel(QObject* parent = nullptr);

    /// The exportable apps, sorted by name.
    const ExportAppList& apps() const { return m_apps; }
    /// The ids of the chosen apps; only ids of listed apps.
    const QSet<QString>& selectedApps() const { return m_selectedApps; }
    /// True while a load runs.
    bool isLoading() const { return m_isLoading; }

    /// True when the list is not empty and every listed app is chosen.
    bool allAppsSelected() const;

    /// Collects the list anew in the background. The result arrives through the event loop
    /// and is dropped when the view model has gone by then.
    void loadApps();
    /// Chooses the app, or leaves it out when it was chosen.
    void toggleSelection(const QString& id);
    /// Leaves every app out when all are chosen, else chooses every listed app (also the
    /// ones a search hides).
    void toggleSelectAll();
    /// Hands the chosen apps, in list order, to the exporter, which asks where to write
    /// them; then says how it went. Returns when the user has answered.
    void exportSelectedApps();

Q_SIGNALS:
    void appsChanged();
    void selectedAppsChanged();
    void isLoadingChanged();

private:
    static ExportAppList loadExportableApps();
    void applyLoadedApps(const ExportAppList& apps);
    void setSelectedApps(const QSet<QString>& selection);
    void setIsLoading(bool loading);
    static void exportConfigurations(const ExportAppList& apps);
    static void showExportResultAlert(qsizetype count, const QStringList& skipped);
    static void showExportFailedAlert(const QString& message);

    ExportAppList m_apps;
    QSet<QString> m_selectedApps;
    bool m_isLoading = false;
};
