/*
 * Fills a widget with a new one-page form, edge to edge on its own background colour, and holds
 * its delegate as a weak QObject pointer.
 */
#include "AppCreationHostingController.h"

#include "AppCreationView.h"

#include "platform/gui/SystemColors.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AppCreationHostingController::AppCreationHostingController(QWidget* parent)
    : QWidget(parent), m_view(new AppCreationView)
{
    setObjectName(u"appCreationHostingController"_s);
    setAutoFillBackground(true);
    QPalette fill = palette();
    fill.setColor(QPalette::Window, SystemColors::resolve(SystemColors::Role::ControlBackground, fill));
    setPalette(fill);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

AppCreationHostingDelegate* AppCreationHostingController::delegate() const
{
    // The interface is not a QObject, so it is found by a cross-cast at run time. The result is
    // null when no delegate is set, when it has been destroyed, or when it does not implement the
    // interface.
    return dynamic_cast<AppCreationHostingDelegate*>(m_delegate.data());
}
