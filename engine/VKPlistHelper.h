#pragma once

#include <QVariantList>

/// The Info.plist entries with which a generated app declares itself a web browser.
/// Each call returns a new value.
class VKPlistHelper final
{
public:
    /// ["NSUserActivityTypeBrowsingWeb"].
    static QVariantList activityTypes();
    /// The web (http, https), FTP and local file URL schemes, in that order.
    static QVariantList urlTypes();
    /// HTML documents ("html", "htm"), opened as a viewer.
    static QVariantList documentTypes();

    VKPlistHelper() = delete;
};
