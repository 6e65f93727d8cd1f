#pragma once

#include "GeneratorFixture.h"

#include "platform/core/UserDefaults.h"

#include <QString>

/// A test that makes apps as the user does: the generator fixture, with its applications
/// folder also the one the settings name, where apps made through the windows go.
class AppsFolderTest : public GeneratorFixture
{
protected:
    void SetUp() override
    {
        GeneratorFixture::SetUp();
        UserDefaults::standard().setString(QStringLiteral("applicationsPath"), m_applications);
    }
};
