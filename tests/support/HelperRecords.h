#pragma once

#include "TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QStringList>

/// What the stub helper of test apps records: each start writes its arguments, each ended by
/// a NUL byte, to "$HELPER_LOG.<pid>"; it writes aside first and renames, so a record that
/// shows is whole.
namespace HelperRecords {

/// The stub helper program.
inline constexpr const char* StubProgram = "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$HELPER_LOG.$$.tmp\" && mv "
                                           "\"$HELPER_LOG.$$.tmp\" \"$HELPER_LOG.$$\"\n";

/// The arguments of one record.
inline QStringList arguments(const QByteArray& record)
{
    QStringList items;
    for (const QByteArray& item : record.split('\0'))
        items << QString::fromUtf8(item);
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();
    return items;
}

/// The arguments of every start recorded under that log path.
inline QList<QStringList> runs(const QString& log)
{
    QList<QStringList> runs;
    const QFileInfo logInfo(log);
    for (const QFileInfo& record :
         QDir(logInfo.absolutePath()).entryInfoList({logInfo.fileName() + QStringLiteral(".*")}, QDir::Files))
        if (record.suffix() != QLatin1String("tmp"))
            runs << arguments(TestEnvironment::readFile(record.absoluteFilePath()));
    return runs;
}

} // namespace HelperRecords
