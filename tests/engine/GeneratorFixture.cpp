/*
 * Resets the home before a test, installs the main bundle and the browsers, and names bundles
 * under its Apps folder.
 */
#include "GeneratorFixture.h"

#include "TestEnvironment.h"
#include "TestMainBundle.h"

void GeneratorFixture::SetUp()
{
    TestEnvironment::resetHome();
    TestMainBundle::install();
    TestMainBundle::installBrowsers();
    m_applications = TestEnvironment::home() + QStringLiteral("/Apps");
}

QString GeneratorFixture::bundle(const QString& name) const
{
    return m_applications + QLatin1Char('/') + name + QStringLiteral(".app");
}
