#pragma once

#include <QString>

#include <gtest/gtest.h>

/// The fixture of tests that create apps with the generator: a clean home with the test
/// main bundle (TestMainBundle), every browser kind presented as installed, and the folder
/// the apps are created in.
class GeneratorFixture : public ::testing::Test
{
protected:
    void SetUp() override;

    /// <applications folder>/<name>.app
    QString bundle(const QString& name) const;

    QString m_applications;
};
