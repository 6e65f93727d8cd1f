/*
 * Tells whether the installed Brave has a version in the affected range, and opens Brave's update
 * page. A question goes to the kept answer first, then to the forcing setting, then to the search
 * for the bundle, and last to the version in its Info.plist. A bundle or version that cannot be
 * found counts as no update needed. The answer and its counter are shared by the whole process.
 */
#include "ui/home/BraveCompatibility.h"

#include "engine/BrowserKind.h"
#include "platform/core/Plist.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/Workspace.h"

#include <QFileInfo>

#include <atomic>
#include <mutex>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// An Info.plist is small; anything larger is not a browser's.
constexpr qint64 MaxInfoPlistBytes = 1024 * 1024;

// Atomic because computationCount() reads it without the mutex.
std::atomic<int> s_computations{0};
// Worked out once per process; two first askers wait for one answer.
std::mutex s_answerMutex;
// Empty until worked out. A false is kept too, so a Brave that was not found is not searched for
// again on each call.
std::optional<bool> s_answer;

// A value of another type, such as a number, gives an empty text instead of being converted.
QString textValue(const QVariantMap& map, const QString& key)
{
    const QVariant value = map.value(key);
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

QVariantMap infoDictionary(const QString& bundle)
{
    return Plist::readDictionary(bundle + u"/Contents/Info.plist"_s, nullptr, MaxInfoPlistBytes);
}

bool isBraveBundle(const QString& bundle)
{
    return !bundle.isEmpty() && QFileInfo(bundle).isDir() &&
           textValue(infoDictionary(bundle), u"CFBundleIdentifier"_s) == BraveCompatibility::BundleIdentifier;
}

// The bundle an executable path lies in ("<bundle>/Contents/MacOS/<name>"); empty otherwise.
QString bundleOfExecutable(const QString& executable)
{
    // The last match counts, so a bundle nested in another gives the inner one. No match (-1) and
    // a match at the very start (0) both give an empty text, as neither has a bundle path in
    // front.
    const qsizetype at = executable.lastIndexOf(u"/Contents/MacOS/"_s);
    return at > 0 ? executable.left(at) : QString();
}

// Runs with s_answerMutex held, so nothing called from here may call braveNeedsUpdate() or
// forgetAnswer(): the mutex is not recursive.
bool computeNeedsUpdate()
{
    ++s_computations;
    if (UserDefaults::standard().boolForKey(BraveCompatibility::ForceNoticeKey))
        return true;
    const QString bundle = BraveCompatibility::braveBundleLocation();
    if (bundle.isEmpty())
        return false;
    const QVariantMap info = infoDictionary(bundle);
    const QString version = textValue(info, u"CFBundleShortVersionString"_s);
    return !version.isEmpty() && BraveCompatibility::versionNeedsUpdate(version);
}

} // namespace

const QString BraveCompatibility::BundleIdentifier = u"com.brave.Browser"_s;
const QString BraveCompatibility::UpdatePageAddress = u"brave://settings/help"_s;
const QString BraveCompatibility::ForceNoticeKey = u"ForceBraveNotice"_s;
const QString BraveCompatibility::NoticeDismissedKey = u"BraveUpdateNoticeDismissed"_s;
const QString BraveCompatibility::FixedVersion = u"1.94.71"_s;

bool BraveCompatibility::braveNeedsUpdate()
{
    const std::lock_guard lock(s_answerMutex);
    if (!s_answer)
        s_answer = computeNeedsUpdate();
    return *s_answer;
}

void BraveCompatibility::forgetAnswer()
{
    const std::lock_guard lock(s_answerMutex);
    s_answer.reset();
}

QList<qint64> BraveCompatibility::versionNumbers(const QString& shortVersion)
{
    QList<qint64> numbers;
    for (const QString& piece : shortVersion.split(u'.', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 number = piece.toLongLong(&ok, 10);
        if (ok)
            numbers << number;
    }
    return numbers;
}

bool BraveCompatibility::versionNeedsUpdate(const QString& shortVersion)
{
    const QList<qint64> numbers = versionNumbers(shortVersion);
    if (numbers.size() < 4)
        return false;
    // The first number is the engine's major version; Brave's own version follows it.
    const qint64 major = numbers[1];
    const qint64 minor = numbers[2];
    const qint64 patch = numbers[3];
    if (major != 1)
        return false;
    return (minor == 92 && patch >= 0) || minor == 93 || (minor == 94 && patch < 71);
}

QString BraveCompatibility::braveBundleLocation()
{
    const BrowserKindInfo& brave = BrowserKinds::forKind(ApplicationTypeBrave);
    const QString configured = bundleOfExecutable(brave.configuredExecutable());
    if (isBraveBundle(configured))
        return configured;
    const QString presented = brave.bundleFolder();
    return isBraveBundle(presented) ? presented : QString();
}

void BraveCompatibility::openBraveUpdatePage()
{
    // Looked up afresh on each call, not taken from the kept answer.
    const QString bundle = braveBundleLocation();
    if (bundle.isEmpty())
        return;
    // A failure to start is not reported: the sheet stays as it is.
    Workspace::openURLWithApplication(UpdatePageAddress, bundle);
}

int BraveCompatibility::computationCount()
{
    return s_computations;
}
