/*
 * Reads or changes one value in a property-list file, addressed by a dotted key path. run picks
 * replace or extract by the first argument; each checks the exact argument layout, splits the key
 * path at the dots and leaves the walk through nested dictionaries to replaceValue or valueAt.
 * Failures print a message to standard error and return 1, success returns 0.
 */
#include "PlutilTool.h"

#include "StandInTools.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Plist.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace PlutilTool {

namespace {

int usage()
{
    StandInTools::writeError(u"usage: plutil -replace <keypath> -string <value> <file>\n"
                             "       plutil -extract <keypath> xml1 -o <output|-> <file>"_s);
    return 1;
}

int noValue(const QString& file, const QString& keyPath)
{
    StandInTools::writeError(
        u"%1: Could not modify plist, error: No value at that key path or invalid key path: %2"_s.arg(
            file, keyPath));
    return 1;
}

int replace(const QStringList& arguments)
{
    // -replace <keypath> -string <value> <file>
    if (arguments.size() != 5 || arguments.at(2) != QLatin1String("-string"))
        return usage();
    const QString keyPathText = arguments.at(1);
    const QStringList keyPath = keyPathText.split(QLatin1Char('.'));
    const QString value = arguments.at(3);
    const QString file = arguments.at(4);
    if (!QFileInfo(file).isFile()) {
        StandInTools::writeError(
            u"%1: file does not exist or is not readable or is not a regular file"_s.arg(file));
        return 1;
    }

    // Starts as true so that it turns false only when the edit itself ran and missed the key path.
    // If the update fails before the edit runs, the error below is reported instead.
    bool found = true;
    Error error;
    // Every writer of a shared file goes through the one locked read-modify-write, so the
    // launchers of several apps starting at once never drop each other's records.
    const bool written = Plist::updateDictionaryFile(
        file,
        [&](QVariantMap& root) {
            // Returning the result tells the update whether there is a change to write.
            found = replaceValue(root, keyPath, value);
            return found;
        },
        Plist::Missing::Skip, &error);
    // Tested before written, since a missed key path would otherwise be reported through an error
    // that may hold no text.
    if (!found)
        return noValue(file, keyPathText);
    if (!written) {
        StandInTools::writeError(
            u"%1: Could not modify plist, error: %2"_s.arg(file, error.localizedDescription));
        return 1;
    }
    return 0;
}

int extract(const QStringList& arguments)
{
    // -extract <keypath> xml1 -o <output|-> <file>
    if (arguments.size() != 6 || arguments.at(2) != QLatin1String("xml1") ||
        arguments.at(3) != QLatin1String("-o"))
        return usage();
    const QString keyPathText = arguments.at(1);
    const QString output = arguments.at(4);
    const QString file = arguments.at(5);
    const QVariant root = Plist::read(file);
    if (!root.isValid()) {
        StandInTools::writeError(u"%1: Property List error: not a property list"_s.arg(file));
        return 1;
    }
    // Splitting never gives an empty list: an empty key path becomes one empty key, which is then
    // looked up like any other.
    const QVariant value = valueAt(root, keyPathText.split(QLatin1Char('.')));
    if (!value.isValid()) {
        StandInTools::writeError(
            u"%1: Could not extract value, error: No value at that key path or invalid key path: %2"_s.arg(
                file, keyPathText));
        return 1;
    }
    const QByteArray xml = Plist::toXml(value);
    // "-" names standard output instead of a file.
    if (output == QLatin1String("-")) {
        StandInTools::writeOut(xml);
        return 0;
    }
    Error error;
    if (!FileUtils::writeAtomically(output, xml, &error)) {
        StandInTools::writeError(u"%1: %2"_s.arg(output, error.localizedDescription));
        return 1;
    }
    return 0;
}

} // namespace

// Walks down one key per call and writes the changed copies back on the way up. For "a.b" it
// copies the dictionary under "a", sets "b" in the copy and stores the copy under "a" again. An
// empty key at any level fails, so "a..b" and "a." are refused.
bool replaceValue(QVariantMap& root, const QStringList& keyPath, const QVariant& value)
{
    if (keyPath.isEmpty() || keyPath.first().isEmpty())
        return false;
    if (keyPath.size() == 1) {
        // Adds the key when it is missing and overwrites a value of any type, even a whole
        // dictionary.
        root.insert(keyPath.first(), value);
        return true;
    }
    auto it = root.find(keyPath.first());
    if (it == root.end() || it->metaType().id() != QMetaType::QVariantMap)
        return false;
    // The child is a copy, so a failure further down returns before anything in root has changed.
    QVariantMap child = it->toMap();
    if (!replaceValue(child, keyPath.mid(1), value))
        return false;
    *it = child;
    return true;
}

QVariant valueAt(const QVariant& root, const QStringList& keyPath)
{
    QVariant current = root;
    for (const QString& key : keyPath) {
        // Only dictionaries are entered. An array on the way ends the search, so "list.0" finds
        // nothing even when the array has elements.
        if (current.metaType().id() != QMetaType::QVariantMap)
            return {};
        const QVariantMap map = current.toMap();
        auto it = map.constFind(key);
        if (it == map.cend())
            return {};
        current = *it;
    }
    return current;
}

int run(const QStringList& arguments)
{
    // value(0) gives an empty string for an empty argument list, which then ends in the usage
    // message.
    if (arguments.value(0) == QLatin1String("-replace"))
        return replace(arguments);
    if (arguments.value(0) == QLatin1String("-extract"))
        return extract(arguments);
    return usage();
}

} // namespace PlutilTool
