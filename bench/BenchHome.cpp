/*
 * Redirects the environment of the whole process, so a BenchHome must exist before any code looks
 * up the home's paths.
 */
#include "BenchHome.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

BenchHome::BenchHome()
{
    const QString data = path() + u"/.local/share"_s;
    const QString config = path() + u"/.config"_s;
    QDir().mkpath(data);
    QDir().mkpath(config);
    qputenv("HOME", QFile::encodeName(path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
}
