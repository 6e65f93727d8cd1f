/*
 * Wraps a page widget in its own top-level window of fixed size and ties their lifetimes together.
 * Closing the window while the page is inside destroys both, since the page is its child. When the
 * page leaves first it has no parent any more, so the window schedules its deletion and then
 * closes itself.
 */
#include "ClassicPageHost.h"

#include "ui/kit/WindowFrame.h"

using namespace Qt::StringLiterals;

ClassicPageHost* ClassicPageHost::open(QWidget* page, const QString& frameName, const QString& title)
{
    auto* host = new ClassicPageHost(page, title);
    WindowFrame::center(host);
    if (!frameName.isEmpty())
        WindowFrame::setFrameAutosaveName(host, frameName);
    WindowFrame::bringForward(host);
    return host;
}

ClassicPageHost::ClassicPageHost(QWidget* page, const QString& title)
    : QWidget(nullptr, Qt::Window), m_page(page)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(u"ClassicPageHost"_s);
    setWindowTitle(title);
    WindowFrame::closeOnCtrlW(this);
    if (!page)
        return;
    page->setParent(this);
    // The page's own size counts only if it was set explicitly; otherwise Qt's default size would
    // be taken. A hint of 300x200 with a minimum of 320x180 gives 320x200.
    const QSize size =
        page->size().isValid() && !page->size().isEmpty() && page->testAttribute(Qt::WA_Resized)
            ? page->size()
            : page->sizeHint().expandedTo(page->minimumSize());
    setFixedSize(size);
    page->setGeometry(0, 0, size.width(), size.height());
    // Reparenting hides a widget, so the page has to be shown again.
    page->show();
}

ClassicPageHost::~ClassicPageHost() = default;

void ClassicPageHost::viewWasRemovedFromSuperView(QWidget* view)
{
    if (!view || view != m_page)
        return;
    // The page is still running the code that left; it goes once that has returned.
    m_page->deleteLater();
    m_page = nullptr;
    close();
}
