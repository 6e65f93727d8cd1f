#pragma once

#include "platform/core/Error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

/// Replaces several parts of one generated app together, so that the app is never left
/// without one of them: every new part is first written whole into a staging folder inside
/// the bundle (<bundle>/Contents/.rebuild-<random>), and only when all are written are they
/// moved into place, each in one rename. A part that exists is exchanged with its new form
/// in one step, so a reader, or a kill at any moment, finds the old or the new part, never
/// none. When a move fails, the parts moved so far are put back.
///
/// The writer holds a lock (flock) on its staging folder while it lives, and the kernel drops
/// it when the writer dies: a staging folder that can be locked was left by a killed writer,
/// and is removed by the next writer of the same bundle or by the list load. The staging
/// folder never lies in Contents/MacOS, where the first entry names the app's executable.
class BundlePartsSwap final
{
public:
    /// Removes staging folders that earlier, interrupted writers left in the bundle, and makes
    /// a fresh one, locked; isReady() tells whether that worked.
    explicit BundlePartsSwap(const QString& bundlePath);
    /// Removes the staging folder with whatever it still holds (the replaced parts after a
    /// swap, the new ones after a failure).
    ~BundlePartsSwap();
    BundlePartsSwap(const BundlePartsSwap&) = delete;
    BundlePartsSwap& operator=(const BundlePartsSwap&) = delete;

    bool isReady() const { return !m_staging.isEmpty(); }
    /// Where the new form of the part at target (a path inside the bundle) is to be written;
    /// its parent folder exists. The part is swapped in by swapIn(), in the order asked for.
    /// Empty when the staging folder is not ready or its folder cannot be made.
    QString stagedPath(const QString& target);
    /// Moves every staged part into place, in the order they were asked for. On failure the
    /// parts moved so far are put back, the error says which part failed, and false is
    /// returned.
    bool swapIn(Error* error = nullptr);

    /// Removes the staging folder now (the destructor does otherwise), so that what follows a
    /// swap, such as the signing of the bundle, does not meet the replaced parts.
    void removeStagingFolder();

    /// The prefix of staging folders in a bundle's Contents.
    static const QString StagingPrefix; ///< ".rebuild-"

    /// Removes the staging folders in the bundle's Contents that no live writer holds: a
    /// writer killed after its swap may leave one in an app that is then current, and so
    /// never rebuilt again.
    static void removeAbandonedStagingFolders(const QString& bundlePath);

    /// Called before every change the engine's whole-bundle writers make to the file system
    /// (each write, copy, rename and removal), with what is about to change. For tests that
    /// stop a writer right before a given change; an empty function removes it.
    static void setChangeObserverForTesting(std::function<void(const QString& what)> observer);
    /// Tells the observer (if any) that the change is about to be made.
    static void aboutToChange(const QString& what);

private:
    struct Part
    {
        QString target;
        QString staged;
        bool swapped = false;
        bool replacedOld = false;
        QStringList madeFolders; // the target's missing parents, made for it, outermost first
    };

    bool swapPart(Part& part, Error* error);
    void putBack(Part& part);
    static void removeMadeFolders(Part& part);

    QString m_bundlePath;
    QString m_staging;
    /// The open staging folder that carries the writer's lock; -1 without one.
    int m_stagingLock = -1;
    QList<Part> m_parts;
};
