// Dependencies point one way: every folder of the product includes only its own headers and
// those of the folders beneath it. The table is the map of docs/architecture.md; a folder that
// is not in it fails the test until it is given its place.
#include "IncludeCheck.h"
#include "ProductLayers.h"
#include "TestEnvironment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(IncludeLayers, TheTableHasNoCycle)
{
    const QHash<QString, QSet<QString>> reachable = reachableFolders();
    for (const Layer& layer : productLayers())
        EXPECT_FALSE(reachable.value(layer.folder).contains(layer.folder))
            << qPrintable(layer.folder) << " reaches itself through the folders beneath it";
}

TEST(IncludeLayers, NoFolderIncludesOneAboveIt)
{
    const QString root = QStringLiteral(TESSAVINE_SOURCE_DIR);
    ASSERT_FALSE(productFiles(root).isEmpty()) << "no source found under " << qPrintable(root);
    const QStringList violations = includeViolations(root);
    EXPECT_TRUE(violations.isEmpty()) << qPrintable(violations.join(u'\n'));
}

// The check sees a climbing include: a row of the table that does not reach a folder above it.
TEST(IncludeLayers, AClimbingIncludeIsSeen)
{
    const QHash<QString, QSet<QString>> reachable = reachableFolders();
    const struct
    {
        QString from;
        QString to;
        bool allowed;
    } cases[]{
        {u"ui/wizard/views"_s, u"ui/quickform"_s, false},
        {u"ui/quickform"_s, u"ui/wizard/views"_s, true},
        {u"ui/kit"_s, u"ui/model"_s, false},
        {u"engine"_s, u"shell"_s, false},
        {u"shell"_s, u"ui/home"_s, false},
        {u"app"_s, u"platform/base"_s, true},
        {u"companions/launcher"_s, u"platform/core"_s, false},
        {u"tools"_s, u"platform/base"_s, false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(reachable.value(row.from).contains(row.to), row.allowed)
            << qPrintable(row.from) << " -> " << qPrintable(row.to);
}

// A small tree with one include of each spelling: the file each names is found as the
// compiler finds it, and only the climbing ones, or a file in a folder without a layer, fail.
TEST(IncludeLayers, EverySpellingOfAnIncludeIsResolved)
{
    QTemporaryDir tree;
    ASSERT_TRUE(tree.isValid());
    const QString root = tree.path();
    for (const char* header : {"ui/quickform/TabRow.h", "ui/home/AppRow.h", "ui/wizard/views/StepView.h",
                               "ui/wizard/store/WizardStore.h", "engine/VKBulkApp.h", "platform/core/Log.h"})
        TestEnvironment::writeFile(root + u'/' + QLatin1String(header), "#pragma once\n");
    TestEnvironment::writeFile(root + u"/ui/wizard/views/BasicsStep.cpp"_s,
                               "#include \"StepView.h\"\n"
                               "#include \"ui/wizard/store/WizardStore.h\"\n"
                               "#include \"../store/WizardStore.h\"\n"
                               "#include <platform/core/Log.h>\n"
                               "#include <QString>\n"
                               "#include \"Generated.h\"\n"
                               "#include \"../../quickform/TabRow.h\"\n"
                               "  #  include <ui/home/AppRow.h>\n");
    // resources/ holds files only; a program there has no place.
    TestEnvironment::writeFile(root + u"/resources/desktop/Tool.cpp"_s, "#include <QImage>\n");
    TestEnvironment::writeFile(root + u"/tools/Renderer.cpp"_s, "#include \"../engine/VKBulkApp.h\"\n");
    // What tests include is theirs alone.
    TestEnvironment::writeFile(root + u"/tests/engine/Test.cpp"_s, "#include \"ui/home/AppRow.h\"\n");

    QStringList targets;
    for (const Include& include : includesOf(root, u"ui/wizard/views/BasicsStep.cpp"_s))
        targets.append(QString::number(include.line) + u' ' + include.target);
    EXPECT_EQ(lines(targets), lines({u"1 ui/wizard/views/StepView.h"_s, u"2 ui/wizard/store/WizardStore.h"_s,
                                     u"3 ui/wizard/store/WizardStore.h"_s, u"4 platform/core/Log.h"_s,
                                     u"7 ui/quickform/TabRow.h"_s, u"8 ui/home/AppRow.h"_s}));

    EXPECT_EQ(
        lines(includeViolations(root)),
        lines({
            u"resources/desktop/Tool.cpp: the folder resources/desktop has no place in the layers; add it "
            "to the table"_s,
            u"tools/Renderer.cpp:1 includes ../engine/VKBulkApp.h (engine/VKBulkApp.h): tools must not "
            "reach engine"_s,
            u"ui/wizard/views/BasicsStep.cpp:7 includes ../../quickform/TabRow.h (ui/quickform/TabRow.h): "
            "ui/wizard/views must not reach ui/quickform"_s,
            u"ui/wizard/views/BasicsStep.cpp:8 includes ui/home/AppRow.h (ui/home/AppRow.h): "
            "ui/wizard/views must not reach ui/home"_s,
        }));
}

} // namespace
