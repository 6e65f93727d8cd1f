#pragma once

#include "platform/base/PlistLimits.h"
#include "platform/gui/Image.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

/// Creates generated apps anew from an exported configuration file ("*.tessavine").
///
/// The file is outside input: it is size-capped, every value is type-checked (a value of the
/// wrong type counts as absent) and names, addresses, tabs, profile keys and extension ids
/// pass the checks that typed input passes. A record that fails them is skipped; the skipped
/// records are listed in one alert after the others were imported. Every app gets a new appID.
class VKImporter final
{
public:
    /// The largest import file read; an export of many apps with their icons stays far below.
    static constexpr qint64 MaxImportFileBytes = qint64(PlistLimits::ImportFileBytes);

    /// Asks for an export file with a modal open panel and imports it (see importFile).
    static void importConfig();
    /// Imports every app of the file, in key order; while another creation runs, nothing but
    /// the alert that says so (both entry points). A path where nothing exists, a file that
    /// is no property-list dictionary (too large, damaged, or a tree beyond the property-list
    /// limits) and an empty dictionary give the "Invalid App Config File" alert and create
    /// nothing.
    /// Skipped records are reported in one alert, and a browser profile that could not be
    /// read in one alert of its own, after the import.
    static void importFile(const QString& path);
    /// Creates one app of a file through the shared generator, with the record's own source
    /// profile and extensions and nothing another caller chose; only a record that names a
    /// profile or extensions reads browser profiles, those of its own browser kind. While
    /// another creation runs nothing is done but the alert that says so (false), as for a
    /// whole import. A record that fails the checks is refused before anything is written:
    /// false, and problem says why. Otherwise the generator's result (the generator reports
    /// its own failures). With profileProblems an unreadable Local State adds its reason there
    /// (once) instead of showing an alert.
    static bool createApp(const QVariantMap& config, QString* problem = nullptr,
                          QStringList* profileProblems = nullptr);
    /// The image encoded as base64 text; a null image when the text is no strict base64 or
    /// its data no image within the decoding limits.
    static Image dataImage(const QString& base64);
    /// Removes from the shared generator's preference document of the source profile every
    /// user-installed web-store extension that is not among the chosen identifiers.
    static void getExtensions(const QStringList& chosen);

    VKImporter() = delete;
};
