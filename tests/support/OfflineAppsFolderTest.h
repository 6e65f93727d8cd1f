#pragma once

#include "AppsFolderTest.h"
#include "LoopbackHttpServer.h"

/// An apps-folder test whose icon searches reach only a loopback server the test scripts, as
/// the road tests of the windows that make and edit apps need.
class OfflineAppsFolderTest : public AppsFolderTest
{
protected:
    void SetUp() override
    {
        AppsFolderTest::SetUp();
        m_server.standInForNetwork();
    }

    LoopbackHttpServer m_server;
};
