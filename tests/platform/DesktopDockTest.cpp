/*
 * Each case starts from a reset home, optionally registers a default and stores a value under one
 * key, then compares DesktopDock::canKeepApps() with the expected answer. A stored value outranks
 * a registered one, and with neither the answer is true.
 */
#include "TestEnvironment.h"

#include "platform/core/UserDefaults.h"
#include "platform/gui/DesktopDock.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct DockCase
{
    // Becomes the test name's suffix, so it must be unique and hold no blanks or punctuation.
    const char* name;
    // Nullopt skips the registration, whereas QVariant(false) registers an explicit no.
    std::optional<QVariant> registered;
    std::optional<QVariant> stored;
    bool canKeep;
};

class DesktopDockTest : public ::testing::TestWithParam<DockCase>
{
protected:
    // The Absent case relies on no value carrying over from an earlier case.
    void SetUp() override { TestEnvironment::resetHome(); }
};

TEST_P(DesktopDockTest, FollowsTheDesktopEntriesSetting)
{
    const DockCase& c = GetParam();
    UserDefaults& defaults = UserDefaults::standard();
    if (c.registered)
        defaults.registerDefaults({{DesktopDock::CreateDesktopEntriesKey, *c.registered}});
    if (c.stored)
        defaults.setObject(DesktopDock::CreateDesktopEntriesKey, *c.stored);
    EXPECT_EQ(DesktopDock::canKeepApps(), c.canKeep);
}

// StoredTextNo needs more than QVariant::toBool(), which turns the text "NO" into true.
INSTANTIATE_TEST_SUITE_P(Settings, DesktopDockTest,
                         ::testing::Values(DockCase{"Absent", std::nullopt, std::nullopt, true},
                                           DockCase{"StoredYes", std::nullopt, QVariant(true), true},
                                           DockCase{"StoredNo", std::nullopt, QVariant(false), false},
                                           DockCase{"StoredTextNo", std::nullopt, QVariant(u"NO"_s), false},
                                           DockCase{"RegisteredYes", QVariant(true), std::nullopt, true},
                                           DockCase{"RegisteredNo", QVariant(false), std::nullopt, false},
                                           DockCase{"StoredNoOverRegisteredYes", QVariant(true),
                                                    QVariant(false), false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
