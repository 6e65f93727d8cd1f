/*
 * Deletes leftover extension folders from an app's Resources by matching a configured identifier
 * against their names. The identifier comes from the override if one is set, else from the build
 * setting, and its form is checked on each call, so matching and removal see a usable one or an
 * empty text.
 */
#include "RetiredExtension.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Guarded.h"
#include "platform/core/Log.h"

#include <QDir>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

Guarded<std::optional<QString>>& identifierOverride()
{
    static Guarded<std::optional<QString>> identifier;
    return identifier;
}

QString configuredIdentifier()
{
    // An override holding an empty text still wins, which turns matching off; only nullopt falls
    // back to the build setting.
    if (std::optional<QString> replaced = identifierOverride().read())
        return *replaced;
    return QStringLiteral(TESSAVINE_RETIRED_EXTENSION_ID);
}

} // namespace

QString RetiredExtension::identifier()
{
    const QString configured = configuredIdentifier();
    return isUsableIdentifier(configured) ? configured : QString();
}

bool RetiredExtension::isUsableIdentifier(const QString& text)
{
    static const QRegularExpression form(u"^[a-p]{32}$"_s);
    return form.match(text).hasMatch();
}

bool RetiredExtension::isRetiredFolderName(const QString& name)
{
    const QString id = identifier();
    return !id.isEmpty() && name.contains(id);
}

void RetiredExtension::removeFolders(const QString& resourceDirectory)
{
    if (identifier().isEmpty())
        return;
    const QDir resources(resourceDirectory);
    // The names are listed in full before the first removal, so deleting does not disturb the
    // loop.
    for (const QString& name : resources.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (isRetiredFolderName(name))
            FileUtils::removeItem(resources.filePath(name));
    }
}

void RetiredExtension::setIdentifierForTesting(std::optional<QString> identifier)
{
    identifierOverride().write(std::move(identifier));
}
