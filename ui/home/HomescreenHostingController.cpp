/*
 * Hosts the home view edge to edge in a window, and sets the window's size and title when the
 * program shows it. Construction installs the layout first, because embedding the view adds it to
 * that layout. setContent makes the controller a direct child of the window, and of() finds it
 * again by that relation. Focus passes along proxies from window to controller to view.
 */
#include "ui/home/HomescreenHostingController.h"

#include "ui/home/HomescreenView.h"
#include "ui/kit/WindowFrame.h"

#include <QCoreApplication>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

HomescreenHostingController::HomescreenHostingController(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"HomescreenHostingController"_s);
    loadView();
    viewDidLoad();
}

HomescreenHostingController::~HomescreenHostingController() = default;

HomescreenHostingController* HomescreenHostingController::createHomescreenController()
{
    return new HomescreenHostingController;
}

void HomescreenHostingController::refreshAppLibrary() {}

void HomescreenHostingController::loadView()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The hosted content does not drive the window's minimum or maximum size.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
}

void HomescreenHostingController::viewDidLoad()
{
    embedHomescreenView();
}

// The old view goes before the new one is made. The constructor reaches this method too, and a
// subclass's override does not run from there.
void HomescreenHostingController::embedHomescreenView()
{
    delete m_hostingController;
    auto* view = new HomescreenView(this);
    view->setMinimumSize(0, 0);
    view->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout()->addWidget(view);
    m_hostingController = view;
    setFocusProxy(view);
}

void HomescreenHostingController::viewWillAppear()
{
    QWidget* window = this->window();
    if (window == this)
        return;
    // Judged before the minimum applies: setting it would already widen a narrow window. The
    // content fills the whole window, so its size is the one the rule speaks of (the title
    // bar is the desktop's).
    const QSize frame = window->size();
    // A window of 640 x 600 is reset to 750 x 500 and centred; one of 700 x 520 is only widened to
    // 750 x 520 by the minimum.
    const bool tooSmall = frame.width() < ResetBelowWidth || frame.height() < ResetBelowHeight;
    window->setMinimumSize(MinimumSize);
    if (tooSmall) {
        window->resize(ContentSize);
        WindowFrame::center(window);
    }
    window->setWindowTitle(QCoreApplication::translate("HomescreenIntegration", "Tessavine X"));
}

void HomescreenHostingController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        viewWillAppear();
}

HomescreenHostingController* HomescreenHostingController::of(const QWidget* window)
{
    if (!window)
        return nullptr;
    return window->findChild<HomescreenHostingController*>(QString(), Qt::FindDirectChildrenOnly);
}

// The layout makes the controller a child of the window, which then owns it. A widget holds one
// layout, so the window must not have one yet.
void HomescreenHostingController::setContent(QWidget* window, HomescreenHostingController* controller)
{
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(controller);
    window->setFocusProxy(controller);
}
