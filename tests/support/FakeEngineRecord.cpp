#include "FakeEngineRecord.h"

#include "TestEnvironment.h"

#include <unistd.h>

using namespace Qt::StringLiterals;

std::optional<FakeEngineRecord> FakeEngineRecord::read(const QString& path)
{
    QList<QByteArray> items = TestEnvironment::readFile(path).split('\0');
    // Every item ends with a NUL, so the last piece is empty; pid and folder come first.
    if (items.size() < 4 || !items.last().isEmpty())
        return std::nullopt;
    items.removeLast();
    FakeEngineRecord record;
    record.pid = items.takeFirst().toLongLong();
    record.workingFolder = QString::fromUtf8(items.takeFirst());
    for (const QByteArray& item : std::as_const(items))
        record.arguments << QString::fromUtf8(item);
    return record;
}

QStringList FakeEngineRecord::sandboxSwitch()
{
    return ::geteuid() == 0 ? QStringList{u"--no-sandbox"_s} : QStringList();
}
