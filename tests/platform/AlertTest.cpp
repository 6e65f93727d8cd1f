#include "platform/gui/Alert.h"

#include <gtest/gtest.h>

namespace {

TEST(AlertTest, RecorderAnswersWithScriptedButtons)
{
    AlertRecorder recorder({QStringLiteral("Cancel")});
    Alert alert;
    alert.messageText = QStringLiteral("Replace?");
    alert.addButtonWithTitle(QStringLiteral("Replace App"));
    alert.addButtonWithTitle(QStringLiteral("Cancel"));
    EXPECT_EQ(alert.runModal(), Alert::SecondButtonReturn);
    EXPECT_EQ(alert.runModal(), Alert::FirstButtonReturn) << "an exhausted script answers with the first button";

    int sheetAnswer = 0;
    recorder.answerWith({QStringLiteral("Cancel")});
    alert.beginSheetModalForWindow(nullptr, [&](int answer) { sheetAnswer = answer; });
    EXPECT_EQ(sheetAnswer, Alert::SecondButtonReturn);
    ASSERT_EQ(recorder.alerts().size(), 3);
    EXPECT_EQ(recorder.alerts().first().messageText, QStringLiteral("Replace?"));
}

} // namespace
