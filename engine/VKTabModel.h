#pragma once

#include <QList>
#include <QMutex>
#include <QString>

#include <memory>

/// One start page of a tabbed app: the address as the user entered it.
class VKTabModel final
{
public:
    VKTabModel() = default;
    explicit VKTabModel(QString urlString);
    /// Same as the constructor; kept for the callers that name the initialiser.
    static std::shared_ptr<VKTabModel> initWithUrlString(const QString& urlString);

    QString tabUrlString() const;
    void setTabUrlString(const QString& urlString);

private:
    mutable QMutex m_mutex;
    QString m_tabUrlString;
};

using VKTabModelPtr = std::shared_ptr<VKTabModel>;
using VKTabList = QList<VKTabModelPtr>;
/// Records share their tab list: whoever holds the pointer sees later changes.
using VKTabListPtr = std::shared_ptr<VKTabList>;

/// A new empty shared tab list.
inline VKTabListPtr makeTabList(VKTabList tabs = {})
{
    return std::make_shared<VKTabList>(std::move(tabs));
}
