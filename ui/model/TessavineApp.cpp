/*
 * Converts the app type to and from its stored text and hashes app records for Qt's containers.
 */
#include "TessavineApp.h"

#include <QHash>

using namespace Qt::StringLiterals;

QString TessavineApp::appTypeRawValue(AppType type)
{
    return type == AppType::tabbed ? u"Tabbed app"_s : u"Standard app"_s;
}

std::optional<TessavineApp::AppType> TessavineApp::appTypeFromRawValue(const QString& rawValue)
{
    for (AppType type : allAppTypes())
        if (rawValue == appTypeRawValue(type))
            return type;
    return std::nullopt;
}

QList<TessavineApp::AppType> TessavineApp::allAppTypes()
{
    return {AppType::standard, AppType::tabbed};
}

size_t qHash(const TessavineApp& app, size_t seed) noexcept
{
    // Hashes the identifier alone because operator== compares nothing else; equal records must
    // have equal hashes.
    return qHash(app.id, seed);
}
