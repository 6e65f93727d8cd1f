#pragma once

#include <QFlags>
#include <QString>

/// The analytics and crash-report client started at launch. This build has no such service:
/// the client keeps what it was started with and sends nothing.
class CrashReportClient final
{
public:
    enum class Service
    {
        Analytics = 0x1,
        Crashes = 0x2,
    };
    Q_DECLARE_FLAGS(Services, Service)

    /// The application secret the build was configured with (empty unless set).
    static QString buildSecret();

    static void start(const QString& secret, Services services);
    static bool isStarted();
    static Services startedServices();

    CrashReportClient() = delete;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CrashReportClient::Services)
