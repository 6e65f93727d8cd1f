#pragma once

#include <QString>
#include <QTemporaryDir>

/// A private home for one benchmark: HOME, XDG_DATA_HOME and XDG_CONFIG_HOME point into a
/// temporary folder, removed with this object, so that a run never reads or changes the
/// user's own apps and settings.
class BenchHome final
{
public:
    BenchHome();
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;

    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
};
