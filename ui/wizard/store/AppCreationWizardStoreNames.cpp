/*
 * Suggests a name for an app from the web address entered for it. The address becomes a URL and,
 * after a pause, appNameFromURL() picks one piece of it: a repository from the path, or a label of
 * the host. A host label goes on to appNameFromHost(), which tries tables of fixed spellings
 * before it builds a title from the label's words. A result of std::nullopt means that the address
 * offers no name. The tables are built at their first use and are constant from then on.
 */
#include "AppCreationWizardStore.h"

#include "ui/wizard/store/TextCase.h"

#include "platform/core/WebAddress.h"

#include <QHash>
#include <QHostAddress>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Pages of this code-hosting site are addressed as /owner/repository.
const QString CodeHostingDomain = u"github.com"_s;

// Compared with a whole lowercase label, not a part of one: "app.example.com" moves on to
// "example", while "webshop.example.com" stops at "webshop".
const QStringList& ignoredHostLabels()
{
    static const QStringList labels{
        u"www"_s, u"app"_s, u"m"_s, u"mobile"_s, u"web"_s, u"api"_s, u"cdn"_s, u"static"_s,
    };
    return labels;
}

// Must be lowercase, since appNameFromHost() lowers each word before it looks here.
const QStringList& minorTitleWords()
{
    static const QStringList words{
        u"and"_s, u"or"_s, u"the"_s, u"of"_s,   u"for"_s, u"in"_s,
        u"on"_s,  u"at"_s, u"to"_s,  u"with"_s, u"by"_s,
    };
    return words;
}

using NameTable = QHash<QString, QString>;

// Keys in this and the other name tables are lowercase and without "-" or "_", because the lookup
// comes after both have become blanks. A label "hugging-face" is searched as "hugging face",
// misses "huggingface" and gets its title from its words.
const NameTable& knownAcronymNames()
{
    static const NameTable names{
        {u"ai"_s, u"AI"_s},     {u"api"_s, u"API"_s},   {u"ui"_s, u"UI"_s},     {u"ux"_s, u"UX"_s},
        {u"ml"_s, u"ML"_s},     {u"nlp"_s, u"NLP"_s},   {u"crm"_s, u"CRM"_s},   {u"erp"_s, u"ERP"_s},
        {u"saas"_s, u"SaaS"_s}, {u"paas"_s, u"PaaS"_s}, {u"iaas"_s, u"IaaS"_s},
    };
    return names;
}

const NameTable& knownSiteNames()
{
    static const NameTable names = [] {
        // Names that are the key with a capital first letter.
        const QStringList plain{
            u"facebook"_s, u"instagram"_s, u"bitbucket"_s,  u"netflix"_s,    u"spotify"_s,   u"twitch"_s,
            u"reddit"_s,   u"pinterest"_s, u"discord"_s,    u"slack"_s,      u"notion"_s,    u"figma"_s,
            u"asana"_s,    u"trello"_s,    u"airtable"_s,   u"typeform"_s,   u"calendly"_s,  u"zoom"_s,
            u"webex"_s,    u"miro"_s,      u"mural"_s,      u"lucidchart"_s, u"anthropic"_s, u"claude"_s,
            u"gemini"_s,   u"copilot"_s,   u"midjourney"_s, u"replicate"_s,  u"kaggle"_s,    u"vercel"_s,
            u"netlify"_s,  u"heroku"_s,    u"railway"_s,    u"render"_s,     u"supabase"_s,  u"firebase"_s,
            u"prisma"_s,
        };
        NameTable table;
        for (const QString& key : plain)
            table.insert(key, key.left(1).toUpper() + key.mid(1));
        const NameTable special{
            {u"chatgpt"_s, u"ChatGPT"_s},
            {u"youtube"_s, u"YouTube"_s},
            {u"linkedin"_s, u"LinkedIn"_s},
            {u"github"_s, u"GitHub"_s},
            {u"gitlab"_s, u"GitLab"_s},
            {u"stackoverflow"_s, u"Stack Overflow"_s},
            {u"stackexchange"_s, u"Stack Exchange"_s},
            {u"codepen"_s, u"CodePen"_s},
            {u"jsfiddle"_s, u"JSFiddle"_s},
            {u"tiktok"_s, u"TikTok"_s},
            {u"clickup"_s, u"ClickUp"_s},
            {u"teams"_s, u"Microsoft Teams"_s},
            {u"meet"_s, u"Google Meet"_s},
            {u"stability"_s, u"Stability AI"_s},
            {u"huggingface"_s, u"Hugging Face"_s},
            {u"runpod"_s, u"RunPod"_s},
            {u"colab"_s, u"Google Colab"_s},
            {u"planetscale"_s, u"PlanetScale"_s},
            {u"mongodb"_s, u"MongoDB"_s},
            // Brands written with their domain endings.
            {u"monday"_s, u"monday.com"_s},
            {u"draw"_s, u"draw.io"_s},
            {u"fly"_s, u"Fly.io"_s},
        };
        // Runs after the plain names: insert() replaces the value of a key that is already there,
        // so a special spelling wins over a mere capital letter.
        for (auto it = special.cbegin(); it != special.cend(); ++it)
            table.insert(it.key(), it.value());
        return table;
    }();
    return names;
}

const NameTable& knownNewsSiteNames()
{
    static const NameTable names{
        {u"theverge"_s, u"The Verge"_s},
        {u"techcrunch"_s, u"TechCrunch"_s},
        {u"arstechnica"_s, u"Ars Technica"_s},
        {u"wired"_s, u"Wired"_s},
        {u"engadget"_s, u"Engadget"_s},
        {u"theguardian"_s, u"The Guardian"_s},
        {u"nytimes"_s, u"The New York Times"_s},
        {u"washingtonpost"_s, u"The Washington Post"_s},
        {u"cnn"_s, u"CNN"_s},
        {u"bbc"_s, u"BBC"_s},
        {u"reuters"_s, u"Reuters"_s},
        {u"apnews"_s, u"AP News"_s},
        {u"bloomberg"_s, u"Bloomberg"_s},
        {u"wsj"_s, u"The Wall Street Journal"_s},
        {u"forbes"_s, u"Forbes"_s},
        {u"economist"_s, u"The Economist"_s},
    };
    return names;
}

// A machine's number or the local machine's own name says nothing about the site: its first
// label would make a name of "127" or "Localhost".
bool namesNoSite(const QString& lowerHost)
{
    if (lowerHost == u"localhost"_s || lowerHost == u"localhost."_s)
        return true;
    QHostAddress address;
    return address.setAddress(lowerHost);
}

// Path components as the platform counts them: "/" first, then each non-empty segment.
QStringList pathComponents(const QString& path)
{
    QStringList components;
    if (path.startsWith(QLatin1Char('/')))
        components.append(u"/"_s);
    components.append(path.split(QLatin1Char('/'), Qt::SkipEmptyParts));
    return components;
}

} // namespace

// Does nothing once appName() holds text; that check is made before the pause, not after it. The
// outcome goes to setAutoDetectedName(), std::nullopt included, and appName() itself is left
// alone.
void AppCreationWizardStore::autoDetectAppName()
{
    if (appURL().isEmpty() || !appName().isEmpty())
        return;
    // Must come before detectAppName(): for an address without a usable host the handler runs
    // inside that call, and setting the flag afterwards would leave it on for good.
    setIsAutoDetecting(true);
    const QPointer<AppCreationWizardStore> store(this);
    detectAppName(appURL(), [store](const std::optional<QString>& name) {
        if (!store)
            return;
        store->setAutoDetectedName(name);
        store->setIsAutoDetecting(false);
    });
}

// Calls the handler at once with std::nullopt when the address has no host, otherwise after the
// pause, so callers must cope with both.
void AppCreationWizardStore::detectAppName(const QString& address, NameHandler completion)
{
    const QUrl url = WebAddress::fromTyped(address);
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
    if (namesNoSite(lowerHost))
        return std::nullopt;
    if (lowerHost.contains(CodeHostingDomain)) {
        const QStringList components = pathComponents(url.path(QUrl::FullyDecoded));
        // "/owner/repository" gives "/", "owner" and "repository", so index 2 is the repository.
        // With just an owner there are two components, and the host label "github" supplies the
        // name instead.
        if (components.size() > 2)
            return TextCase::capitalized(components.at(2));
    }
    for (const QString& label : lowerHost.split(QLatin1Char('.'))) {
        if (!ignoredHostLabels().contains(label))
            return appNameFromHost(label);
    }
    return std::nullopt;
}

// Tries three ways in turn: a leading article, the fixed spellings, then a title made word by
// word. Both separators become blanks first, as each of these steps works on blanks.
QString AppCreationWizardStore::appNameFromHost(const QString& label)
{
    QString text = label;
    text.replace(QLatin1Char('-'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));

    // Only a leading "the" that stands as a word of its own is an article: "weather",
    // "theatre" and "thesaurus" hold none, and "theverge" is found in the name tables. The
    // separators left blanks, which are folded like those of any other name.
    const QString article = u"the "_s;
    if (text.startsWith(article)) {
        // Empty for a label such as "the-", which leaves nothing to follow the article; it then
        // takes the path of an ordinary name.
        const QString rest = text.mid(article.size()).simplified();
        if (!rest.isEmpty())
            return u"The "_s + TextCase::capitalized(rest);
    }

    const QString key = text.toLower();
    // The first table that holds the key wins, so an acronym goes before a site and a site before
    // a news site.
    for (const NameTable* table : {&knownAcronymNames(), &knownSiteNames(), &knownNewsSiteNames()}) {
        const auto found = table->constFind(key);
        if (found != table->cend())
            return found.value();
    }

    // For "house-of-cards" the words are "house", "of" and "cards"; "of" is a minor word and stays
    // lowercase while the other two go through TextCase::capitalized().
    QStringList words = text.split(QLatin1Char(' '));
    for (QString& word : words) {
        const QString lower = word.toLower();
        word = minorTitleWords().contains(lower) ? lower : TextCase::capitalized(word);
    }
    static const QRegularExpression whiteSpaceRuns(u"\\s+"_s);
    // Doubled or outer separators, as in "my--site-", leave empty words behind; joining them makes
    // extra blanks, which are trimmed at the ends and folded to one inside.
    return words.join(QLatin1Char(' ')).trimmed().replace(whiteSpaceRuns, u" "_s);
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
