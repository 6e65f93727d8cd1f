#pragma once

#include <QProcess>
#include <QString>

/// A private virtual X display for one test. The browser runs with windows on it rather than
/// headless, because headless mode opens one page only, and generated apps start with
/// several tabs.
class XvfbDisplay final
{
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    /// The X server program.
    static QString program();
    /// ":<n>" once the server is up, else empty.
    QString name() const { return m_name; }

private:
    QProcess m_server;
    QString m_name;
};
