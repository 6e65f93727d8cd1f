/*
 * Paints the sidebar in two layers: the widget fills itself with the material, and a child view
 * over it adds the tint. The tint colour travels as a dynamic property on that child, written by
 * applySidebarTint() and read by the child's paintEvent() and by tintOf(). The constructor sets it
 * once, and changeEvent() works it out again when the palette or the parent changes.
 */
#include "ui/home/WelcomeSidebarBackground.h"

#include "ui/kit/KitPainting.h"

#include "platform/gui/Appearance.h"
#include "platform/gui/SystemColors.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The material is the window colour, nearly opaque, as a sidebar seen over a plain desktop.
constexpr qreal MaterialOpacity = 0.92;
// The writer and both readers share this name; a mismatch would only show as an invalid colour.
const char* const TintProperty = "sidebarTint";

// A plain view filled with one colour.
class TintView final : public QWidget
{
public:
    explicit TintView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), property(TintProperty).value<QColor>());
    }
};

} // namespace

WelcomeSidebarBackground::WelcomeSidebarBackground(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"welcomeSidebarTint"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tint = new TintView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tint);
    applySidebarTint(m_tint, this);
}

void WelcomeSidebarBackground::applySidebarTint(QWidget* tintView, const QWidget* background)
{
    if (!tintView)
        return;
    // One dark palette is enough: a dark widget in a light application still gets black at 0.15.
    const bool dark =
        Appearance::isDark(QApplication::palette()) || Appearance::isDark(background->palette());
    const QColor tint = dark ? SystemColors::withOpacity(SystemColors::black(), DarkTintAlpha)
                             : SystemColors::withOpacity(SystemColors::white(), LightTintAlpha);
    tintView->setProperty(TintProperty, tint);
    // Setting a dynamic property repaints nothing by itself.
    tintView->update();
}

QColor WelcomeSidebarBackground::tintOf(const QWidget* tintView)
{
    return tintView->property(TintProperty).value<QColor>();
}

void WelcomeSidebarBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), KitPainting::material(palette(), MaterialOpacity));
}

void WelcomeSidebarBackground::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new parent counts too, because the widget may inherit a different palette from it.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange ||
        event->type() == QEvent::ParentChange) {
        // The tint view is the only child made here, so the first direct child is the one to
        // colour.
        const QList<QWidget*> subviews = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        if (!subviews.isEmpty())
            applySidebarTint(subviews.first(), this);
    }
}
