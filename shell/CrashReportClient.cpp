/*
 * Keeps a started flag and the latest set of services in file-level variables without a lock; a
 * second start() simply replaces the services.
 */
#include "shell/CrashReportClient.h"

namespace {

bool s_started = false;
CrashReportClient::Services s_services;

} // namespace

QString CrashReportClient::buildSecret()
{
    return QStringLiteral(TESSAVINE_CRASH_REPORT_SECRET);
}

void CrashReportClient::start(const QString& secret, Services services)
{
    Q_UNUSED(secret)
    s_started = true;
    s_services = services;
}

bool CrashReportClient::isStarted()
{
    return s_started;
}

CrashReportClient::Services CrashReportClient::startedServices()
{
    return s_services;
}
