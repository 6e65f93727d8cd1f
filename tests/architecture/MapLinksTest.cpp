// The map of docs/architecture.md and the layers say what the build files say: each target's
// row names what it links, and the links point down the layers.
#include "BuildLinks.h"
#include "ProductLayers.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QList<TargetLinks> builtLinks()
{
    return parseTargetLinks(
        QString::fromUtf8(TestEnvironment::readFile(QStringLiteral(TESSAVINE_TARGET_LINKS_FILE))));
}

TEST(BuildLinks, TheMapSaysWhatEachTargetLinks)
{
    const QList<TargetLinks> links = builtLinks();
    ASSERT_FALSE(links.isEmpty()) << "nothing in " << TESSAVINE_TARGET_LINKS_FILE;
    const QString map = QString::fromUtf8(
        TestEnvironment::readFile(QStringLiteral(TESSAVINE_SOURCE_DIR) + u"/docs/architecture.md"_s));
    const QStringList mismatches = mapMismatches(map, links);
    EXPECT_TRUE(mismatches.isEmpty()) << qPrintable(mismatches.join(u'\n'));
}

TEST(BuildLinks, TheLinksPointDownTheLayers)
{
    const QStringList mismatches = layerMismatches(builtLinks());
    EXPECT_TRUE(mismatches.isEmpty()) << qPrintable(mismatches.join(u'\n'));
}

// A small map against a small build: each way a row can go stale is named, and rows that say
// what the build says, outside rows and programs beside their library pass.
TEST(BuildLinks, AStaleRowIsSeen)
{
    const QString map =
        u"# Map of a small tree\n"
        "\n"
        "## Map\n"
        "\n"
        "| Folder | CMake target | Links | Role |\n"
        "|---|---|---|---|\n"
        "| `base/` | `base_lib` | none | |\n"
        "| `core/` | `core_lib`, program `core_tool` | `base_lib`, `Qt6::Core`; private: `Zip` | |\n"
        "| `gui/` | `gui_lib` | `core_lib`, `Qt6::Gui` | |\n"
        "| `views/` | `views_lib` | `gui_lib`; private: `Qt6::Svg` | |\n"
        "| `app/` | program `app` | `views_lib` | |\n"
        "| `tests/` | `gui_tests` | `gui_lib` | |\n"
        "\n"
        "## Other\n"
        "\n"
        "| `store/` | `store_lib` | `core_lib` | |\n"_s;
    const QList<TargetLinks> links =
        parseTargetLinks(u"base|base_lib|STATIC_LIBRARY||\n"
                         "core|core_lib|STATIC_LIBRARY|base_lib;Qt6::Core|Zip\n"
                         "core|core_tool|EXECUTABLE||core_lib\n"
                         "gui|gui_lib|STATIC_LIBRARY|core_lib;Qt6::Gui;Qt6::Svg|\n"
                         "views|views_lib|STATIC_LIBRARY|gui_lib;Qt6::Widgets|\n"
                         "app|app|EXECUTABLE||views_lib;gui_lib\n"
                         "store|store_lib|STATIC_LIBRARY|core_lib|\n"_s);
    EXPECT_EQ(
        lines(mapMismatches(map, links)),
        lines({
            u"docs/architecture.md:9 (gui_lib) links: the map says Qt6::Gui, core_lib, the build Qt6::Gui, "
            "Qt6::Svg, core_lib"_s,
            u"docs/architecture.md:10 (views_lib) links: the map says gui_lib, the build Qt6::Widgets, gui_lib"_s,
            u"docs/architecture.md:10 (views_lib) links privately: the map says Qt6::Svg, the build nothing"_s,
            u"docs/architecture.md:11 (app) links: the map says views_lib, the build gui_lib, views_lib"_s,
            u"docs/architecture.md has no row for store_lib of store"_s,
        }));
}

// The layers hold against the links both ways: a link up the layers, and a layer that its
// folder's targets do not link.
TEST(BuildLinks, ALinkAgainstTheLayersIsSeen)
{
    const QList<TargetLinks> links =
        parseTargetLinks(u"platform/base|base_lib|STATIC_LIBRARY||\n"
                         "platform/core|core_lib|STATIC_LIBRARY|base_lib|\n"
                         "platform/gui|gui_lib|STATIC_LIBRARY|core_lib|shell_lib\n"
                         "engine|engine_lib|STATIC_LIBRARY|core_lib|\n"
                         "shell|shell_lib|STATIC_LIBRARY|engine_lib;ui_lib|\n"
                         "ui/analytics|ui_lib|STATIC_LIBRARY|core_lib|\n"
                         "resources/desktop|renderer|EXECUTABLE||Qt6::Gui\n"_s);
    EXPECT_EQ(lines(layerMismatches(links)),
              lines({
                  u"gui_lib links shell_lib of shell, which is not beneath platform/gui"_s,
                  u"renderer of resources/desktop: the folder has no place in the layers"_s,
                  u"the layers put engine on platform/gui, which no target of engine links"_s,
              }));
}

} // namespace
