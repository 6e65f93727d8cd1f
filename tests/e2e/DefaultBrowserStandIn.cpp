#include "DefaultBrowserStandIn.h"

#include "TestEnvironment.h"

#include <QFile>

namespace {

const QByteArray EntryName = "tessavine-test-browser.desktop";

} // namespace

DefaultBrowserStandIn::DefaultBrowserStandIn()
    : m_script(TestEnvironment::home() + QStringLiteral("/default-browser/record-link")),
      m_record(TestEnvironment::home() + QStringLiteral("/default-browser/opened-links.txt"))
{
    TestEnvironment::writeExecutable(m_script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" +
                                                   QFile::encodeName(m_record) + "'\n");
    TestEnvironment::writeFile(
        qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/") +
            QString::fromLatin1(EntryName),
        "[Desktop Entry]\nType=Application\nName=Link recorder\nExec=" + QFile::encodeName(m_script) +
            " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
    TestEnvironment::writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"),
                               "[Default Applications]\nx-scheme-handler/http=" + EntryName +
                                   "\nx-scheme-handler/https=" + EntryName + "\n");
}

QProcessEnvironment DefaultBrowserStandIn::environment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("BROWSER"), m_script);
    // A plain desktop: the opener asks no desktop session for a handler.
    base.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("X-Generic"));
    return base;
}

QStringList DefaultBrowserStandIn::openedLinks() const
{
    return QString::fromUtf8(TestEnvironment::readFile(m_record))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
