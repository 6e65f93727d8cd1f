#pragma once

#include "tests/ui/kit/KitTestSupport.h"
#include "tests/ui/suggestions/SuggestionsTestSupport.h"

#include "ui/suggestions/AppSuggestionsView.h"
#include "ui/suggestions/SuggestionCard.h"
#include "ui/suggestions/SuggestionGrid.h"
#include "ui/suggestions/SuggestionInstallButton.h"

#include "LoopbackHttpServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QNetworkProxy>
#include <QTest>

#include <memory>

namespace SuggestionsViewsTestSupport {

using namespace SuggestionsTestSupport;

/// A clean home without a delegate; every favicon lookup of the cards reaches only a
/// loopback server, which finds nothing unless a test says otherwise.
class SuggestionsViewsTest : public SuggestionsTest
{
protected:
    void SetUp() override
    {
        SuggestionsTest::SetUp();
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), m_server.port()));
        m_server.setDefaultResponse(LoopbackHttpServer::Response::notFound());
    }
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        SuggestionsTest::TearDown();
    }

    LoopbackHttpServer m_server;
};

/// An entry made field by field.
inline AppSuggestion suggestion(const QString& name, const QString& url, AppSuggestion::Fields more = {})
{
    more.id = more.id.isEmpty() ? name : more.id;
    more.name = name;
    more.url = url;
    return AppSuggestion(std::move(more));
}

/// The catalogue of the window tests: popular and plain entries in a few groups, a template
/// and an item without a group of its own.
inline QVariantMap fixtureCatalogue()
{
    const auto popular = [](const QString& category, const QString& description = QString()) {
        return QVariantMap{{QStringLiteral("category"), category},
                           {QStringLiteral("isPopular"), true},
                           {QStringLiteral("description"), description}};
    };
    const auto plain = [](const QString& category, const QString& description = QString()) {
        return QVariantMap{{QStringLiteral("category"), category},
                           {QStringLiteral("description"), description}};
    };
    return allSection({
        row(QStringLiteral("Popular Apps"),
            {item(QStringLiteral("Chatter"), QStringLiteral("https://chatter.example.com"),
                  popular(QStringLiteral("communication"), QStringLiteral("Team messages"))),
             item(QStringLiteral("Sketchpad"), QStringLiteral("https://sketch.example.com"),
                  popular(QStringLiteral("design"), QStringLiteral("Draw together")))}),
        row(QStringLiteral("Social Media"),
            {item(QStringLiteral("Friendly"), QStringLiteral("https://friendly.example.com"),
                  plain(QStringLiteral("social"), QStringLiteral("Keep in touch"))),
             item(QStringLiteral("Photo Wall"), QStringLiteral("https://photowall.example.com"),
                  plain(QStringLiteral("social")))}),
        row(QStringLiteral("Development"),
            {item(QStringLiteral("Code Host"), QStringLiteral("https://code.example.com"),
                  plain(QStringLiteral("development"), QStringLiteral("Repositories and reviews"))),
             item(QStringLiteral("Team Chat"), QStringLiteral("https://teamchat.example.com"),
                  plain(QStringLiteral("communication"), QStringLiteral("Chat for dev teams")))}),
    });
}

/// A window of the sheet's size, shown, in a clean home with the fixture catalogue.
inline std::unique_ptr<AppSuggestionsView> shownWindow(std::function<void()> dismiss = {})
{
    auto view = std::make_unique<AppSuggestionsView>(std::move(dismiss));
    view->resize(600, 400);
    view->show();
    QCoreApplication::processEvents();
    return view;
}

/// Saves a widget's picture for people to look at.
inline void saveScreenshot(QWidget* widget, const QString& name)
{
    const QString folder = TestEnvironment::screenshotFolder();
    QDir().mkpath(folder);
    renderedImage(widget).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace SuggestionsViewsTestSupport
