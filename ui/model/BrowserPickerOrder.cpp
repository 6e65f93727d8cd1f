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
    order.removeAll(kind.rawValue());
    order.prepend(kind.rawValue());
    if (order.size() > BrowserSelectionMRULimit)
        order.resize(BrowserSelectionMRULimit);
    UserDefaults::standard().setObject(mruKey(), QVariant(QVariantList(order.cbegin(), order.cend())));
}

QList<BrowserType> browserDisplayOrder(const QSet<BrowserType>& installed, const QString& searchText)
{
    const QLocale locale;
    const QString needle = locale.toLower(searchText);
    const bool filtering = !searchText.isEmpty();
    auto passes = [&](BrowserType kind) {
        return !filtering || locale.toLower(kind.displayName()).contains(needle);
    };

    QList<BrowserType> result;
    QSet<BrowserType> placed;
    auto place = [&](BrowserType kind) {
        if (!passes(kind) || placed.contains(kind))
            return;
        result.append(kind);
        placed.insert(kind);
    };

    for (const QString& text : rememberedOrder())
        if (const auto kind = BrowserType::fromRawValue(text))
            place(*kind);
    for (BrowserType kind : BrowserType::allCases())
        if (installed.contains(kind))
            place(kind);
    for (BrowserType kind : BrowserType::allCases())
        place(kind);
    return result;
}

BrowserType preferredInitialBrowser(const QSet<BrowserType>& installed)
{
    for (BrowserType kind : browserDisplayOrder(installed, QString()))
        if (installed.contains(kind))
            return kind;
    return BrowserType::chrome;
}
