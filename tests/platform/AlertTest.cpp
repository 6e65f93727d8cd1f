/*
 * Checks who answers an alert or a file panel. A presenter installed by the program shows it, a
 * responder set by a test answers ahead of the presenter, and with neither in place the request
 * counts as cancelled. Presenters and responders are static and outlive the object that is asked,
 * so the tests clear the ones they set before they end. AlertRecorder answers alerts only for as
 * long as it is in scope.
 */
#include "platform/gui/Alert.h"
#include "platform/gui/OpenPanel.h"
#include "platform/gui/SavePanel.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(AlertTest, RecorderAnswersWithScriptedButtons)
{
    // The script holds button titles, and the answer is the position of that title in the alert:
    // Cancel is added second, so it gives SecondButtonReturn.
    AlertRecorder recorder({u"Cancel"_s});
    Alert alert;
    alert.messageText = u"Replace?"_s;
    alert.addButtonWithTitle(u"Replace App"_s);
    alert.addButtonWithTitle(u"Cancel"_s);
    EXPECT_EQ(alert.runModal(), Alert::SecondButtonReturn);
    EXPECT_EQ(alert.runModal(), Alert::FirstButtonReturn)
        << "an exhausted script answers with the first button";

    int sheetAnswer = 0;
    // Refills the script of the same recorder; the alerts it has already recorded stay in its
    // list.
    recorder.answerWith({u"Cancel"_s});
    // The handler has to run before this call returns, since the answer is read on the next line.
    alert.beginSheetModalForWindow(nullptr, [&](int answer) { sheetAnswer = answer; });
    EXPECT_EQ(sheetAnswer, Alert::SecondButtonReturn);
    // Two modal runs and one sheet make three. The size is asserted because first() needs a list
    // that is not empty.
    ASSERT_EQ(recorder.alerts().size(), 3);
    EXPECT_EQ(recorder.alerts().first().messageText, u"Replace?"_s);
}

// Without a presenter (a program that installed none) nobody can answer: every alert takes
// its last button, the one that cancels, and every panel is cancelled.
TEST(AlertTest, WithoutPresenterAlertsAndPanelsAreCancelled)
{
    // The expected answer follows the number of buttons: three give the third. An alert without
    // buttons answers as if it had one.
    const struct
    {
        QStringList buttons;
        int answer;
    } cases[] = {
        {{}, Alert::FirstButtonReturn},
        {{u"OK"_s}, Alert::FirstButtonReturn},
        {{u"Replace App"_s, u"Cancel"_s}, Alert::SecondButtonReturn},
        {{u"Delete"_s, u"Keep"_s, u"Cancel"_s}, Alert::ThirdButtonReturn},
    };
    for (const auto& example : cases) {
        Alert alert;
        alert.buttons = example.buttons;
        EXPECT_EQ(alert.runModal(), example.answer) << example.buttons.join(u", "_s).toStdString();
        int sheetAnswer = 0;
        alert.beginSheetModalForWindow(nullptr, [&](int answer) { sheetAnswer = answer; });
        EXPECT_EQ(sheetAnswer, example.answer) << example.buttons.join(u", "_s).toStdString();
    }
    EXPECT_EQ(OpenPanel().runModal(), std::nullopt);
    EXPECT_EQ(SavePanel().runModal(), std::nullopt);
}

TEST(AlertTest, PresenterShowsAlertsAndTheTestResponderOverridesIt)
{
    QStringList presented;
    // The modal function returns its answer, while the sheet function passes it to the handler.
    // They answer differently, so a call that took the wrong way would show.
    Alert::setPresenter({[&](const Alert& alert) {
                             presented << alert.messageText;
                             return Alert::SecondButtonReturn;
                         },
                         [&](const Alert& alert, QWidget*, std::function<void(int)> handler) {
                             presented << u"sheet: "_s + alert.messageText;
                             handler(Alert::ThirdButtonReturn);
                         }});
    // Both panel presenters return a field of the panel they are given, which proves that the
    // caller's own settings reach them.
    OpenPanel::setPresenter([](const OpenPanel& panel) { return std::optional(panel.directory); });
    SavePanel::setPresenter([](const SavePanel& panel) { return std::optional(panel.nameFieldStringValue); });

    Alert alert;
    alert.messageText = u"Replace?"_s;
    EXPECT_EQ(alert.runModal(), Alert::SecondButtonReturn);
    int sheetAnswer = 0;
    alert.beginSheetModalForWindow(nullptr, [&](int answer) { sheetAnswer = answer; });
    EXPECT_EQ(sheetAnswer, Alert::ThirdButtonReturn);
    OpenPanel open;
    open.directory = u"/tmp/in"_s;
    EXPECT_EQ(open.runModal(), u"/tmp/in"_s);
    SavePanel save;
    save.nameFieldStringValue = u"Mail.tessavine"_s;
    EXPECT_EQ(save.runModal(), u"Mail.tessavine"_s);
    {
        // With no script the recorder answers with the first button, which the presenter above
        // does not return.
        AlertRecorder recorder;
        OpenPanel::setResponder([](const OpenPanel&) { return std::optional(u"/tmp/answered"_s); });
        EXPECT_EQ(alert.runModal(), Alert::FirstButtonReturn);
        EXPECT_EQ(open.runModal(), u"/tmp/answered"_s);
        // An empty responder hands the panel back to its presenter, as the last check on it
        // expects.
        OpenPanel::setResponder({});
    }
    EXPECT_EQ(presented, (QStringList{u"Replace?"_s, u"sheet: Replace?"_s}))
        << "a responder answers in place of the presenter";
    EXPECT_EQ(alert.runModal(), Alert::SecondButtonReturn)
        << "without the responder the presenter shows it again";
    EXPECT_EQ(open.runModal(), u"/tmp/in"_s);

    // The alert presenter writes to a local list by reference, so it must be gone before that list
    // is.
    Alert::setPresenter({});
    OpenPanel::setPresenter({});
    SavePanel::setPresenter({});
}

// The sheet form goes to the sheet presenter when there is a window; the test responder
// answers it as it answers the modal form, and without a window the panel runs modally.
TEST(AlertTest, AnOpenSheetIsAnsweredByTheResponderOrShownOnItsWindow)
{
    QStringList shown;
    OpenPanel::setPresenter([&](const OpenPanel& panel) {
        shown << u"modal "_s + panel.prompt;
        return std::optional(u"/tmp/modal"_s);
    });
    OpenPanel::setSheetPresenter([&](const OpenPanel& panel, QWidget*, auto done) {
        shown << u"sheet "_s + panel.prompt;
        done(std::optional(u"/tmp/sheet"_s));
    });
    // Being non-null is enough to choose the sheet way. A real QWidget would need a QApplication.
    auto* someWindow = reinterpret_cast<QWidget*>(0x1); // only compared, never used
    OpenPanel panel;
    panel.prompt = u"OK"_s;
    QStringList answers;
    // A cancelled panel leaves an entry too, so it can be told from a callback that never ran.
    auto record = [&](std::optional<QString> chosen) {
        answers << chosen.value_or(u"(cancel)"_s);
    };
    panel.beginSheet(someWindow, record);
    panel.beginSheet(nullptr, record);
    // An empty optional from the responder is an answer, namely cancel. The presenters are not
    // asked after it, so the shown list stays at two entries.
    OpenPanel::setResponder([](const OpenPanel&) { return std::optional<QString>(); });
    panel.beginSheet(someWindow, record);
    OpenPanel::setResponder({});
    EXPECT_EQ(shown, (QStringList{u"sheet OK"_s, u"modal OK"_s}));
    EXPECT_EQ(answers, (QStringList{u"/tmp/sheet"_s, u"/tmp/modal"_s, u"(cancel)"_s}));
    OpenPanel::setPresenter({});
    OpenPanel::setSheetPresenter({});
}

} // namespace
