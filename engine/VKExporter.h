#pragma once

#include "VKAppItem.h"

#include "platform/gui/Image.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

/// Writes the configurations of chosen generated apps into one file ("*.tessavine"), refreshed
/// from the apps themselves, for VKImporter to recreate them elsewhere.
class VKExporter final
{
public:
    /// What became of an export. Callers that report success wait for Written.
    enum class Outcome
    {
        Written,
        Cancelled,      ///< at the save panel
        Failed,         ///< the file could not be written
        NothingToWrite, ///< apps were handed over, but no configuration of theirs could be read
    };

    /// What an export wrote, for the caller's message: the entries in the file, and the
    /// names of the apps left out because their configuration could not be read.
    struct Report
    {
        int written = 0;
        QStringList skipped;
    };

    static const QString FileExtension;    ///< "tessavine"
    static const QString ProposedFileName; ///< "apps_config.tessavine"

    /// Exports the apps described by the dictionaries ("appID", "appPath", "file", "appName"):
    /// each stored configuration with its tabs, address, name and icon read from the app.
    /// When apps were given and none of their configurations can be read, no panel is shown
    /// and nothing is written (NothingToWrite). A chosen name that does not end in
    /// ".tessavine" (in any case) gets it; when that file exists the export asks before
    /// replacing it, and Cancel writes nothing (Cancelled). The report, when asked for, says
    /// what the file holds and which apps were left out.
    static Outcome exportConfig(const QVariantList& apps, Report* report = nullptr);
    /// The entry of the list above for one app: "appName", "appID", "appPath" and "file", the
    /// app's configuration path (empty for an appID this system did not make, which the
    /// export then leaves out). Every caller that hands apps over builds them here.
    static QVariantMap exportEntry(const QString& appName, const QString& appID, const QString& appPath);
    /// Exports every registered app with its configuration as stored.
    static Outcome exportConfig(Report* report = nullptr);
    /// The line an export's message adds for the apps it left out; empty when none was.
    static QString skippedText(const QStringList& skipped);
    /// Why an export that wrote nothing failed, for its failure message.
    static QString nothingWrittenText(const QStringList& skipped);
    /// The folder the save panel shows first: the Documents folder, or the home folder when
    /// there is no Documents folder to save into.
    static QString proposedFolder();
    /// The app item of the registered app whose bundle is exactly at the path; null when
    /// there is none or it cannot be read back.
    static VKAppItemPtr loadAppItem(const QString& bundlePath);
    /// Base64 TIFF text, without line breaks, of the image redrawn at 128 × 128; empty when
    /// the image is not valid.
    static QString imageData(const Image& image);
    /// A copy of the image drawn at the size; a null image (and "Invalid Image" logged) when
    /// the image has no bitmap.
    static Image imageResize(const Image& image, const QSize& newSize);

    VKExporter() = delete;
};
