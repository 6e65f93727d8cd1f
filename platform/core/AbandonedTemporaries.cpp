/*
 * Reduces a folder's hidden temporaries to the set of files they belong to, so that SharedFile is
 * asked once per file however many temporaries it has.
 */
#include "platform/core/AbandonedTemporaries.h"

#include "platform/base/SharedFile.h"

#include <QDir>
#include <QFile>
#include <QSet>

using namespace Qt::StringLiterals;

namespace AbandonedTemporaries {

void removeIn(const QString& folder, const QRegularExpression& fileName)
{
    static const QRegularExpression temporary(u"^\\.(.+)\\.[0-9a-z]{1,13}$"_s);
    QSet<QString> files;
    for (const QString& entry : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = temporary.match(entry);
        // The greedy first group leaves only the last dotted part as random text: ".a.conf.x1"
        // gives "a.conf".
        if (match.hasMatch() && fileName.match(match.captured(1)).hasMatch())
            files.insert(match.captured(1));
    }
    for (const QString& file : std::as_const(files))
        SharedFile::removeAbandonedTemporaries(QFile::encodeName(folder + u'/' + file).toStdString());
}

} // namespace AbandonedTemporaries
