/*
 * Checks a settings row through its parts: the title, description and hint labels and the switch.
 * One test builds rows from a table and compares the hint, the enabled state and the title colour
 * with what the title and the disabled flag call for. The other clicks the switch and watches the
 * change signal, to tell a user's turn from a value set by code.
 */
#include "KitTestSupport.h"
#include "TestEnvironment.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/SettingToggleRow.h"
#include "ui/kit/ToggleSwitch.h"

#include "platform/gui/Appearance.h"
#include "platform/gui/SystemColors.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(SettingToggleRowTest, ADisabledMultiTabRowExplainsWhyAndOthersDoNot)
{
    // The hint needs both a disabled row and "Multi-Tab" in the title in exactly that case:
    // "Multi-Tab" alone is enough, while "multi-tab" and "MULTI-TAB" are not.
    const struct Case
    {
        const char* title;
        bool disabled;
        bool hint;
    } cases[] = {
        {"Enable Multi-Tab Support", true, true},  {"Enable Multi-Tab Support", false, false},
        {"Enable Incognito Mode", true, false},    {"Enable multi-tab support", true, false},
        {"Enable MULTI-TAB Support", true, false}, {"Multi-Tab", true, true},
    };
    for (const Case& c : cases) {
        const QString title = QString::fromUtf8(c.title);
        SettingToggleRow row(title, u"Allow multiple tabs within the app"_s, true, true, true, c.disabled);
        EXPECT_EQ(SettingToggleRow::showsAutomaticHint(title, c.disabled), c.hint) << c.title << c.disabled;
        // The row is never shown, so isVisible() would be false throughout; isVisibleTo() tells
        // whether the label would appear along with the row.
        EXPECT_EQ(row.hintLabel()->isVisibleTo(&row), c.hint) << c.title << c.disabled;
        EXPECT_EQ(row.toggle()->isEnabled(), !c.disabled);
        const QColor titleColor = row.titleLabel()->palette().color(QPalette::WindowText);
        const ColorToken& expected =
            c.disabled ? Tokens::Colors::secondaryText() : Tokens::Colors::primaryText();
        EXPECT_EQ(titleColor, expected.resolve(row.palette())) << c.title;
    }
    SettingToggleRow row(u"Enable Multi-Tab Support"_s, QString(), false, true, false, true);
    EXPECT_EQ(row.hintLabel()->text(), u"Automatically enabled for Opera browser and incognito mode"_s);
    EXPECT_TRUE(row.hintLabel()->font().italic());
    EXPECT_EQ(row.hintLabel()->palette().color(QPalette::WindowText),
              SystemColors::resolve(SystemColors::Role::Orange, row.palette()));
}

TEST(SettingToggleRowTest, TheSwitchReportsTheUsersTurnsAndShowsTheValueItIsGiven)
{
    SettingToggleRow row(u"Register App as Browser"_s, u"<b>shown as written</b>"_s, false, true, false,
                         false);
    row.resize(400, 80);
    row.show();
    EXPECT_EQ(row.descriptionLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(row.descriptionLabel()->wordWrap());
    EXPECT_TRUE(row.isFirst());
    EXPECT_FALSE(row.isLast());

    QSignalSpy turned(&row, &SettingToggleRow::isOnChanged);
    QTest::mouseClick(row.toggle(), Qt::LeftButton);
    ASSERT_EQ(turned.size(), 1);
    EXPECT_TRUE(turned.first().first().toBool());
    row.setIsOn(false);
    EXPECT_FALSE(row.isOn());
    EXPECT_EQ(turned.size(), 1) << "a value set from outside is not reported back";

    row.setIsDisabled(true);
    // The row is off at this point, so a click that got through would turn it on and raise the
    // signal count to 2.
    QTest::mouseClick(row.toggle(), Qt::LeftButton);
    EXPECT_FALSE(row.isOn());
    EXPECT_EQ(turned.size(), 1);
}

} // namespace
