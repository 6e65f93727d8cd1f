/*
 * Looks up a single text value in a property-list file for callers that use standard strings.
 */
#include "BundleSettings.h"

#include "platform/core/Plist.h"

#include <QFile>

namespace BundleSettings {

std::optional<std::string> textValue(const std::string& file, const std::string& key, size_t maxBytes)
{
    const QVariant value = Plist::readDictionary(QFile::decodeName(QByteArray::fromStdString(file)), nullptr,
                                                 qint64(maxBytes))
                               .value(QString::fromStdString(key));
    // A missing key gives an invalid QVariant and ends here, as numbers and booleans do.
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return value.toString().toUtf8().toStdString();
}

} // namespace BundleSettings
