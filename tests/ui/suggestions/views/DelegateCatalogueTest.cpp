// The catalogue downloaded by the application delegate from a loopback server reaches the
// suggestions window on its "AppItemsDidLoad", through the link the executable installs.
#include "SuggestionsViewsTestSupport.h"

#include "ui/suggestions/SuggestionsShellLink.h"

#include "shell/CatalogueDownload.h"
#include "shell/VKAppDelegate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using namespace SuggestionsViewsTestSupport;

namespace {

using DelegateCatalogueTest = SuggestionsViewsTest;

// Follows a catalogue from a loopback server through the application delegate into an open
// suggestions window. The window first shows the bundled resource alone; the delegate then
// downloads the document, and the installed link passes the result on to be merged with what is
// shown. The host address and the link have to be set before the download starts.
TEST_F(DelegateCatalogueTest, DownloadIsMergedIntoTheShownWindow)
{
    installResource(allSection({row(u"Design"_s, {item(u"Board"_s, u"https://board.example.com"_s)})}));
    // One entry repeats the bundled address under another name, one has no category, and one has
    // tabs but no template flag.
    const QJsonArray document{
        QJsonObject{{u"name"_s, u"Board again"_s}, {u"url"_s, u"https://board.example.com"_s}},
        QJsonObject{{u"name"_s, u"Tube"_s}, {u"url"_s, u"https://youtube.example.com"_s}},
        QJsonObject{{u"name"_s, u"Suite"_s},
                    {u"url"_s, u"https://suite.example.com"_s},
                    {u"tabs"_s, QJsonArray{u"https://suite.example.com/a"_s}}},
    };
    // Declared before the delegate, so the server outlives it when the locals are destroyed in
    // reverse order.
    LoopbackHttpServer catalogueHost;
    catalogueHost.setResponse(
        CatalogueDownload::DocumentPath.toUtf8(),
        LoopbackHttpServer::Response::ok(QJsonDocument(document).toJson(), "application/json"));
    VKAppDelegate delegate;
    delegate.catalogueDownload().setHostAddress(catalogueHost.url(QString()));
    SuggestionsShellLink::install();

    // Before the first download the delegate has no list: the resource alone.
    const auto view = shownWindow();
    view->selectCategory(AppCategory::all);
    EXPECT_EQ(names(view->visibleSuggestions()), QStringList{u"Board"_s});

    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); // the catalogue host is local
    delegate.configureCatalogueApps();
    // One bundled entry plus three downloaded ones, less the repeated address, makes 3. The
    // bundled name wins: "Board" stays and "Board again" does not appear.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return view->grid()->suggestions().size() == 3; }));
    EXPECT_EQ(names(view->visibleSuggestions()), (QStringList{u"Board"_s, u"Suite"_s, u"Tube"_s}));
    // The document names no category for Tube, so its place under entertainment has to be derived
    // while merging.
    EXPECT_EQ(view->store().categorizedSuggestions().value(AppCategory::entertainment).size(), 1);
    // Suite must come out as a template although the document gives it nothing but a list of tabs.
    bool suiteIsTemplate = false;
    for (const AppSuggestion& entry : view->store().allSuggestions())
        suiteIsTemplate |= entry.name() == u"Suite"_s && entry.isTemplate();
    EXPECT_TRUE(suiteIsTemplate);
}

} // namespace
