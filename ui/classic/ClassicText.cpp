/*
 * Doubles every ampersand, so "A&B" becomes "A&&B".
 */
#include "ClassicText.h"

using namespace Qt::StringLiterals;

QString ClassicText::buttonTitle(const QString& text)
{
    QString title = text;
    return title.replace(u'&', u"&&"_s);
}
