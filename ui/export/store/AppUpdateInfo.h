#pragma once

#include <QList>
#include <QString>
#include <QUuid>

/// One generated app in the batch update window.
struct AppUpdateInfo
{
    /// Identity of the row.
    QUuid id;
    /// The name shown: the bundle's file name.
    QString name;
    /// The version the app was built with ("Unknown" when it records none).
    QString version;
    /// The bundle path; exactly what the rebuild receives.
    QString path;
    /// True when the app was built by another version than the running one.
    bool needsUpdate = false;
};

using AppUpdateInfoList = QList<AppUpdateInfo>;
