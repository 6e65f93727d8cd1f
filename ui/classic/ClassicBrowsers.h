#pragma once

#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

/// One browser as the classic windows show it: its token, the setting that holds its
/// executable's path, its menu and tile title and the name of its picture.
struct ClassicBrowser
{
    QString token;     ///< "chrome", "canary", "brave", "edge", "opera", "chromium"
    QString pathKey;   ///< "chromePath", ...
    QString title;     ///< the untranslated title: "Google Chrome", "Chrome Canary", ...
    QString imageName; ///< "Chrome" for Google Chrome and Chromium, else the token

    /// The title in the user's language.
    QString displayTitle() const;
};

/// The classic browser rows in their order: chrome, canary, brave, edge, opera, chromium.
const QList<ClassicBrowser>& classicBrowsers();
/// The row of a token; null for a token that has none.
const ClassicBrowser* classicBrowser(const QString& token);
/// A browser is installed when a file is at the executable its path setting names, or,
/// without a usable setting, at its bundle-shaped folder's executable. False for a token
/// without a row.
bool isClassicBrowserInstalled(const QString& token);
/// The browser's picture, fitted into the size (in points) at the screen's pixel density;
/// a null pixmap for a token without a row.
QPixmap classicBrowserImage(const QString& token, QSize size);
/// The picture drawn in one colour: the pictures are shapes, so on a dark ground they take a
/// light colour. An invalid colour keeps the picture as it is.
QPixmap classicBrowserImage(const QString& token, QSize size, const QColor& tint);
/// The browser remembered for new apps ("SELECTED_BROWSER") when it names a row, else
/// "chrome".
QString classicSelectedBrowserToken();
/// The browser a new set of apps starts on: the remembered one when it is installed, else the
/// first installed browser in the order the pickers list them (the wizard's); the remembered
/// one when none is installed.
QString classicPreferredBrowserToken();
