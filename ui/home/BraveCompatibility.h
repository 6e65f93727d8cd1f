#pragma once

#include <QString>
#include <QStringList>

/// Brave 1.92.0 up to 1.94.70 makes generated apps crash as they open; the apps work around
/// it, at the price of a yellow warning in every window, and the home screen asks the user
/// to update. Main thread only, apart from braveNeedsUpdate(), which any thread may ask.
class BraveCompatibility final
{
public:
    static const QString BundleIdentifier;   ///< "com.brave.Browser"
    static const QString UpdatePageAddress;  ///< "brave://settings/help"
    static const QString ForceNoticeKey;     ///< "ForceBraveNotice"
    static const QString NoticeDismissedKey; ///< "BraveUpdateNoticeDismissed"
    static const QString FixedVersion;       ///< "1.94.71"

    /// Whether the installed Brave is an affected one ("ForceBraveNotice" makes it so).
    /// Worked out on the first call and kept for the life of the process.
    static bool braveNeedsUpdate();
    /// The answer for one "CFBundleShortVersionString": its second to fourth numbers are
    /// Brave's own version; fewer than four numbers is no affected version.
    static bool versionNeedsUpdate(const QString& shortVersion);
    /// The numbers of a version text: split at ".", empty pieces and pieces that are no
    /// decimal integer dropped.
    static QList<qint64> versionNumbers(const QString& shortVersion);
    /// The installed Brave: the bundle the "bravePath" setting lies in, else the folder that
    /// presents the installed Brave, when its Info.plist names Brave's identifier. Empty
    /// when there is none.
    static QString braveBundleLocation();
    /// Asks Brave to open its own update page; nothing happens when Brave is not found.
    static void openBraveUpdatePage();

    /// How many times the check has been worked out in this process. For tests.
    static int computationCount();
    /// Lets the next braveNeedsUpdate() work the answer out again. For tests.
    static void forgetAnswer();

    BraveCompatibility() = delete;
};
