#include "ShownTexts.h"
#include "tests/ui/home/store/HomeStoreFixture.h"
#include "tests/ui/kit/KitTestSupport.h"

#include "ui/home/AppRow.h"
#include "ui/kit/KitPainting.h"

#include "engine/AppConfigFile.h"

#include "platform/core/UserDefaults.h"
#include "platform/core/Workspace.h"
#include "platform/gui/Alert.h"
#include "platform/gui/Appearance.h"
#include "platform/gui/SavePanel.h"
#include "platform/widgets/AlertWindow.h"

#include "platform/core/ToolRunner.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int RowWidth = 300;

// A made-up app icon: a blue rounded square with a white bar.
Image drawnIcon()
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(15, 135, 240));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0, 0, 64, 64), 14, 14);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(16, 28, 32, 8));
    return Image(image);
}

class AppRowTest : public HomeStoreFixture
{
protected:
    void SetUp() override
    {
        HomeStoreFixture::SetUp();
        m_savedBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS"); // reveals open the folder through the desktop's opener
    }
    void TearDown() override
    {
        if (!m_savedBus.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", m_savedBus);
        SavePanel::setResponder({});
        QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
    }

    static std::unique_ptr<AppRow> shownRow(const TessavineApp& app, HomescreenStore* store)
    {
        auto row = std::make_unique<AppRow>(app, store);
        row->resize(RowWidth, row->sizeHint().height());
        // Away from the pointer, which rests at the screen's corner.
        row->move(200, 200);
        row->show();
        QCoreApplication::processEvents();
        return row;
    }

    static QAction* menuItem(const AppRow& row, const QString& title)
    {
        for (QAction* action : row.gearMenu()->actions())
            if (action->text() == title)
                return action;
        ADD_FAILURE() << "no menu item " << title.toStdString();
        return nullptr;
    }

    static void doubleClick(QWidget* widget)
    {
        QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier,
                           QPoint(widget->width() / 2, widget->height() / 2));
    }

    QByteArray m_savedBus;
};

TEST_F(AppRowTest, ShowsTheNameOnOneLineAndTheKindBelow)
{
    HomescreenStore store;
    TessavineApp app;
    app.id = VKAppTracker::uuid();
    app.name = u"A very long application name that cannot fit into the row at all"_s;
    app.appType = TessavineApp::AppType::tabbed;
    const auto row = shownRow(app, &store);

    EXPECT_EQ(row->kindText(), u"Tabbed App"_s);
    EXPECT_TRUE(row->displayedName().endsWith(QChar(0x2026))) << row->displayedName().toStdString();
    EXPECT_LT(row->displayedName().size(), app.name.size());
    EXPECT_EQ(row->height(), 48) << "8 + 32 + 8: the gear's place is kept";
    EXPECT_FALSE(row->gearButton()->isVisible());

    app.name = u"Mail"_s;
    app.appType = TessavineApp::AppType::standard;
    const auto shortRow = shownRow(app, &store);
    EXPECT_EQ(shortRow->displayedName(), u"Mail"_s);
    EXPECT_EQ(shortRow->kindText(), u"Standard App"_s);
}

TEST_F(AppRowTest, TheGearComesWithThePointerAndLeavesWithIt)
{
    HomescreenStore store;
    TessavineApp app;
    app.name = u"Mail"_s;
    const auto row = shownRow(app, &store);
    QVariantAnimation* transition = row->gearTransition();
    EXPECT_EQ(transition->duration(), 150);
    EXPECT_EQ(transition->easingCurve(), KitPainting::easeInOut());

    sendEnter(row.get());
    EXPECT_TRUE(row->isHovered());
    EXPECT_TRUE(row->gearButton()->isVisible());
    EXPECT_EQ(transition->state(), QAbstractAnimation::Running);
    EXPECT_EQ(transition->endValue().toReal(), 1.0);
    transition->setCurrentTime(transition->duration());
    EXPECT_EQ(row->gearButton()->size(), QSize(32, 32));

    sendLeave(row.get());
    EXPECT_FALSE(row->isHovered());
    EXPECT_TRUE(row->gearButton()->isVisible()) << "it fades out first";
    EXPECT_EQ(transition->endValue().toReal(), 0.0);
    transition->setCurrentTime(transition->duration());
    EXPECT_FALSE(row->gearButton()->isVisible());

    // Back in before the gear has gone: it turns round from where it is.
    sendEnter(row.get());
    transition->setCurrentTime(transition->duration() / 2);
    const qreal halfway = transition->currentValue().toReal();
    sendLeave(row.get());
    EXPECT_DOUBLE_EQ(transition->startValue().toReal(), halfway);
}

TEST_F(AppRowTest, MenuItemsAndDoubleClickReachTheStore)
{
    const QString appID = writeApp(u"Mail"_s);
    HomescreenStore store;
    ASSERT_EQ(store.apps().size(), 1);
    const TessavineApp mail = store.apps().first();
    const auto row = shownRow(mail, &store);

    QStringList titles;
    for (QAction* action : row->gearMenu()->actions())
        titles << (action->isSeparator() ? u"-"_s : action->text());
    EXPECT_EQ(titles, (QStringList{u"Launch"_s, u"Duplicate"_s, u"Edit"_s, u"Export"_s, u"Show in Folder"_s,
                                   u"-"_s, u"Delete"_s}));
    EXPECT_EQ(ShownTexts::namingAnotherSystem(row.get()), QStringList()) << "texts say what is true here";
    EXPECT_TRUE(menuItem(*row, u"Delete"_s)->property("destructive").toBool());
    EXPECT_EQ(row->gearButton()->menu(), row->gearMenu());

    ToolRecorder tools;
    const QString program = bundle(u"Mail"_s) + u"/Contents/MacOS/Mail"_s;
    tools.fake(program, ToolResult{true, 0, {}, {}});
    tools.fake(Workspace::openTool(), ToolResult{true, 0, {}, {}});
    menuItem(*row, u"Launch"_s)->trigger();
    doubleClick(row.get());
    menuItem(*row, u"Show in Folder"_s)->trigger();
    const auto calls = tools.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].program, program);
    EXPECT_EQ(calls[1].program, program);
    EXPECT_EQ(calls[2].program, Workspace::openTool());
    EXPECT_EQ(calls[2].arguments,
              QStringList{QUrl::fromLocalFile(m_applications).toString(QUrl::FullyEncoded)});

    menuItem(*row, u"Edit"_s)->trigger();
    ASSERT_TRUE(store.editingApp().has_value());
    EXPECT_EQ(store.editingApp()->id, appID);
    EXPECT_EQ(store.editingApp()->appPath, bundle(u"Mail"_s));
    EXPECT_TRUE(store.showingAppEdit());

    store.setShowingAppEdit(false);
    menuItem(*row, u"Duplicate"_s)->trigger();
    EXPECT_NE(store.editingApp()->id, appID);
    EXPECT_EQ(store.editingApp()->name, u"Mail 2"_s);
    EXPECT_TRUE(store.editingApp()->appPath.isEmpty());
    EXPECT_TRUE(store.showingAppEdit());

    // An app is exported from its configuration; one without any has nothing to write.
    ASSERT_TRUE(AppConfigFile::write(
        appID, {{u"appName"_s, u"Mail"_s}, {u"appURL"_s, u"https://mail.example.com"_s}}));
    int savePanels = 0;
    SavePanel::setResponder([&](const SavePanel&) -> std::optional<QString> {
        ++savePanels;
        return std::nullopt;
    });
    menuItem(*row, u"Export"_s)->trigger();
    EXPECT_EQ(savePanels, 1);

    AlertRecorder alerts({u"Cancel"_s});
    menuItem(*row, u"Delete"_s)->trigger();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].messageText, u"Delete Mail?"_s);
    EXPECT_TRUE(QFileInfo::exists(bundle(u"Mail"_s)));
}

// The pointer as the window system moves it: the windows and widgets under it hear of each move
// as they do on a desktop, and the pointer's position is where it now is.
void movePointer(const QPoint& global)
{
    QCursor::setPos(global);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Two rows at the top of a window of the home screen's size, away from the pointer: the gear's
// menu opens over the window's own area, as it does in the list.
struct TwoRows
{
    QWidget window;
    AppRow* first = nullptr;
    AppRow* second = nullptr;

    TwoRows(const TessavineApp& a, const TessavineApp& b, HomescreenStore* store)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        first = new AppRow(a, store, &window);
        second = new AppRow(b, store, &window);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addStretch(1);
        window.resize(2 * RowWidth, 400);
        window.move(200, 200);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

// Whether the row shows its gear once its transition has run.
bool gearShown(AppRow* row)
{
    row->gearTransition()->setCurrentTime(row->gearTransition()->duration());
    return row->isHovered() && row->gearButton()->isVisible();
}

// Opens the row's gear menu with the pointer and, while it is open, does what a person then
// does; the menu runs its own loop until it closes.
void withGearMenuOpen(AppRow* row, const std::function<void(QMenu*)>& whileOpen)
{
    QToolButton* gear = row->gearButton();
    movePointer(row->mapToGlobal(QPoint(20, row->height() / 2)));
    movePointer(gear->mapToGlobal(gear->rect().center()));
    ASSERT_TRUE(gear->isVisible()) << "the gear shows under the pointer";
    bool ran = false;
    QTimer::singleShot(0, row, [&] {
        QMenu* menu = row->gearMenu();
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
        ran = true;
        whileOpen(menu);
        // Whatever happened, the menu's loop ends.
        if (menu->isVisible())
            menu->hide();
    });
    QTest::mousePress(gear, Qt::LeftButton, Qt::NoModifier, gear->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran && !row->gearMenu()->isVisible(); }));
}

void pickWithPointer(QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions()) {
        if (action->text() != title)
            continue;
        const QPoint at = menu->actionGeometry(action).center();
        movePointer(menu->mapToGlobal(at));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
        return;
    }
    ADD_FAILURE() << "no menu item " << title.toStdString();
}

// The open menu takes the pointer, so the row hears of no leave while it is open: after the
// menu closes the gear stays only where the pointer then is. On a desktop the menu's pointer
// grab keeps the window's leave from the row, whose record of the pointer then still says
// "over the row" wherever the pointer went (run on a display with QT_QPA_PLATFORM=xcb this
// test shows that); the offscreen platform tells the window of a leave when a menu opens, so
// there the row's record is wrong the other way: a pointer back over the row at the close.
TEST_F(AppRowTest, AfterAPickFromTheMenuTheGearShowsOnlyUnderThePointer)
{
    writeApp(u"Mail"_s);
    writeApp(u"Post"_s);
    HomescreenStore store;
    ASSERT_EQ(store.apps().size(), 2);
    ASSERT_TRUE(
        AppConfigFile::write(store.apps().first().id, {{u"appName"_s, store.apps().first().name},
                                                       {u"appURL"_s, u"https://mail.example.com"_s}}));
    TwoRows rows(store.apps().at(0), store.apps().at(1), &store);
    const QPoint away = rows.window.mapToGlobal(QPoint(-100, -100));
    movePointer(away);

    ToolRecorder tools;
    tools.fake(rows.first->app().appPath + u"/Contents/MacOS/"_s + rows.first->app().name,
               ToolResult{true, 0, {}, {}});
    tools.fake(Workspace::openTool(), ToolResult{true, 0, {}, {}});
    SavePanel::setResponder([](const SavePanel&) -> std::optional<QString> { return std::nullopt; });
    AlertRecorder alerts({u"Cancel"_s});

    enum class Then
    {
        Away,
        OverTheOtherRow
    };
    for (const QString& item :
         {u"Launch"_s, u"Duplicate"_s, u"Edit"_s, u"Export"_s, u"Show in Folder"_s, u"Delete"_s}) {
        for (const Then then : {Then::Away, Then::OverTheOtherRow}) {
            SCOPED_TRACE(item.toStdString() +
                         (then == Then::Away ? ", then away" : ", then over the other row"));
            store.setShowingAppEdit(false);
            withGearMenuOpen(rows.first, [&](QMenu* menu) { pickWithPointer(menu, item); });
            movePointer(then == Then::Away ? away : rows.second->mapToGlobal(rows.second->rect().center()));
            EXPECT_FALSE(gearShown(rows.first)) << "the gear stayed on the row whose menu was used";
            EXPECT_EQ(gearShown(rows.second), then == Then::OverTheOtherRow);

            // Back over the row, the gear comes again; away, it goes.
            movePointer(rows.first->mapToGlobal(QPoint(20, rows.first->height() / 2)));
            EXPECT_TRUE(gearShown(rows.first));
            EXPECT_FALSE(gearShown(rows.second));
            movePointer(away);
            EXPECT_FALSE(gearShown(rows.first));
        }
    }

    // The menu closed by a click beside it, on its own row: the pointer is over the row.
    withGearMenuOpen(rows.first, [&](QMenu*) {
        const QPoint onTheRow(20, rows.first->height() / 2);
        movePointer(rows.first->mapToGlobal(onTheRow));
        QTest::mouseClick(rows.first, Qt::LeftButton, Qt::NoModifier, onTheRow);
    });
    EXPECT_TRUE(gearShown(rows.first)) << "the pointer is still over the row";
    EXPECT_FALSE(gearShown(rows.second));
    movePointer(away);
    EXPECT_FALSE(gearShown(rows.first));
}

// Picked from the keyboard, an item leaves the pointer where it was, over the row, so the gear
// stays when the menu closes. The window the item opens blocks the row's: the row hears of no
// leave while the pointer goes to that window, and looks for the pointer again once it is
// closed.
TEST_F(AppRowTest, AfterAWindowThatAKeyboardPickOpenedTheGearShowsOnlyUnderThePointer)
{
    writeApp(u"Mail"_s);
    writeApp(u"Post"_s);
    HomescreenStore store;
    ASSERT_EQ(store.apps().size(), 2);
    TwoRows rows(store.apps().at(0), store.apps().at(1), &store);
    AppRow* row = rows.first;
    // The confirmation of "Delete" as the application shows it: a window of its own.
    Alert::setPresenter({&AlertWindow::runModal, {}});
    const auto noWindows = qScopeGuard([] { Alert::setPresenter({}); });

    // The keys that pick "Delete", the last item, once the menu is open; the confirmation
    // that follows is answered by the pointer, beside the home window, with "Cancel".
    const auto pickDelete = [&](QMenu* menu) {
        for (int item = 0; item < 6; ++item) {
            QTest::keyClick(menu, Qt::Key_Down);
            QCoreApplication::processEvents();
        }
        QTimer::singleShot(0, row, [&] {
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr) << "the confirmation shows";
            box->move(0, 0);
            QPushButton* cancel = nullptr;
            for (QAbstractButton* button : box->buttons())
                if (button->text() == u"Cancel"_s)
                    cancel = qobject_cast<QPushButton*>(button);
            ASSERT_NE(cancel, nullptr);
            const QPoint onCancel = cancel->mapToGlobal(cancel->rect().center());
            ASSERT_FALSE(rows.window.frameGeometry().contains(onCancel));
            movePointer(onCancel);
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        QTest::keyClick(menu, Qt::Key_Return);
    };

    for (const bool byMenuKey : {true, false}) {
        SCOPED_TRACE(byMenuKey ? "menu key" : "gear click");
        movePointer(row->mapToGlobal(QPoint(20, row->height() / 2)));
        ASSERT_TRUE(gearShown(row));
        if (byMenuKey) {
            row->setFocus();
            QTest::keyClick(row, Qt::Key_Menu);
            ASSERT_TRUE(row->gearMenu()->isVisible());
            pickDelete(row->gearMenu());
        } else {
            withGearMenuOpen(row, pickDelete);
        }
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
        EXPECT_TRUE(QFileInfo::exists(store.apps().at(0).appPath)) << "nothing deleted";
        EXPECT_FALSE(gearShown(row)) << "the gear stayed on the row after the window closed";
        EXPECT_FALSE(gearShown(rows.second));

        // Back over the row, the gear comes again.
        movePointer(row->mapToGlobal(QPoint(20, row->height() / 2)));
        EXPECT_TRUE(gearShown(row));
        movePointer(rows.window.mapToGlobal(QPoint(-100, -100)));
        EXPECT_FALSE(gearShown(row));
    }
}

// Without its browser an app's launcher ends at once, unseen; each way of launching it from
// the list says which browser is missing instead, and starts nothing.
TEST_F(AppRowTest, LaunchingAnAppWhoseBrowserIsMissingSaysWhichOneFromEveryWay)
{
    // The app runs the Google Chrome its settings named when it was made; it is gone now.
    const QString engine =
        TestEnvironment::home() + u"/Gone/Google Chrome.app/Contents/MacOS/Google Chrome"_s;
    UserDefaults::standard().setString(u"chromePath"_s, engine);
    writeApp(u"Mail"_s);
    HomescreenStore store;
    ASSERT_EQ(store.apps().size(), 1);
    const auto row = shownRow(store.apps().first(), &store);
    const QString program = bundle(u"Mail"_s) + u"/Contents/MacOS/Mail"_s;

    struct Way
    {
        const char* name;
        std::function<void()> launch;
    };
    const Way ways[] = {
        {"the menu's Launch",
         [&] {
             menuItem(*row, u"Launch"_s)->trigger();
         }},
        {"a double click",
         [&] {
             doubleClick(row.get());
         }},
        {"Return",
         [&] {
             QTest::keyClick(row.get(), Qt::Key_Return);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ToolRecorder tools;
        tools.fake(program, ToolResult{true, 0, {}, {}});
        AlertRecorder alerts;
        way.launch();
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts()[0].messageText, u"Tessavine Error"_s);
        EXPECT_EQ(alerts.alerts()[0].informativeText,
                  u"Mail can't start: Google Chrome is not installed. Install Google Chrome, or edit the "
                  "app to choose an installed browser."_s);
        EXPECT_EQ(alerts.alerts()[0].buttons, QStringList{u"OK"_s});
        EXPECT_TRUE(tools.calls().empty()) << "nothing starts";
    }

    // With the browser back, the app starts and nothing is said.
    TestEnvironment::writeExecutable(engine, "#!/bin/sh\nexit 0\n");
    ToolRecorder tools;
    tools.fake(program, ToolResult{true, 0, {}, {}});
    AlertRecorder alerts;
    menuItem(*row, u"Launch"_s)->trigger();
    EXPECT_TRUE(alerts.alerts().isEmpty());
    ASSERT_EQ(tools.calls().size(), 1u);
    EXPECT_EQ(tools.calls()[0].program, program);
}

TEST_F(AppRowTest, AnAppWithoutAPathIsNeitherLaunchedNorRevealed)
{
    HomescreenStore store;
    TessavineApp app;
    app.id = VKAppTracker::uuid();
    app.name = u"Unsaved"_s;
    const auto row = shownRow(app, &store);
    ToolRecorder tools;
    menuItem(*row, u"Launch"_s)->trigger();
    menuItem(*row, u"Show in Folder"_s)->trigger();
    doubleClick(row.get());
    QTest::keyClick(row.get(), Qt::Key_Return);
    EXPECT_TRUE(tools.calls().empty());
}

class AppRowScreenshotTest : public AppearanceTest
{
};

TEST_P(AppRowScreenshotTest, SavesEveryLookOfTheRow)
{
    const Appearance::Scheme scheme = GetParam();
    const QString suffix = schemeName();
    HomescreenStore store;

    TessavineApp withIcon;
    withIcon.name = u"Mail"_s;
    withIcon.iconImage = drawnIcon();
    TessavineApp withoutIcon;
    withoutIcon.name = u"Team Board"_s;
    withoutIcon.appType = TessavineApp::AppType::tabbed;
    TessavineApp longName = withIcon;
    longName.name = u"An application whose name is far too long for one row of the list"_s;

    struct Look
    {
        QString name;
        TessavineApp app;
        bool hovered;
        bool focused = false;
    };
    const QColor window = Appearance::standardPalette(scheme).color(QPalette::Window);
    for (const Look& look : std::vector<Look>{{u"icon"_s, withIcon, false},
                                              {u"none"_s, withoutIcon, false},
                                              {u"long"_s, longName, false},
                                              {u"hovered"_s, withIcon, true},
                                              {u"focused"_s, withIcon, false, true}}) {
        SCOPED_TRACE(look.name.toStdString());
        QWidget frame;
        frame.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* row = new AppRow(look.app, &store, &frame);
        layout->addWidget(row);
        frame.resize(RowWidth, row->sizeHint().height());
        frame.move(200, 200);
        frame.show();
        QCoreApplication::processEvents();
        if (look.hovered) {
            sendEnter(row);
            row->gearTransition()->setCurrentTime(row->gearTransition()->duration());
        }
        QApplication::setActiveWindow(&frame);
        if (look.focused) {
            row->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(row->hasFocus());
        } else {
            row->clearFocus();
        }
        QCoreApplication::processEvents();
        const QImage image = frame.grab().toImage();
        const QString path =
            TestEnvironment::screenshotFolder() + u"/home-row-"_s + look.name + u"-"_s + suffix + u".png"_s;
        ASSERT_TRUE(image.save(path)) << path.toStdString();
        const auto painted = [&](const QRect& area) {
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (image.pixelColor(x, y) != window)
                        return true;
            return false;
        };
        // Return launches the focused row: its focus is drawn along its edge.
        EXPECT_EQ(painted(QRect(1, image.height() / 2, 3, 1)), look.focused);
        if (!look.focused) {
            EXPECT_EQ(image.pixelColor(2, 2), window);
        }
        // The icon frame sits 16 points in, centred in the row's height; without an icon the
        // placeholder symbol is drawn there.
        EXPECT_TRUE(painted(QRect(16, (image.height() - 24) / 2, 24, 24)));
        if (!look.app.iconImage.image().isNull()) {
            EXPECT_TRUE(colorsNear(image.pixelColor(16 + 4, image.height() / 2), QColor(15, 135, 240), 8))
                << "the drawn icon fills its frame";
        }
        // The gear is drawn only while hovered.
        const bool gearPainted = painted(QRect(RowWidth - 16 - 32, (image.height() - 32) / 2, 32, 32));
        EXPECT_EQ(gearPainted, look.hovered);

        if (look.hovered) {
            // The gear's menu, its destructive entry in red.
            QMenu* menu = row->gearMenu();
            menu->popup(row->gearButton()->mapToGlobal(QPoint(0, 32)));
            QCoreApplication::processEvents();
            const QImage shown = menu->grab().toImage();
            menu->hide();
            ASSERT_TRUE(
                shown.save(TestEnvironment::screenshotFolder() + u"/home-row-menu-"_s + suffix + u".png"_s));
            bool red = false;
            for (int y = shown.height() * 3 / 4; y < shown.height() && !red; ++y)
                for (int x = 0; x < shown.width() && !red; ++x) {
                    const QColor pixel = shown.pixelColor(x, y);
                    red = pixel.red() > 180 && pixel.green() < 90 && pixel.blue() < 90;
                }
            EXPECT_TRUE(red) << "\"Delete\" is drawn in red";
        }
    }
}

INSTANTIATE_APPEARANCE_TEST_SUITE_P(AppRowScreenshotTest);

} // namespace
