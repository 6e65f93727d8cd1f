#include "AppCreationWizardStore.h"

#include "ui/wizard/store/TextCase.h"
#include "ui/wizard/store/WizardStoreSupport.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// Pages of this code-hosting site are addressed as /owner/repository.
const QString CodeHostingDomain = QStringLiteral("github.com");

const QStringList& ignoredHostLabels()
{
    static const QStringList labels{
        QStringLiteral("www"), QStringLiteral("app"), QStringLiteral("m"),   QStringLiteral("mobile"),
        QStringLiteral("web"), QStringLiteral("api"), QStringLiteral("cdn"), QStringLiteral("static"),
    };
    return labels;
}

const QStringList& minorTitleWords()
{
    static const QStringList words{
        QStringLiteral("and"), QStringLiteral("or"),   QStringLiteral("the"), QStringLiteral("of"),
        QStringLiteral("for"), QStringLiteral("in"),   QStringLiteral("on"),  QStringLiteral("at"),
        QStringLiteral("to"),  QStringLiteral("with"), QStringLiteral("by"),
    };
    return words;
}

using NameTable = QHash<QString, QString>;

const NameTable& knownAcronymNames()
{
    static const NameTable names{
        {QStringLiteral("ai"), QStringLiteral("AI")},     {QStringLiteral("api"), QStringLiteral("API")},
        {QStringLiteral("ui"), QStringLiteral("UI")},     {QStringLiteral("ux"), QStringLiteral("UX")},
        {QStringLiteral("ml"), QStringLiteral("ML")},     {QStringLiteral("nlp"), QStringLiteral("NLP")},
        {QStringLiteral("crm"), QStringLiteral("CRM")},   {QStringLiteral("erp"), QStringLiteral("ERP")},
        {QStringLiteral("saas"), QStringLiteral("SaaS")}, {QStringLiteral("paas"), QStringLiteral("PaaS")},
        {QStringLiteral("iaas"), QStringLiteral("IaaS")},
    };
    return names;
}

const NameTable& knownSiteNames()
{
    static const NameTable names = [] {
        // Names that are the key with a capital first letter.
        const QStringList plain{
            QStringLiteral("facebook"),   QStringLiteral("instagram"), QStringLiteral("bitbucket"),
            QStringLiteral("netflix"),    QStringLiteral("spotify"),   QStringLiteral("twitch"),
            QStringLiteral("reddit"),     QStringLiteral("pinterest"), QStringLiteral("discord"),
            QStringLiteral("slack"),      QStringLiteral("notion"),    QStringLiteral("figma"),
            QStringLiteral("asana"),      QStringLiteral("trello"),    QStringLiteral("airtable"),
            QStringLiteral("typeform"),   QStringLiteral("calendly"),  QStringLiteral("zoom"),
            QStringLiteral("webex"),      QStringLiteral("miro"),      QStringLiteral("mural"),
            QStringLiteral("lucidchart"), QStringLiteral("anthropic"), QStringLiteral("claude"),
            QStringLiteral("gemini"),     QStringLiteral("copilot"),   QStringLiteral("midjourney"),
            QStringLiteral("replicate"),  QStringLiteral("kaggle"),    QStringLiteral("vercel"),
            QStringLiteral("netlify"),    QStringLiteral("heroku"),    QStringLiteral("railway"),
            QStringLiteral("render"),     QStringLiteral("supabase"),  QStringLiteral("firebase"),
            QStringLiteral("prisma"),
        };
        NameTable table;
        for (const QString& key : plain)
            table.insert(key, key.left(1).toUpper() + key.mid(1));
        const NameTable special{
            {QStringLiteral("chatgpt"), QStringLiteral("ChatGPT")},
            {QStringLiteral("youtube"), QStringLiteral("YouTube")},
            {QStringLiteral("linkedin"), QStringLiteral("LinkedIn")},
            {QStringLiteral("github"), QStringLiteral("GitHub")},
            {QStringLiteral("gitlab"), QStringLiteral("GitLab")},
            {QStringLiteral("stackoverflow"), QStringLiteral("Stack Overflow")},
            {QStringLiteral("stackexchange"), QStringLiteral("Stack Exchange")},
            {QStringLiteral("codepen"), QStringLiteral("CodePen")},
            {QStringLiteral("jsfiddle"), QStringLiteral("JSFiddle")},
            {QStringLiteral("tiktok"), QStringLiteral("TikTok")},
            {QStringLiteral("clickup"), QStringLiteral("ClickUp")},
            {QStringLiteral("teams"), QStringLiteral("Microsoft Teams")},
            {QStringLiteral("meet"), QStringLiteral("Google Meet")},
            {QStringLiteral("stability"), QStringLiteral("Stability AI")},
            {QStringLiteral("huggingface"), QStringLiteral("Hugging Face")},
            {QStringLiteral("runpod"), QStringLiteral("RunPod")},
            {QStringLiteral("colab"), QStringLiteral("Google Colab")},
            {QStringLiteral("planetscale"), QStringLiteral("PlanetScale")},
            {QStringLiteral("mongodb"), QStringLiteral("MongoDB")},
            // Brands written with their domain endings.
            {QStringLiteral("monday"), QStringLiteral("monday.com")},
            {QStringLiteral("draw"), QStringLiteral("draw.io")},
            {QStringLiteral("fly"), QStringLiteral("Fly.io")},
        };
        for (auto it = special.cbegin(); it != special.cend(); ++it)
            table.insert(it.key(), it.value());
        return table;
    }();
    return names;
}

const NameTable& knownNewsSiteNames()
{
    static const NameTable names{
        {QStringLiteral("theverge"), QStringLiteral("The Verge")},
        {QStringLiteral("techcrunch"), QStringLiteral("TechCrunch")},
        {QStringLiteral("arstechnica"), QStringLiteral("Ars Technica")},
        {QStringLiteral("wired"), QStringLiteral("Wired")},
        {QStringLiteral("engadget"), QStringLiteral("Engadget")},
        {QStringLiteral("theguardian"), QStringLiteral("The Guardian")},
        {QStringLiteral("nytimes"), QStringLiteral("The New York Times")},
        {QStringLiteral("washingtonpost"), QStringLiteral("The Washington Post")},
        {QStringLiteral("cnn"), QStringLiteral("CNN")},
        {QStringLiteral("bbc"), QStringLiteral("BBC")},
        {QStringLiteral("reuters"), QStringLiteral("Reuters")},
        {QStringLiteral("apnews"), QStringLiteral("AP News")},
        {QStringLiteral("bloomberg"), QStringLiteral("Bloomberg")},
        {QStringLiteral("wsj"), QStringLiteral("The Wall Street Journal")},
        {QStringLiteral("forbes"), QStringLiteral("Forbes")},
        {QStringLiteral("economist"), QStringLiteral("The Economist")},
    };
    return names;
}

// Path components as the platform counts them: "/" first, then each non-empty segment.
QStringList pathComponents(const QString& path)
{
    QStringList components;
    if (path.startsWith(QLatin1Char('/')))
        components.append(QStringLiteral("/"));
    components.append(path.split(QLatin1Char('/'), Qt::SkipEmptyParts));
    return components;
}

} // namespace

void AppCreationWizardStore::autoDetectAppName()
{
    if (appURL().isEmpty() || !appName().isEmpty())
        return;
    setIsAutoDetecting(true);
    const QPointer<AppCreationWizardStore> store(this);
    detectAppName(appURL(), [store](const std::optional<QString>& name) {
        if (!store)
            return;
        store->setAutoDetectedName(name);
        store->setIsAutoDetecting(false);
    });
}

void AppCreationWizardStore::detectAppName(const QString& address, NameHandler completion)
{
    const QUrl url = WizardStoreSupport::typedWebAddress(address);
    if (!url.isValid() || url.host().isEmpty()) {
        completion(std::nullopt);
        return;
    }
    // Typing goes on while the pause runs; every pause runs out and suggests its own name.
    OneShotTimer::singleShot(NameDetectionDelay, this, [url, completion = std::move(completion)] {
        completion(appNameFromURL(url, url.host()));
    });
}

std::optional<QString> AppCreationWizardStore::appNameFromURL(const QUrl& url, const QString& host)
{
    const QString lowerHost = host.toLower();
    if (lowerHost.contains(CodeHostingDomain)) {
        const QStringList components = pathComponents(url.path(QUrl::FullyDecoded));
        if (components.size() > 2)
            return TextCase::capitalized(components.at(2));
    }
    for (const QString& label : lowerHost.split(QLatin1Char('.'))) {
        if (!ignoredHostLabels().contains(label))
            return appNameFromHost(label);
    }
    return std::nullopt;
}

QString AppCreationWizardStore::appNameFromHost(const QString& label)
{
    QString text = label;
    text.replace(QLatin1Char('-'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));

    // Only a leading article is one: "weather" holds no "the" worth removing.
    const QString article = QStringLiteral("the");
    if (text.startsWith(article) && text.size() > article.size())
        return QStringLiteral("The ") + TextCase::capitalized(text.mid(article.size()));

    const QString key = text.toLower();
    for (const NameTable* table : {&knownAcronymNames(), &knownSiteNames(), &knownNewsSiteNames()}) {
        const auto found = table->constFind(key);
        if (found != table->cend())
            return found.value();
    }

    QStringList words = text.split(QLatin1Char(' '));
    for (QString& word : words) {
        const QString lower = word.toLower();
        word = minorTitleWords().contains(lower) ? lower : TextCase::capitalized(word);
    }
    static const QRegularExpression whiteSpaceRuns(QStringLiteral("\\s+"));
    return words.join(QLatin1Char(' ')).trimmed().replace(whiteSpaceRuns, QStringLiteral(" "));
}

QString AppCreationWizardStore::stripURLScheme(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1String("https://")))
        return trimmed.mid(8);
    if (trimmed.startsWith(QLatin1String("http://")))
        return trimmed.mid(7);
    return trimmed;
}
