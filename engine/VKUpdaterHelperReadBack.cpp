// Reading a generated app's options back from its launcher text.

#include "VKUpdaterHelper.h"

#include "LauncherReader.h"

using namespace Qt::StringLiterals;

namespace {

const QString NeedTabMarker = u"NEEDTAB="_s;
const QString HomepageMarker = u"HOMEPAGE="_s;
const QString AppSwitch = u"--app="_s;
const QString OldTabAppSwitch = u"NEWLAUNCHSTR+=\" --app="_s;
const QString TabsMarker = u"TABS="_s;
const QString OldTabsMarker = u"Tabs="_s;

bool isBlankOrLineBreak(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\t');
}

QString trimmed(const QString& value)
{
    qsizetype start = 0;
    qsizetype end = value.size();
    while (start < end && isBlankOrLineBreak(value.at(start)))
        ++start;
    while (end > start && isBlankOrLineBreak(value.at(end - 1)))
        --end;
    return value.mid(start, end - start);
}

/// The value after the first marker up to the first of the terminators after it: trimmed,
/// without double quotes. Null when the marker is missing or nothing ends the value.
QString valueAfter(const QString& text, const QString& marker, const QString& terminators)
{
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        return {};
    const qsizetype start = at + marker.size();
    qsizetype end = -1;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (terminators.contains(text.at(i))) {
            end = i;
            break;
        }
    }
    if (end < 0)
        return {};
    QString value = trimmed(text.mid(start, end - start));
    value.remove(QLatin1Char('"'));
    return value;
}

QString lineValue(const QString& text, const QString& marker)
{
    return valueAfter(text, marker, u"\n"_s);
}

/// The value of one of the builder's mode lines: trimmed, without double quotes; null when
/// no line begins with the marker.
QString modeLineValue(const QString& text, const QString& marker)
{
    QString value = LauncherReader::markerLineValue(text, marker);
    if (value.isNull())
        return {};
    value = trimmed(value);
    value.remove(QLatin1Char('"'));
    if (value.isNull())
        value = u""_s;
    return value;
}

/// The app switch's address. Launchers quote the switch ("--app=<address>" inside double
/// quotes, and earlier "--app=" followed by the quoted address), so the value also ends at
/// the end of its line: a blank alone would run on into the next entries.
QString appSwitchValue(const QString& text)
{
    return valueAfter(text, AppSwitch, u" \n"_s);
}

bool looksTabbedByOldRules(const QString& text)
{
    return !text.contains(AppSwitch) || text.contains(OldTabAppSwitch);
}

QString appNameOfBundle(QString bundlePath)
{
    while (bundlePath.size() > 1 && bundlePath.endsWith(QLatin1Char('/')))
        bundlePath.chop(1);
    QString name = bundlePath.section(QLatin1Char('/'), -1);
    if (name.endsWith(QLatin1String(".app")))
        name.chop(4);
    return name;
}

} // namespace

std::optional<QVariantMap> VKUpdaterHelper::appInfo(const QString& bundlePath)
{
    const QString appName = appNameOfBundle(bundlePath);
    const QString text = LauncherReader::launcherText(bundlePath, appName);
    if (text.isNull())
        return std::nullopt;

    QVariantMap record;
    record.insert(u"appName"_s, appName);

    std::optional<bool> isTabs;
    std::optional<QString> appURL;
    std::optional<QStringList> tabs;

    // The builder's mode lines decide; the same letters inside an address or a name do not.
    const QString needTab = modeLineValue(text, NeedTabMarker);
    if (!needTab.isNull()) {
        const QString& value = needTab;
        if (value.startsWith(QLatin1Char('0')))
            isTabs = false;
        else if (value.startsWith(QLatin1Char('1')))
            isTabs = true;
    } else {
        isTabs = looksTabbedByOldRules(text);
    }

    const QString homepage = modeLineValue(text, HomepageMarker);
    if (!homepage.isNull()) {
        appURL = homepage;
    } else if (text.contains(AppSwitch) && !text.contains(OldTabAppSwitch)) {
        const QString value = appSwitchValue(text);
        if (!value.isNull())
            appURL = value;
    }

    const QString tabsLine = modeLineValue(text, TabsMarker);
    if (!tabsLine.isNull()) {
        tabs = tabsLine.split(QLatin1Char(' '));
    } else if (text.contains(OldTabsMarker)) {
        const QString value = lineValue(text, OldTabsMarker);
        if (!value.isNull()) {
            tabs = value.split(QLatin1Char(' '));
            appURL = tabs->constFirst();
        }
    }

    if (!isTabs || !appURL || !tabs) {
        if (looksTabbedByOldRules(text)) {
            isTabs = true;
            appURL = QString();
            const QString value = lineValue(text, OldTabsMarker);
            if (!value.isNull()) {
                tabs = value.split(QLatin1Char(' '));
                appURL = tabs->constFirst();
            }
        } else {
            isTabs = false;
            const QString value = appSwitchValue(text);
            if (!value.isNull())
                appURL = value;
        }
    }

    if (isTabs)
        record.insert(u"isTabs"_s, *isTabs);
    if (appURL)
        record.insert(u"appURL"_s, *appURL);
    if (tabs)
        record.insert(u"tabs"_s, *tabs);
    record.insert(u"incognito"_s, LauncherReader::hasIncognitoSwitch(text));
    record.insert(u"shouldIncludeWLExt"_s, text.contains(QLatin1String("--load-extension=")));
    const QString browser = LauncherReader::browserToken(text);
    record.insert(u"browserType"_s, browser.isNull() ? u"chrome"_s : browser);

    // Only identifiers this system makes become file names or launcher text again; anything
    // else is registered anew by the rebuild.
    if (const QString appID = LauncherReader::appIDInText(text); !appID.isEmpty())
        record.insert(u"appID"_s, appID);
    return record;
}
