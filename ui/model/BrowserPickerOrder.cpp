/*
 * Keeps the user's past browser choices as a list of texts in the user defaults and builds the
 * pickers' lists from it. recordBrowserSelection() rewrites that list, and browserDisplayOrder()
 * reads it again on each call, so a new choice shows in the next order built.
 * preferredInitialBrowser() walks the same order, so the preselected kind agrees with what the
 * picker lists.
 */
#include "BrowserPickerOrder.h"

#include "engine/TypedValue.h"

#include "platform/core/UserDefaults.h"

#include <QLocale>
#include <QStringList>

namespace {

QString mruKey()
{
    return QString::fromLatin1(BrowserSelectionMRUKey);
}

// Anything but an array made only of texts reads as nothing remembered.
QStringList rememberedOrder()
{
    return TypedValue::stringList(UserDefaults::standard().object(mruKey())).value_or(QStringList());
}

} // namespace

void recordBrowserSelection(BrowserType kind)
{
    QStringList order = rememberedOrder();
    // Removing the kind before putting it in front keeps it from being listed twice: "edge, brave"
    // becomes "brave, edge" when brave is chosen.
    order.removeAll(kind.rawValue());
    order.prepend(kind.rawValue());
    if (order.size() > BrowserSelectionMRULimit)
        order.resize(BrowserSelectionMRULimit);
    UserDefaults::standard().setObject(mruKey(), QVariant(QVariantList(order.cbegin(), order.cend())));
}

bool browserMatchesSearch(BrowserType kind, const QString& searchText)
{
    if (searchText.isEmpty())
        return true;
    const QLocale locale;
    return locale.toLower(kind.displayName()).contains(locale.toLower(searchText));
}

QList<BrowserType> filterBrowsers(const QList<BrowserType>& order, const QString& searchText)
{
    QList<BrowserType> kept;
    for (BrowserType kind : order)
        if (browserMatchesSearch(kind, searchText))
            kept.append(kind);
    return kept;
}

QList<BrowserType> browserDisplayOrder(const QSet<BrowserType>& installed, const QString& searchText)
{
    auto passes = [&](BrowserType kind) {
        return browserMatchesSearch(kind, searchText);
    };

    QList<BrowserType> result;
    QSet<BrowserType> placed;
    auto place = [&](BrowserType kind) {
        if (!passes(kind) || placed.contains(kind))
            return;
        result.append(kind);
        placed.insert(kind);
    };

    // A remembered kind is placed even when it is not installed; texts that name no kind are
    // skipped.
    for (const QString& text : rememberedOrder())
        if (const auto kind = BrowserType::fromRawValue(text))
            place(*kind);
    for (BrowserType kind : BrowserType::allCases())
        if (installed.contains(kind))
            place(kind);
    // place() passes over kinds already listed, so this adds just the ones neither remembered nor
    // installed.
    for (BrowserType kind : BrowserType::allCases())
        place(kind);
    return result;
}

BrowserType preferredInitialBrowser(const QSet<BrowserType>& installed)
{
    // The order can begin with a remembered kind that is not installed, so its first entry can't
    // be taken unchecked.
    for (BrowserType kind : browserDisplayOrder(installed, QString()))
        if (installed.contains(kind))
            return kind;
    return BrowserType::chrome;
}
