/*
 * Shows two tiles side by side over sample records. The helpers build one catalogue entry and one
 * app in memory, both with the drawn logo as their icon, and the constructor hands them to the
 * tiles. showWindow creates the window, centres it and brings it forward.
 */
#include "ClassicTilesWindow.h"

#include "VKAppCatalogueViewItem.h"
#include "VKAppCollectionViewItem.h"

#include "ui/kit/GlowingLogo.h"
#include "ui/kit/WindowFrame.h"

#include "platform/core/Paths.h"

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Twice ClassicTileItem::IconSide, which is 72.
constexpr int SampleIconSide = 144;

VKEditorItemPtr sampleCatalogueEntry()
{
    VKEditorItemPtr entry = VKEditorItem::initWithDictionary(
        {{u"name"_s, u"Mail"_s}, {u"url"_s, u"https://mail.example.com"_s}, {u"icon_name"_s, u"mail"_s}},
        [](const QString&) { return Image(GlowingLogo::logoImage(SampleIconSide)); });
    return entry;
}

VKAppItemPtr sampleApp()
{
    auto app = std::make_shared<VKAppItem>();
    app->setName(u"Team Notes"_s);
    // The path is only put together; nothing is created there.
    app->setPath(Paths::defaultApplicationsFolder() + u"/Team Notes.app"_s);
    app->setUrls({u"https://notes.example.com"_s});
    app->setAppIcon(Image(GlowingLogo::logoImage(SampleIconSide)));
    return app;
}

} // namespace

// Qt::Window keeps this a window of its own even when a parent is given.
ClassicTilesWindow::ClassicTilesWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(u"ClassicTilesWindow"_s);
    setWindowTitle(tr("Catalogue and Grid Tiles"));

    m_catalogueItem = new VKAppCatalogueViewItem(this);
    m_catalogueItem->setRepresentedObject(sampleCatalogueEntry());
    m_gridItem = new VKAppCollectionViewItem(this);
    m_gridItem->setRepresentedObject(sampleApp());

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);
    layout->addWidget(m_catalogueItem);
    layout->addWidget(m_gridItem);
}

ClassicTilesWindow* ClassicTilesWindow::showWindow()
{
    auto* window = new ClassicTilesWindow;
    // The window has no parent to delete it, so closing does; the returned pointer must not be
    // used after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    WindowFrame::center(window);
    WindowFrame::bringForward(window);
    return window;
}
