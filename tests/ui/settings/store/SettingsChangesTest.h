#pragma once

#include "TestEnvironment.h"

#include "ui/settings/store/TessavineSettingsStore.h"

#include "ui/analytics/TessavineAnalytics.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/OneShotTimer.h"
#include "platform/core/UserDefaults.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

/// A test that changes settings, in a clean home: the analytics events are recorded, the
/// announcements of changed settings counted, and timers run only when the test says.
class SettingsChangesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        TessavineAnalytics::shared().initialize();
        NotificationCenter::defaultCenter().addObserver(TessavineSettingsStore::SettingsChangedNotification,
                                                        &m_context,
                                                        [this](const Notification&) { ++m_announcements; });
    }

    UserDefaults& defaults() { return UserDefaults::standard(); }

    /// The "setting_changed" events as (setting, value, context).
    QList<QStringList> settingEvents() const
    {
        QList<QStringList> events;
        for (const AnalyticsRecorder::Event& event : m_analytics.events())
            if (event.name == QLatin1String("setting_changed"))
                events << QStringList{event.properties.value(QStringLiteral("setting_name")).toString(),
                                      event.properties.value(QStringLiteral("setting_value")).toString(),
                                      event.properties.value(QStringLiteral("context")).toString()};
        return events;
    }

    AnalyticsRecorder m_analytics;
    ManualTimers m_timers;
    QObject m_context;
    int m_announcements = 0;
};
