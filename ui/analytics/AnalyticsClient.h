#pragma once

#include <QString>
#include <QVariantMap>

/// A usage-analytics service as the reporter sees it: initialised once with the
/// application's key, then handed named events with their properties. Values in the
/// properties keep their kind (text, Boolean, 64-bit integer). Implementations never
/// block the caller and report nothing back.
class AnalyticsClient
{
public:
    virtual ~AnalyticsClient() = default;

    virtual void initialize(const QString& appKey) = 0;
    virtual void track(const QString& event, const QVariantMap& properties) = 0;
};
