#include "platform/gui/Alert.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(AlertTest, RecorderAnswersWithScriptedButtons)
{
    AlertRecorder recorder({u"Cancel"_s});
    Alert alert;
    alert.messageText = u"Replace?"_s;
    alert.addButtonWithTitle(u"Replace App"_s);
    alert.addButtonWithTitle(u"Cancel"_s);
    EXPECT_EQ(alert.runModal(), Alert::SecondButtonReturn);
    EXPECT_EQ(alert.runModal(), Alert::FirstButtonReturn)
        << "an exhausted script answers with the first button";

    int sheetAnswer = 0;
    recorder.answerWith({u"Cancel"_s});
    alert.beginSheetModalForWindow(nullptr, [&](int answer) { sheetAnswer = answer; });
    EXPECT_EQ(sheetAnswer, Alert::SecondButtonReturn);
    ASSERT_EQ(recorder.alerts().size(), 3);
    EXPECT_EQ(recorder.alerts().first().messageText, u"Replace?"_s);
}

} // namespace
