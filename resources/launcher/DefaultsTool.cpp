/*
 * Carries out "read" in three steps: the domain is turned into a file path, the file is read as a
 * dictionary, and the key's value is printed as text with a newline. Wrong usage, an unreadable
 * file and a missing key each write an error and return 1.
 */
#include "DefaultsTool.h"

#include "StandInTools.h"

#include "platform/core/Paths.h"
#include "platform/core/Plist.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace DefaultsTool {

namespace {

// A path names a property-list file (".plist" may be left off); anything else names a
// domain in the user's preferences.
QString fileOfDomain(const QString& domain)
{
    // The slash alone decides: "com.example.app" becomes com.example.app.plist in the preferences
    // folder, while "/tmp/Info" becomes "/tmp/Info.plist" unless "/tmp/Info" itself exists.
    if (!domain.contains(QLatin1Char('/')))
        return Paths::preferences() + QLatin1Char('/') + domain + u".plist"_s;
    if (!QFileInfo::exists(domain) && !domain.endsWith(QLatin1String(".plist")))
        return domain + u".plist"_s;
    return domain;
}

QByteArray describe(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString().toUtf8();
    case QMetaType::Bool:
        // Booleans print as 1 or 0, where QVariant's own text would be "true" or "false".
        return value.toBool() ? "1" : "0";
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toString().toUtf8();
    default:
        // Types without a plain text form here, such as arrays and dictionaries, print as XML.
        return Plist::toXml(value).trimmed();
    }
}

} // namespace

int run(const QStringList& arguments)
{
    if (arguments.size() != 3 || arguments.at(0) != QLatin1String("read")) {
        StandInTools::writeError(u"usage: defaults read <domain|plist path> <key>"_s);
        return 1;
    }
    const QString domain = arguments.at(1);
    const QString key = arguments.at(2);
    bool ok = false;
    const QVariantMap values = Plist::readDictionary(fileOfDomain(domain), &ok);
    const auto it = values.constFind(key);
    if (!ok || it == values.cend()) {
        StandInTools::writeError(u"The domain/default pair of (%1, %2) does not exist"_s.arg(domain, key));
        return 1;
    }
    StandInTools::writeOut(describe(*it) + '\n');
    return 0;
}

} // namespace DefaultsTool
