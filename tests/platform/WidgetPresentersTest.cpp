#include "platform/widgets/WidgetPresenters.h"
#include "platform/gui/Alert.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class WidgetPresentersTest : public ::testing::Test
{
protected:
    void SetUp() override { WidgetPresenters::install(); }
    void TearDown() override { Alert::setPresenter({}); }

    static Alert replacePrompt()
    {
        Alert alert;
        alert.messageText = u"<b>Mail</b> exists"_s;
        alert.informativeText = u"<i>Replace it?</i>"_s;
        alert.addButtonWithTitle(u"Replace App"_s);
        alert.addButtonWithTitle(u"Cancel"_s);
        return alert;
    }

    static QStringList buttonTitles(const QMessageBox& box)
    {
        QStringList titles;
        for (QAbstractButton* button : box.buttons())
            titles << button->text();
        titles.sort();
        return titles;
    }
};

TEST_F(WidgetPresentersTest, SheetIsAPlainTextMessageBoxOnTheWindowAndAnswersTheClickedButton)
{
    QWidget window;
    window.show();
    int answer = 0;
    replacePrompt().beginSheetModalForWindow(&window, [&](int clicked) { answer = clicked; });

    auto* box = window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr) << "the sheet opens at once, on the window";
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    for (QLabel* label : box->findChildren<QLabel*>())
        EXPECT_NE(label->textFormat(), Qt::RichText) << label->text().toStdString();
    EXPECT_EQ(buttonTitles(*box), (QStringList{u"Cancel"_s, u"Replace App"_s}));
    EXPECT_EQ(box->defaultButton()->text(), u"Replace App"_s);
    EXPECT_EQ(answer, 0) << "nothing is answered before a click";

    for (QAbstractButton* button : box->buttons())
        if (button->text() == u"Cancel"_s)
            button->click();
    EXPECT_EQ(answer, Alert::SecondButtonReturn);
}

TEST_F(WidgetPresentersTest, ModalAlertWaitsForTheClickAndAnswersItsIndex)
{
    // The click comes from the event loop that runModal() runs.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->defaultButton()->click();
    });
    EXPECT_EQ(replacePrompt().runModal(), Alert::FirstButtonReturn);
}

} // namespace
