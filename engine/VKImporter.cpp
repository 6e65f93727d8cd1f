#include "VKImporter.h"

#include "AppAddressRules.h"
#include "AppConfigFile.h"
#include "AppNameRules.h"
#include "ApplicationManager.h"
#include "BrowserKind.h"
#include "ProfileImportRules.h"
#include "TypedValue.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Plist.h"
#include "platform/gui/Alert.h"
#include "platform/gui/ImageLoader.h"
#include "platform/gui/OpenPanel.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString ImportExtension = u"tessavine"_s;
// Longest record label quoted in the report of skipped records.
constexpr qsizetype MaxLabelLength = 60;
// Skipped records the report names; it counts the others. A window that listed every record
// of a long file ran off the screen, and laying out its text took half a minute.
constexpr qsizetype MaxListedSkipped = 10;

/// The records an import skipped, as its report shows them: the first few with their reasons,
/// and how many there were.
struct Skipped
{
    QStringList listed;
    qsizetype count = 0;
};

/// One record of an import file after the checks.
struct ImportRecord
{
    qint32 applicationType = ApplicationTypeChrome;
    QStringList tabs;
    QString profileKey;
    QStringList extensions;
    QString name;
    QString address;
    QString icon;
    bool registerAsBrowser = false;
    bool whitelisting = false;
    bool needTab = false;
};

bool isInteger(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

qint32 applicationTypeValue(const QVariantMap& config)
{
    const QVariant value = config.value(AppConfigFile::ApplicationType);
    if (!isInteger(value))
        return ApplicationTypeChrome;
    const qint64 type = value.toLongLong();
    return type >= ApplicationTypeChrome && type <= ApplicationTypeChromium ? qint32(type)
                                                                            : ApplicationTypeChrome;
}

/// Why the record cannot be created, in words fit for an alert; empty when it can.
QString problemOf(const ImportRecord& record)
{
    QString reason;
    if (!AppNameRules::isValidAppName(record.name, &reason))
        return reason;
    if (!AppAddressRules::isValidAddress(record.address))
        return QCoreApplication::translate("VKImporter", "The address is not a valid web address.");
    if (!std::all_of(record.tabs.cbegin(), record.tabs.cend(), AppAddressRules::isValidAddress))
        return QCoreApplication::translate("VKImporter", "A tab address is not a valid web address.");
    if (!record.profileKey.isEmpty() && !ProfileImportRules::isSafeProfileKey(record.profileKey))
        return QCoreApplication::translate("VKImporter", "The browser profile name cannot be used.");
    if (!std::all_of(record.extensions.cbegin(), record.extensions.cend(), ProfileImportRules::isExtensionId))
        return QCoreApplication::translate("VKImporter", "An extension identifier is not valid.");
    return {};
}

std::optional<ImportRecord> checkedRecord(const QVariantMap& config, QString* problem)
{
    ImportRecord record;
    record.name = TypedValue::string(config, AppConfigFile::AppName);
    record.address = TypedValue::string(config, AppConfigFile::AppURL);
    record.tabs = TypedValue::stringList(config, AppConfigFile::TabList);
    record.profileKey = TypedValue::string(config, AppConfigFile::CurrentProfileKey);
    record.extensions = TypedValue::stringList(config, AppConfigFile::SelectedExtensions);
    record.icon = TypedValue::string(config, AppConfigFile::AppIcon);
    record.applicationType = applicationTypeValue(config);
    record.registerAsBrowser = TypedValue::boolean(config, AppConfigFile::RegisterAsBrowser);
    record.whitelisting = TypedValue::boolean(config, AppConfigFile::IsWhitelistingEnabled);
    record.needTab = TypedValue::boolean(config, AppConfigFile::NeedTab);

    const QString reason = problemOf(record);
    if (reason.isEmpty())
        return record;
    if (problem)
        *problem = reason;
    return std::nullopt;
}

/// How the report names a record: its name when it has one, else its key in the file.
QString labelOf(const QString& key, const QVariant& value)
{
    QString label = value.metaType().id() == QMetaType::QVariantMap
                        ? TypedValue::string(value.toMap(), AppConfigFile::AppName).simplified()
                        : QString();
    if (label.isEmpty())
        label = key.simplified();
    if (label.size() > MaxLabelLength)
        label = label.left(MaxLabelLength) + u"…"_s;
    return label;
}

void showInvalidFileAlert()
{
    Alert alert;
    alert.messageText = QCoreApplication::translate("VKImporter", "Error");
    alert.informativeText = QCoreApplication::translate("VKImporter", "Invalid App Config File");
    alert.addButtonWithTitle(QCoreApplication::translate("VKImporter", "Ok"));
    alert.runModal();
}

void reportSkipped(const Skipped& skipped)
{
    Alert alert;
    alert.messageText =
        skipped.count == 1
            ? QCoreApplication::translate("VKImporter", "One app could not be imported.")
            : QCoreApplication::translate("VKImporter", "%1 apps could not be imported.").arg(skipped.count);
    QStringList lines = skipped.listed;
    if (skipped.count > lines.size())
        lines << QCoreApplication::translate("VKImporter", "…and %1 more").arg(skipped.count - lines.size());
    alert.informativeText = lines.join(QLatin1Char('\n'));
    alert.addButtonWithTitle(QCoreApplication::translate("VKImporter", "OK"));
    alert.runModal();
}

} // namespace

void VKImporter::importConfig()
{
    // Asked for from inside a running creation's alerts, the import would fill that
    // creation's inputs.
    if (ApplicationManager::sharedManager().refuseWhileCreating())
        return;
    OpenPanel panel;
    panel.allowedFileTypes = {ImportExtension};
    panel.directory = Paths::documents();
    const std::optional<QString> path = panel.runModal();
    if (!path)
        return;
    importFile(*path);
}

void VKImporter::importFile(const QString& path)
{
    if (ApplicationManager::sharedManager().refuseWhileCreating())
        return;
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        showInvalidFileAlert();
        return;
    }
    bool readable = false;
    const QVariantMap records =
        Plist::readDictionary(path, &readable, MaxImportFileBytes, PlistLimits::ImportTree);
    // Not a property list, too large, a tree beyond the property-list limits, or a list of
    // no app at all (the exporter never writes one): the user chose it, so the user hears
    // that it is no export.
    if (!readable || records.isEmpty()) {
        Log::nslog(u"Import: the file is no app configuration list, larger than %1 bytes, beyond "
                   "the property-list limits or a list of no app"_s.arg(MaxImportFileBytes));
        showInvalidFileAlert();
        return;
    }
    Skipped skipped;
    // One missing Local State is one alert, however many records read it.
    QStringList profileProblems;
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        QString problem;
        if (it.value().metaType().id() != QMetaType::QVariantMap)
            problem = QCoreApplication::translate("VKImporter", "The entry is no app configuration.");
        else if (createApp(it.value().toMap(), &problem, &profileProblems) || problem.isEmpty())
            continue;
        if (skipped.listed.size() < MaxListedSkipped)
            skipped.listed << labelOf(it.key(), it.value()) + u": "_s + problem;
        ++skipped.count;
    }
    if (skipped.count > 0)
        reportSkipped(skipped);
    for (const QString& problem : std::as_const(profileProblems))
        ApplicationManager::showProfileLoadProblem(problem);
}

bool VKImporter::createApp(const QVariantMap& config, QString* problem, QStringList* profileProblems)
{
    const std::optional<ImportRecord> record = checkedRecord(config, problem);
    if (!record)
        return false;

    ApplicationManager& manager = ApplicationManager::sharedManager();
    if (manager.refuseWhileCreating())
        return false;
    manager.setApplicationType(record->applicationType);
    VKTabListPtr tabs = makeTabList();
    for (const QString& tab : record->tabs)
        tabs->append(VKTabModel::initWithUrlString(tab));
    manager.setTabsList(tabs);
    manager.setCurrentProfileKey(record->profileKey);
    // Reading keeps a document loaded earlier when this record's profile cannot be read:
    // start from none, so only this record's profile can bring extensions.
    manager.setPreferenceJson(std::nullopt);
    // Only a record that asks for a source profile or its extensions reads a browser's
    // profiles, and then those of its own browser: the folders it names are that browser's,
    // and a home without some other browser's data is no fault of the record. A record that
    // asks and whose browser has no data hears why.
    if (!record->profileKey.isEmpty() || !record->extensions.isEmpty()) {
        QString profileProblem;
        manager.getProfilesFromPath(manager.localStatePath(), profileProblems ? &profileProblem : nullptr);
        if (profileProblems && !profileProblem.isEmpty() && !profileProblems->contains(profileProblem))
            profileProblems->append(profileProblem);
        getExtensions(record->extensions);
    }
    manager.setSelectedExtensions(record->extensions);
    // The record's own choices go with its creation; the readers' fields are left empty, so
    // neither this record nor a window before it gives a later creation anything. An import
    // copies no browser profile.
    ApplicationManager::Choices choices;
    choices.preferenceJson = manager.preferenceJson();
    choices.currentProfileKey = manager.currentProfileKey();
    choices.selectedExtensions = manager.selectedExtensions();
    manager.forgetChoices();

    auto app = std::make_shared<VKBulkApp>();
    app->setAppName(record->name);
    app->setAppURL(record->address);
    app->setAppIcon(dataImage(record->icon));
    app->setTabsList(manager.tabsList());
    app->setRegisterAsBrowser(record->registerAsBrowser);
    app->setWhitelistingEnabled(record->whitelisting);
    app->setTabbedApp(record->needTab);
    manager.setBulkApps({app});
    return manager.create(
        false, [] {}, nullptr, choices);
}

Image VKImporter::dataImage(const QString& base64)
{
    // Base64 grows data by a third: longer text cannot decode within the image limit.
    if (base64.isEmpty() || base64.size() > ImageLoader::DefaultMaxBytes / 3 * 4 + 4)
        return {};
    const QByteArray text = base64.toLatin1();
    if (QString::fromLatin1(text) != base64)
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    return ImageLoader::fromData(*decoded);
}

void VKImporter::getExtensions(const QStringList& chosen)
{
    ApplicationManager& manager = ApplicationManager::sharedManager();
    std::optional<QVariantMap> document = manager.getPreferenceJson();
    if (!document)
        return;
    const QVariant extensionsValue = document->value(u"extensions"_s);
    if (extensionsValue.metaType().id() != QMetaType::QVariantMap)
        return;
    QVariantMap extensions = extensionsValue.toMap();
    const QVariant settingsValue = extensions.value(u"settings"_s);
    if (settingsValue.metaType().id() != QMetaType::QVariantMap)
        return;
    QVariantMap settings = settingsValue.toMap();

    const QVariantMap original = settings;
    for (auto it = original.cbegin(); it != original.cend(); ++it) {
        if (it.value().metaType().id() != QMetaType::QVariantMap)
            continue;
        const QVariantMap entry = it.value().toMap();
        const bool userInstalledFromStore = entry.contains(u"manifest"_s) &&
                                            TypedValue::boolean(entry, u"from_webstore"_s) &&
                                            !TypedValue::boolean(entry, u"was_installed_by_default"_s);
        if (userInstalledFromStore && !chosen.contains(it.key()))
            settings.remove(it.key());
    }
    extensions.insert(u"settings"_s, settings);
    document->insert(u"extensions"_s, extensions);
    manager.setPreferenceJson(document);
}
