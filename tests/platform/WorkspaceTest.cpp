#include "TestEnvironment.h"

#include "platform/core/ToolRunner.h"
#include "platform/core/Workspace.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkspaceTest, OpensWebAndMailLinksThroughTheDesktopOnly)
{
    ToolRecorder recorder;
    recorder.fake(Workspace::openTool(), ToolResult{true, 0, {}, {}});

    EXPECT_TRUE(Workspace::openURL(QUrl(QStringLiteral("https://example.com/a b"))));
    EXPECT_TRUE(Workspace::openURL(QUrl(QStringLiteral("HTTP://example.com/"))));
    EXPECT_TRUE(Workspace::openURL(QUrl(QStringLiteral("mailto:someone@example.com"))));
    Error error;
    for (const char* refused :
         {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/", "-x", ""}) {
        EXPECT_FALSE(Workspace::openURL(QUrl(QString::fromUtf8(refused)), &error)) << refused;
        EXPECT_FALSE(error.localizedDescription.isEmpty());
    }

    const auto calls = recorder.calls();
    ASSERT_EQ(calls.size(), 3u);
    for (const ToolRunner::Call& call : calls) {
        EXPECT_EQ(call.program, QStringLiteral("/usr/bin/xdg-open"));
        EXPECT_TRUE(call.detached);
        ASSERT_EQ(call.arguments.size(), 1);
    }
    EXPECT_EQ(calls[0].arguments.first(), QStringLiteral("https://example.com/a%20b"));
    EXPECT_EQ(calls[1].arguments.first(), QStringLiteral("http://example.com/"));
}

} // namespace
