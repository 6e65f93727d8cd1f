// Turning a downloaded catalogue of 1,000 entries into records when every entry's app is
// installed and the registry holds 1,000 apps.

#include "BenchHome.h"

#include "shell/CatalogueDocument.h"

#include "engine/VKAppTracker.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Plist.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// The installed bundles and their registry records; returns the catalogue document.
QByteArray installCatalogueApps(const QString& applications, int count)
{
    QVariantMap tracker;
    QJsonArray document;
    for (int i = 0; i < count; ++i) {
        const QString name = u"App %1"_s.arg(i);
        const QString bundle = applications + QLatin1Char('/') + name + u".app"_s;
        // The bundle is just this folder, with no Info.plist, executable or script.
        FileUtils::ensureDirectory(bundle + u"/Contents"_s);
        const QString appID = VKAppTracker::uuid();
        // The record points at the folder made above, and the catalogue entry below carries the
        // same name, which ties the three together.
        tracker.insert(appID, QVariantMap{{u"appID"_s, appID}, {u"appPath"_s, bundle}});
        QJsonObject entry{{u"name"_s, name},
                          {u"url"_s, u"https://app%1.example.com"_s.arg(i)},
                          {u"icon_name"_s, u"app-%1"_s.arg(i)},
                          {u"icon"_s, u"https://app%1.example.com/icon.png"_s.arg(i)}};
        // Entries 0, 4, 8 and so on get two tabs, which makes 250 of 1,000.
        if (i % 4 == 0)
            entry.insert(u"tabs"_s, QJsonArray{u"https://app%1.example.com/a"_s.arg(i),
                                               u"https://app%1.example.com/b"_s.arg(i)});
        document << entry;
    }
    VKAppTracker::setupConfig();
    Plist::writeXml(VKAppTracker::trackerPath(), tracker);
    // Compact output leaves out indentation, so the parser is not timed on white space.
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

// Installs the apps once, outside the timed loop. Each round then parses the document again and
// builds all records from it, so both steps count, as does the short pass over the finished
// records.
void catalogueRecords(benchmark::State& state)
{
    // Declared first and kept until the function returns, since the bundles and the registry must
    // stay on disk through every round.
    const BenchHome home;
    const QByteArray document = installCatalogueApps(home.path() + u"/Applications"_s, int(state.range(0)));
    // Lives outside the loop so that the label can show the count of the last round.
    qsizetype installed = 0;
    for (auto _ : state) {
        const QList<VKEditorItemPtr> records =
            CatalogueDocument::records(CatalogueDocument::entries(document));
        installed = std::count_if(records.cbegin(), records.cend(),
                                  [](const auto& item) { return item->installed(); });
        benchmark::DoNotOptimize(installed);
    }
    // A count below the number of entries tells that some apps were not recognised as installed,
    // and the time is then for a different case.
    state.SetLabel(u"%1 installed records"_s.arg(installed).toStdString());
}

} // namespace

BENCHMARK(catalogueRecords)->Arg(1000)->Unit(benchmark::kMillisecond);
