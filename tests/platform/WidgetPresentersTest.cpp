/*
 * Checks that the widget presenters turn the toolkit-neutral alerts, sheets, file panels and
 * colour panel into the right Qt dialogs and carry the user's answer back. The fixture installs
 * the presenters before each test and clears them afterwards, because they are set on the classes
 * and would outlast a test. Sheets return at once, so a test finds the dialog under its window and
 * operates it directly. Modal calls block, so the test queues a zero timer first, and its callback
 * works the dialog from inside the nested event loop.
 */
#include "platform/widgets/WidgetPresenters.h"

#include "QtPrinters.h"
#include "platform/gui/Alert.h"
#include "platform/gui/AlertSheet.h"
#include "platform/gui/ColorPanel.h"
#include "platform/gui/OpenPanel.h"
#include "platform/gui/SavePanel.h"
#include "platform/widgets/ColorPanelWindow.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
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
    void TearDown() override
    {
        // An empty presenter undoes install(). The colour panel is shared by the whole process, so
        // it is closed as well, while its presenter is still set.
        Alert::setPresenter({});
        AlertSheet::setPresenter({});
        OpenPanel::setPresenter({});
        OpenPanel::setSheetPresenter({});
        SavePanel::setPresenter({});
        ColorPanel::shared().close();
        ColorPanel::setPresenter({});
    }

    // The tags in both texts are bait: shown as rich text they would vanish into formatting. The
    // order of adding decides the answers: "Replace App" gives FirstButtonReturn and "Cancel"
    // gives SecondButtonReturn.
    static Alert replacePrompt()
    {
        Alert alert;
        alert.messageText = u"<b>Mail</b> exists"_s;
        alert.informativeText = u"<i>Replace it?</i>"_s;
        alert.addButtonWithTitle(u"Replace App"_s);
        alert.addButtonWithTitle(u"Cancel"_s);
        return alert;
    }

    // Sorted because QMessageBox orders its buttons by the platform's layout, not by the order
    // they were added.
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
    // The alert is a temporary that is destroyed at the end of this statement, while the sheet
    // stays open, so the sheet must not refer back to it.
    replacePrompt().beginSheetModalForWindow(&window, [&](int clicked) { answer = clicked; });

    auto* box = window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr) << "the sheet opens at once, on the window";
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // The informative text has a label of its own, so the format of the box alone does not prove
    // that it is shown plain.
    for (QLabel* label : box->findChildren<QLabel*>())
        EXPECT_NE(label->textFormat(), Qt::RichText) << label->text().toStdString();
    EXPECT_EQ(buttonTitles(*box), (QStringList{u"Cancel"_s, u"Replace App"_s}));
    EXPECT_EQ(box->defaultButton()->text(), u"Replace App"_s);
    EXPECT_EQ(answer, 0) << "nothing is answered before a click";

    // click() emits its signal synchronously, so the answer can be checked straight after the loop
    // without running events.
    for (QAbstractButton* button : box->buttons())
        if (button->text() == u"Cancel"_s)
            button->click();
    EXPECT_EQ(answer, Alert::SecondButtonReturn);
}

// Skips hidden boxes, since a dismissed one can remain a child of the window until its deferred
// deletion has run. Gives null when no box is showing.
QMessageBox* openBox(QWidget& window)
{
    for (auto* box : window.findChildren<QMessageBox*>()) {
        if (box->isVisible())
            return box;
    }
    return nullptr;
}

TEST_F(WidgetPresentersTest, ALiveSheetFollowsItsTextKeepsItsBarAndGoesByButtonOrByCode)
{
    QWidget window;
    window.show();
    // The test owns the bar and the sheet borrows it. While shown, the bar is a child of the box,
    // and Qt deletes children with their parent, so the sheet must detach it before the box goes;
    // otherwise it would be deleted twice. The null parent checks below guard this after both ways
    // of closing.
    auto bar = std::make_unique<QProgressBar>();
    Alert alert = replacePrompt();
    alert.accessoryView = bar.get();
    QList<int> answers;
    std::shared_ptr<AlertSheet> sheet =
        AlertSheet::begin(alert, &window, [&answers](int answer) { answers << answer; });

    // The guarded pointer turns null when the box is destroyed, which is how the test sees that
    // closing removed it.
    QPointer<QMessageBox> box = openBox(window);
    ASSERT_NE(box, nullptr);
    sheet->setInformativeText(u"<b>Step 2</b>"_s);
    // This is the object name Qt itself gives the informative label inside a QMessageBox.
    auto* label = box->findChild<QLabel*>(u"qt_msgbox_informativelabel"_s);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), u"<b>Step 2</b>"_s);
    EXPECT_NE(label->textFormat(), Qt::RichText);
    EXPECT_EQ(bar->parentWidget(), box.data()) << "a new text keeps the bar in the sheet";

    // Closed by code: gone at once, no answer, the bar handed back; later changes touch nothing.
    sheet->close();
    // Objects passed to deleteLater() are destroyed by an event loop, and none runs here, so those
    // events are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
    EXPECT_EQ(bar->parent(), nullptr);
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_FALSE(sheet->isOpen());
    // Changing the text of a closed sheet must not touch the destroyed box, but the text is kept
    // and appears when the sheet is brought forward.
    sheet->setInformativeText(u"Step 3"_s);
    EXPECT_EQ(sheet->informativeText(), u"Step 3"_s);

    // Shown again with its current text; a button dismisses it and answers once.
    sheet->bringForward();
    box = openBox(window);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->informativeText(), u"Step 3"_s);
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == u"Cancel"_s)
            button->click();
    }
    // One entry in the list also proves that the earlier close() added no answer.
    EXPECT_EQ(answers, QList<int>{Alert::SecondButtonReturn});
    EXPECT_FALSE(sheet->isOpen());
    EXPECT_EQ(bar->parent(), nullptr);
    // Closing a sheet that a button has already dismissed changes nothing: the list still has one
    // entry.
    sheet->close();
    EXPECT_EQ(answers.size(), 1);
}

// Looks through the whole application rather than one window, for a box whose parent may be
// absent. A box with a parent is found too, because a dialog is a window of its own.
QMessageBox* openTopLevelBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

void press(QMessageBox& box, const QString& title)
{
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == title)
            button->click();
    }
}

// A sheet dismissed by its button outlives the window it was shown on (home and export
// windows delete themselves when closed); asking for it again must not reach that window.
TEST_F(WidgetPresentersTest, ADismissedSheetWhoseWindowClosedComesBackOnTheActiveWindowOrOnItsOwn)
{
    // Held by pointer so that the window can be destroyed in the middle of the test while the
    // sheet lives on.
    auto window = std::make_unique<QWidget>();
    window->show();
    std::shared_ptr<AlertSheet> sheet = AlertSheet::begin(replacePrompt(), window.get(), {});
    QPointer<QMessageBox> box = openBox(*window);
    ASSERT_NE(box, nullptr);
    press(*box, u"Cancel"_s);
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Whether a window is active here depends on the platform, so the current one, possibly null,
    // is noted and compared with the parent the box gets.
    QWidget* activeNow = QApplication::activeWindow();
    sheet->bringForward();
    box = openTopLevelBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), activeNow) << "on the active window, or on its own without one";
    EXPECT_TRUE(sheet->isOpen());
    press(*box, u"Cancel"_s);
    // Clears away the box of this round before the sheet is shown a third time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QWidget active;
    active.show();
    // Showing a window does not by itself make it active at once, so this is set and then asserted
    // before the sheet relies on it.
    QApplication::setActiveWindow(&active);
    ASSERT_EQ(QApplication::activeWindow(), &active);
    sheet->bringForward();
    box = openBox(active);
    ASSERT_NE(box, nullptr) << "shown on the window the user is in";
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    sheet->close();
}

TEST_F(WidgetPresentersTest, ModalAlertWaitsForTheClickAndAnswersItsIndex)
{
    // The click comes from the event loop that runModal() runs.
    QTimer::singleShot(0, [] {
        // The default button is the first one added, so this click must make runModal() return
        // FirstButtonReturn.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->defaultButton()->click();
    });
    EXPECT_EQ(replacePrompt().runModal(), Alert::FirstButtonReturn);
}

TEST_F(WidgetPresentersTest, AFolderPanelAsksForADirectoryAndAnImagePanelFiltersImageFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"Apps"_s));
    // Starts with a mode that neither panel should have, so a callback that never ran cannot pass
    // the checks. After the first panel it holds Directory, which differs from the ExistingFile
    // expected next.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QStringList filters;
    // The captured locals stay valid because runModal() does not return until the dialog has
    // ended.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        mode = dialog->fileMode();
        dialog->selectFile(folder.path() + u"/Apps"_s);
        // QFileDialog makes accept() protected while QDialog has it public. The cast only gives
        // access: the call is virtual and still runs the file dialog's own checks.
        static_cast<QDialog*>(dialog)->accept();
    });
    OpenPanel panel;
    panel.canChooseDirectories = true;
    panel.directory = folder.path();
    const std::optional<QString> chosen = panel.runModal();
    EXPECT_EQ(mode, QFileDialog::Directory);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, folder.path() + u"/Apps"_s);

    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        mode = dialog->fileMode();
        filters = dialog->nameFilters();
        dialog->reject();
    });
    OpenPanel images;
    images.allowedFileTypes = OpenPanel::imageFileTypes();
    // A rejected panel gives an empty optional, not an empty path.
    EXPECT_EQ(images.runModal(), std::nullopt);
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    // The image types must be joined in one filter, so the user sees all of them without
    // switching.
    ASSERT_EQ(filters.size(), 1);
    for (const char* type : {"*.png", "*.jpg", "*.gif"})
        EXPECT_TRUE(filters.first().contains(QLatin1String(type))) << type;
}

// A fresh home has no Documents folder: the panels start in the nearest folder that exists,
// not with the missing folder's name typed in as the file to open.
TEST_F(WidgetPresentersTest, APanelWhoseFolderIsMissingStartsInTheNearestFolderThatExists)
{
    QTemporaryDir home;
    // Two levels are missing, so stepping up one folder is not enough: Exports and Documents are
    // both absent, and the home is the first that exists.
    const QString missing = home.path() + u"/Documents/Exports"_s;
    struct Seen
    {
        QString folder;
        QString typedName;
    };
    const auto seen = [](QFileDialog* dialog) {
        // Qt's own file dialog gives its name field this object name. If the field is missing, "?"
        // is reported, which fails the comparison with an empty name instead of passing unnoticed.
        auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
        return Seen{dialog->directory().absolutePath(), name ? name->text() : u"?"_s};
    };
    // The modal panel that opens next is read, then closed.
    const auto seeNextModalPanel = [&seen](Seen& into) {
        // The timer fires after this helper has returned. That is sound because both references
        // lead to objects of the test body, which is still waiting in runModal().
        QTimer::singleShot(0, [&seen, &into] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            into = seen(dialog);
            dialog->reject();
        });
    };
    Seen open;
    seeNextModalPanel(open);
    OpenPanel openPanel;
    openPanel.allowedFileTypes = {u"tessavine"_s};
    openPanel.directory = missing;
    EXPECT_EQ(openPanel.runModal(), std::nullopt);
    EXPECT_EQ(open.folder, home.path());
    EXPECT_EQ(open.typedName, QString());

    QWidget window;
    window.show();
    // No timer is needed for the sheet, as beginSheet() returns with the dialog already there to
    // be read.
    openPanel.beginSheet(&window, [](std::optional<QString>) {});
    auto* sheet = window.findChild<QFileDialog*>();
    ASSERT_NE(sheet, nullptr);
    const Seen inSheet = seen(sheet);
    sheet->reject();
    EXPECT_EQ(inSheet.folder, home.path());
    EXPECT_EQ(inSheet.typedName, QString());

    Seen save;
    seeNextModalPanel(save);
    SavePanel savePanel;
    savePanel.directory = missing;
    // For saving, the proposed name must survive the change of folder, whereas the open panel must
    // leave its field empty.
    savePanel.nameFieldStringValue = u"apps_config.tessavine"_s;
    EXPECT_EQ(savePanel.runModal(), std::nullopt);
    EXPECT_EQ(save.folder, home.path());
    EXPECT_EQ(save.typedName, u"apps_config.tessavine"_s);
}

// A name typed without the extension is saved with it, so the panel's question about
// replacing a file must be about that name: the file that really gets replaced.
TEST_F(WidgetPresentersTest, ASavePanelAsksBeforeReplacingTheNameWithItsDefaultSuffix)
{
    QTemporaryDir folder;
    const QString existing = folder.path() + u"/apps.tessavine"_s;
    // An empty file is enough: its existence is what makes the dialog ask.
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QString question;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // "apps" has no extension and no such file exists. With the default suffix it becomes
        // "apps.tessavine", which does, so a question appears only if the suffix is added before
        // the check.
        dialog->selectFile(u"apps"_s);
        // The question, if any, comes from the accept below, in an event loop of its own;
        // without one the dialog ends first and takes this call with it.
        QTimer::singleShot(0, dialog, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr) << "no question before replacing";
            question = box->text();
            box->button(QMessageBox::Yes)->click();
        });
        // While the question is open this call does not return; the inner timer answers Yes from
        // within it.
        static_cast<QDialog*>(dialog)->accept();
        // If accepting left the dialog open, it is rejected here, so runModal() returns and the
        // test fails instead of hanging.
        if (dialog->isVisible())
            dialog->reject();
    });
    SavePanel panel;
    panel.directory = folder.path();
    panel.nameFieldStringValue = u"apps.tessavine"_s;
    panel.defaultSuffix = u"tessavine"_s;
    const std::optional<QString> chosen = panel.runModal();
    EXPECT_TRUE(question.contains(u"apps.tessavine"_s)) << question.toStdString();
    EXPECT_EQ(chosen, std::optional<QString>(existing));
}

// The sheet form belongs to its window and returns at once; the choice arrives when the
// dialog ends, and the prompt names its accept button.
TEST_F(WidgetPresentersTest, AnOpenSheetIsWindowModalAndAnswersWhenItEnds)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"Apps"_s));
    QWidget window;
    window.resize(400, 300);
    window.show();
    OpenPanel panel;
    panel.canChooseDirectories = true;
    panel.directory = folder.path();
    panel.prompt = u"OK"_s;
    // The outer optional tells whether the callback has run, the inner one what was chosen. A
    // cancelled sheet therefore sets the outer and leaves the inner empty, which differs from no
    // answer yet.
    std::optional<std::optional<QString>> answer;
    panel.beginSheet(&window, [&](std::optional<QString> chosen) { answer = chosen; });
    EXPECT_FALSE(answer.has_value()) << "the sheet does not wait";
    auto* dialog = window.findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), u"OK"_s);
    dialog->selectFile(folder.path() + u"/Apps"_s);
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, std::optional<QString>(folder.path() + u"/Apps"_s));

    // Cleared so that the answer of the first sheet cannot stand in for that of the second.
    answer.reset();
    panel.beginSheet(&window, [&](std::optional<QString> chosen) { answer = chosen; });
    dialog = window.findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, std::nullopt);
}

TEST_F(WidgetPresentersTest, TheColourPanelIsOneButtonlessDialogReportingTheUsersPicks)
{
    ColorPanel& panel = ColorPanel::shared();
    // Set before the panel is shown, so the dialog must pick up the current colour on opening and
    // not just later changes.
    panel.setColor(QColor(10, 20, 30));
    panel.makeKeyAndOrderFront();
    QColorDialog* dialog = ColorPanelWindow::dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->testOption(QColorDialog::NoButtons));
    EXPECT_EQ(dialog->currentColor(), QColor(10, 20, 30));

    QList<QColor> reported;
    QObject receiver;
    // The panel outlives this test, so the connection is bound to a local receiver. It is
    // destroyed before the list is, which ends the connection before the lambda could write to a
    // dead list.
    QObject::connect(&panel, &ColorPanel::colorChanged, &receiver,
                     [&](const QColor& color) { reported << color; });
    // QColorDialog signals a change of its current colour even when code makes it. The presenter
    // has to tell this echo from a pick, or setColor() would be reported as the user's choice.
    panel.setColor(Qt::yellow);
    EXPECT_EQ(dialog->currentColor(), QColor(Qt::yellow));
    EXPECT_TRUE(reported.isEmpty()) << "the program's own change is not the user's";
    dialog->setCurrentColor(Qt::magenta); // as a click in the dialog does
    EXPECT_EQ(reported, QList<QColor>{QColor(Qt::magenta)});
    EXPECT_EQ(panel.color(), QColor(Qt::magenta));

    // Closing the dialog directly, as the user would, must also reach the panel's own state.
    dialog->close();
    EXPECT_FALSE(panel.isVisible());
    panel.makeKeyAndOrderFront();
    EXPECT_EQ(ColorPanelWindow::dialog(), dialog) << "one panel for the application";
}

} // namespace
