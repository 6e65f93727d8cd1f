#include "AppNameRules.h"

using namespace Qt::StringLiterals;

namespace {

bool fail(QString* message, const QString& text)
{
    if (message)
        *message = text;
    return false;
}

} // namespace

bool AppNameRules::isValidAppName(const QString& name, QString* message)
{
    if (name.isEmpty())
        return fail(message, u"The app name cannot be empty."_s);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return fail(message, u"The app name cannot be \"%1\"."_s.arg(name));
    if (name.contains(QLatin1Char('/')))
        return fail(message, u"The app name cannot contain \"/\"."_s);
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return fail(message, u"The app name cannot contain control characters."_s);
    // The bundle folder adds ".app"; the whole file name must fit the file system's 255 bytes.
    if (name.toUtf8().size() > 255 - 4)
        return fail(message, u"The app name is too long."_s);
    return true;
}
