/*
 * Turns lists of quick setups into JSON and back. encodeList and decodeList are counterparts: the
 * keys and the date unit must stay the same on both sides, and the two date helpers do the
 * conversion for each direction. Reading is all or nothing, since decodeSetup refuses an entry at
 * its first unfit value and decodeList then gives up the whole list.
 */
#include "CustomQuickSetup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace {

// Stored dates count seconds from the first instant of 2001 (UTC), as the format always has.
constexpr qint64 ReferenceDateMSecsSinceEpoch = 978307200000;

double secondsSinceReferenceDate(const QDateTime& date)
{
    // Dividing by 1000.0 keeps the milliseconds as a fraction: one and a half seconds after the
    // reference instant gives 1.5.
    return double(date.toMSecsSinceEpoch() - ReferenceDateMSecsSinceEpoch) / 1000.0;
}

std::optional<QDateTime> dateFromSeconds(const QJsonValue& value)
{
    // A missing key yields an undefined value, which is no double, so an absent date is refused
    // here too.
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    // The limit checked next also lies below the largest qint64, about 9.22e18, so the rounding
    // cannot overflow.
    const double msecs = value.toDouble() * 1000.0 + double(ReferenceDateMSecsSinceEpoch);
    // Far outside what a calendar date can be: not a date.
    if (std::fabs(msecs) > 8.64e18)
        return std::nullopt;
    // Rounded, because the floating-point sum can land just below a whole millisecond, and cutting
    // it off would lose one.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(msecs)), Qt::UTC);
}

std::optional<CustomQuickSetup> decodeSetup(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue name = object.value(QLatin1String("name"));
    const QJsonValue description = object.value(QLatin1String("description"));
    const QJsonValue urls = object.value(QLatin1String("urls"));
    if (!id.isString() || !name.isString() || !description.isString() || !urls.isArray())
        return std::nullopt;

    CustomQuickSetup setup;
    // Text that cannot be parsed gives a null id, so the null UUID's own text is refused along
    // with it.
    setup.id = QUuid::fromString(id.toString());
    // A UUID's text is exactly 36 characters, without braces.
    if (setup.id.isNull() || id.toString().size() != 36)
        return std::nullopt;
    setup.name = name.toString();
    setup.description = description.toString();
    for (const QJsonValue& url : urls.toArray()) {
        if (!url.isString())
            return std::nullopt;
        setup.urls.append(url.toString());
    }
    const std::optional<QDateTime> createdAt = dateFromSeconds(object.value(QLatin1String("createdAt")));
    if (!createdAt)
        return std::nullopt;
    setup.createdAt = *createdAt;
    const QJsonValue lastUsed = object.value(QLatin1String("lastUsed"));
    if (!lastUsed.isUndefined() && !lastUsed.isNull()) {
        // A value that is present but no date fails the entry instead of passing as never used.
        setup.lastUsed = dateFromSeconds(lastUsed);
        if (!setup.lastUsed)
            return std::nullopt;
    }
    return setup;
}

} // namespace

QByteArray CustomQuickSetup::encodeList(const QList<CustomQuickSetup>& setups)
{
    QJsonArray array;
    for (const CustomQuickSetup& setup : setups) {
        QJsonObject object;
        // WithoutBraces gives the 36 characters that decodeSetup insists on; with braces there
        // would be 38.
        object.insert(QLatin1String("id"), setup.id.toString(QUuid::WithoutBraces).toUpper());
        object.insert(QLatin1String("name"), setup.name);
        object.insert(QLatin1String("description"), setup.description);
        object.insert(QLatin1String("urls"), QJsonArray::fromStringList(setup.urls));
        object.insert(QLatin1String("createdAt"), secondsSinceReferenceDate(setup.createdAt));
        if (setup.lastUsed)
            object.insert(QLatin1String("lastUsed"), secondsSinceReferenceDate(*setup.lastUsed));
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<CustomQuickSetup>> CustomQuickSetup::decodeList(const QByteArray& data)
{
    // Checked before parsing, so that oversized data costs no parse.
    if (data.size() > MaxStoredBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<CustomQuickSetup> setups;
    for (const QJsonValue& entry : document.array()) {
        std::optional<CustomQuickSetup> setup = decodeSetup(entry);
        if (!setup)
            return std::nullopt;
        setups.append(std::move(*setup));
    }
    return setups;
}
