// Added to every test program that does not ask for widgets. The engine, the shared records
// and the stores reach alerts and panels only through presenters that the application
// installs, so a widget library in such a program means one slipped into their links.

#include "LoadedLibraries.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(LinkCheck, LoadsNoWidgetLibrary)
{
    const QStringList loaded = loadedLibrariesNamed(u"libQt6Widgets"_s);
    EXPECT_TRUE(loaded.isEmpty()) << "widget libraries loaded: " << loaded.join(u", "_s).toStdString();
}

} // namespace
