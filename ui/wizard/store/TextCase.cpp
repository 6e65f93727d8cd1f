/*
 * Rebuilds a text in one pass, with a flag marking word starts: "my WEB app" becomes "My Web App",
 * but "e-mail" becomes "E-mail".
 */
#include "TextCase.h"

namespace TextCase {

QString capitalized(const QString& text)
{
    QString result;
    result.reserve(text.size());
    bool atWordStart = true;
    for (const QChar character : text) {
        if (character.isSpace()) {
            result.append(character);
            atWordStart = true;
        } else {
            result.append(atWordStart ? character.toUpper() : character.toLower());
            atWordStart = false;
        }
    }
    return result;
}

} // namespace TextCase
