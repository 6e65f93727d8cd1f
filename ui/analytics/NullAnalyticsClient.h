#pragma once

#include "ui/analytics/AnalyticsClient.h"

/// The client used when no analytics service is configured: it sends nothing.
class NullAnalyticsClient final : public AnalyticsClient
{
public:
    void initialize(const QString&) override {}
    void track(const QString&, const QVariantMap&) override {}
};
