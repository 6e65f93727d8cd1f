/*
 * Resets the home, installs the main bundle and browsers, then sets the folder from which bundle()
 * builds its paths.
 */
#include "GeneratorFixture.h"

#include "TestEnvironment.h"
#include "TestMainBundle.h"

using namespace Qt::StringLiterals;

void GeneratorFixture::SetUp()
{
    TestEnvironment::resetHome();
    TestMainBundle::install();
    TestMainBundle::installBrowsers();
    m_applications = TestEnvironment::home() + u"/Apps"_s;
}

QString GeneratorFixture::bundle(const QString& name) const
{
    return m_applications + QLatin1Char('/') + name + u".app"_s;
}
