#include "BenchHome.h"

#include <QDir>
#include <QFile>

BenchHome::BenchHome()
{
    const QString data = path() + QStringLiteral("/.local/share");
    const QString config = path() + QStringLiteral("/.config");
    QDir().mkpath(data);
    QDir().mkpath(config);
    qputenv("HOME", QFile::encodeName(path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
}
