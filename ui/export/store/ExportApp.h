#pragma once

#include "platform/gui/DeferredImage.h"

#include <QList>
#include <QString>

/// One generated app the export window offers: what the registry and the app's configuration
/// say of it when the list was loaded.
struct ExportApp
{
    /// The key of its registry record; also the selection key.
    QString id;
    /// The bundle's file name, extension included; shown, searched and sorted by.
    QString name;
    /// The bundle path of its registry record.
    QString path;
    /// Its configuration file.
    QString configPath;
    /// "appURL" of the configuration; empty when it cannot be read.
    QString url;
    /// The bundle's icon at row size, decoded the first time it is asked for (off the main
    /// thread by the row); null when the bundle has none.
    DeferredImage icon;
};

using ExportAppList = QList<ExportApp>;
