#pragma once

#include "ClassicTestSupport.h"

#include "platform/gui/Appearance.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

inline QString schemeName(Appearance::Scheme scheme)
{
    return scheme == Appearance::Scheme::Dark ? QStringLiteral("dark") : QStringLiteral("light");
}

/// Runs `shoot` once in each appearance with the application's palette set, then goes back to
/// the light one.
template <typename Shoot> void inBothAppearances(Shoot shoot)
{
    for (Appearance::Scheme scheme : {Appearance::Scheme::Light, Appearance::Scheme::Dark}) {
        QApplication::setPalette(Appearance::standardPalette(scheme));
        shoot(schemeName(scheme));
    }
    QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
}
