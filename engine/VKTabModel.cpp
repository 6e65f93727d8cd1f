/*
 * Holds one address behind a mutex, so that threads sharing a model can read and replace it.
 */
#include "VKTabModel.h"

VKTabModel::VKTabModel(QString urlString) : m_tabUrlString(std::move(urlString)) {}

std::shared_ptr<VKTabModel> VKTabModel::initWithUrlString(const QString& urlString)
{
    return std::make_shared<VKTabModel>(urlString);
}

QString VKTabModel::tabUrlString() const
{
    // The copy is made before the lock is released.
    QMutexLocker lock(&m_mutex);
    return m_tabUrlString;
}

void VKTabModel::setTabUrlString(const QString& urlString)
{
    QMutexLocker lock(&m_mutex);
    m_tabUrlString = urlString;
}
