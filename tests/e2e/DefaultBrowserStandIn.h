#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

/// The user's default browser as the desktop's link opener finds it: a desktop entry named
/// as the handler of http and https links in the test home's settings (and in the BROWSER
/// variable, which the opener reads when there is no display). It records every address it
/// is given, one per line.
class DefaultBrowserStandIn final
{
public:
    DefaultBrowserStandIn();

    /// The environment for programs whose links must reach the stand-in.
    QProcessEnvironment
    environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;
    /// The addresses opened so far.
    QStringList openedLinks() const;

private:
    QString m_script;
    QString m_record;
};
