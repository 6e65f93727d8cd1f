/*
 * Pins the fixed values of two small types the wizard shares: the icon shapes with their stored
 * and displayed texts, and the numbering of the steps.
 */
#include "WizardStoreTestSupport.h"

#include "ui/model/IconShape.h"
#include "ui/wizard/store/WizardStep.h"

#include <gtest/gtest.h>

namespace {

TEST(IconShapeTest, Table)
{
    struct Row
    {
        IconShape shape;
        const char* rawValue;
        const char* displayName;
        const char* symbolName;
    };
    const Row rows[] = {
        {IconShape::circle, "circle", "Circle (Classic)", "circle"},
        {IconShape::roundedSquare, "roundedSquare", "Rounded (Modern)", "app.fill"},
        {IconShape::square, "square", "Square Frame", "square"},
    };
    // The size is asserted first because the loop indexes allCases(); the order of the cases is
    // checked too.
    ASSERT_EQ(IconShape::allCases().size(), 3);
    for (int i = 0; i < 3; ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(IconShape::allCases().at(i), row.shape);
        EXPECT_EQ(row.shape.rawValue(), QLatin1String(row.rawValue));
        EXPECT_EQ(row.shape.displayName(), QLatin1String(row.displayName));
        EXPECT_EQ(row.shape.symbolName(), QLatin1String(row.symbolName));
        EXPECT_EQ(IconShape::fromRawValue(QLatin1String(row.rawValue)), row.shape);
    }
    // The lookup is exact: other capitals, a leading space or an empty text give no shape rather
    // than a default.
    for (const char* text : {"Circle", " circle", "", "roundedsquare", "hexagon"})
        EXPECT_FALSE(IconShape::fromRawValue(QString::fromUtf8(text)).has_value()) << text;
}

TEST(WizardStepTest, RawValuesInOrder)
{
    const QList<WizardStep> steps = allWizardSteps();
    ASSERT_EQ(steps.size(), 4);
    // A step's number equals its place in the list, 0 to 3, and the values just outside, -1 and 4,
    // give none.
    for (int raw = 0; raw < 4; ++raw) {
        EXPECT_EQ(int(steps.at(raw)), raw);
        EXPECT_EQ(wizardStepFromRawValue(raw), steps.at(raw));
    }
    EXPECT_FALSE(wizardStepFromRawValue(-1).has_value());
    EXPECT_FALSE(wizardStepFromRawValue(4).has_value());
}

} // namespace
