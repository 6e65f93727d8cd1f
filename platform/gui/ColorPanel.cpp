/*
 * Keeps the shared panel's colour and visibility and passes requests from code on to the presenter
 * functions that are installed. The user's actions come back through userChangedColor() and
 * userClosed(), which update the same state without calling the presenter again. Only the user's
 * path emits colorChanged.
 */
#include "ColorPanel.h"

#include <QCoreApplication>

namespace {

ColorPanel::Presenter& currentPresenter()
{
    static ColorPanel::Presenter presenter;
    return presenter;
}

} // namespace

ColorPanel& ColorPanel::shared()
{
    // Parented to the application, so its connections end with it rather than after it.
    static ColorPanel* const panel = [] {
        auto* made = new ColorPanel;
        made->setParent(QCoreApplication::instance());
        return made;
    }();
    return *panel;
}

void ColorPanel::setColor(const QColor& color)
{
    m_color = color;
    if (const auto& set = currentPresenter().setColor)
        set(color);
}

void ColorPanel::makeKeyAndOrderFront()
{
    if (const auto& show = currentPresenter().show)
        show(m_color);
    setVisible(true);
}

void ColorPanel::close()
{
    if (const auto& close = currentPresenter().close)
        close();
    setVisible(false);
}

void ColorPanel::setPresenter(Presenter presenter)
{
    currentPresenter() = std::move(presenter);
}

void ColorPanel::userChangedColor(const QColor& color)
{
    m_color = color;
    Q_EMIT colorChanged(color);
}

void ColorPanel::userClosed()
{
    setVisible(false);
}

// Emits only on a real change, so a window that answers close() by calling userClosed() still
// causes one signal.
void ColorPanel::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    Q_EMIT visibilityChanged(visible);
}
