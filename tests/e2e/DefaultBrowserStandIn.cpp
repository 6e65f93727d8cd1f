/*
 * Sets up a shell script that writes down each link it is given, and makes it the handler of http
 * and https in the test home. The constructor writes the script, its desktop entry and the default
 * list; openedLinks() later reads the file the script appends to. XDG_DATA_HOME and
 * XDG_CONFIG_HOME must be set before an object is made, since an unset one would put its file
 * under the root folder.
 */
#include "DefaultBrowserStandIn.h"

#include "TestEnvironment.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

const QByteArray EntryName = "tessavine-test-browser.desktop";

} // namespace

DefaultBrowserStandIn::DefaultBrowserStandIn()
    : m_script(TestEnvironment::home() + u"/default-browser/record-link"_s),
      m_record(TestEnvironment::home() + u"/default-browser/opened-links.txt"_s)
{
    TestEnvironment::writeExecutable(m_script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" +
                                                   QFile::encodeName(m_record) + "'\n");
    TestEnvironment::writeFile(
        qEnvironmentVariable("XDG_DATA_HOME") + u"/applications/"_s + QString::fromLatin1(EntryName),
        "[Desktop Entry]\nType=Application\nName=Link recorder\nExec=" + QFile::encodeName(m_script) +
            " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
    TestEnvironment::writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + u"/mimeapps.list"_s,
                               "[Default Applications]\nx-scheme-handler/http=" + EntryName +
                                   "\nx-scheme-handler/https=" + EntryName + "\n");
}

QProcessEnvironment DefaultBrowserStandIn::environment(QProcessEnvironment base) const
{
    base.insert(u"BROWSER"_s, m_script);
    // A plain desktop: the opener asks no desktop session for a handler.
    base.insert(u"XDG_CURRENT_DESKTOP"_s, u"X-Generic"_s);
    return base;
}

QStringList DefaultBrowserStandIn::openedLinks() const
{
    // The last newline leaves an empty piece, which is dropped: "a\nb\n" gives two links.
    return QString::fromUtf8(TestEnvironment::readFile(m_record))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
