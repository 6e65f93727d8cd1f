#include "AppRow.h"

#include "ui/home/store/HomescreenStore.h"
#include "ui/kit/AccessibleRole.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"

#include "platform/core/Workspace.h"
#include "platform/gui/Symbols.h"
#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QBoxLayout>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QToolButton>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

// An icon is a large picture drawn small; rows come and go as the list changes, so the small
// copy is kept for as long as the picture itself lives (its cache key names it).
QPixmap scaledIcon(const QImage& image, const QSizeF& size)
{
    const QSize pixels = (size * qApp->devicePixelRatio()).toSize();
    const QString key =
        u"appRowIcon:%1:%2x%3"_s.arg(image.cacheKey()).arg(pixels.width()).arg(pixels.height());
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap::fromImage(image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

constexpr int HorizontalPadding = 16;
constexpr int VerticalPadding = 8;
constexpr int Spacing = 10;
constexpr int TextSpacing = 2;
constexpr qreal IconCornerRadius = 4;
constexpr qreal FocusCornerRadius = 6;
constexpr int PlaceholderSymbolSize = 14;
constexpr int GearSymbolSize = 11;
// The translucent backing of the icon: the window colour, barely there.
constexpr qreal UltraThinMaterialOpacity = 0.3;
// Marks a menu entry that destroys something; its text is drawn in the system red.
const char* const DestructiveProperty = "destructive";

QFont nameFont()
{
    return SystemFont::font(13, QFont::Medium);
}

QFont kindFont()
{
    return SystemFont::font(11);
}

// Draws the entries marked destructive in red; menus have no such role of their own here.
class DestructiveItemStyle final : public QProxyStyle
{
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* menu = qobject_cast<const QMenu*>(widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element == CE_MenuItem && menu && item) {
            const QAction* action = menu->actionAt(option->rect.center());
            if (action && action->property(DestructiveProperty).toBool()) {
                QStyleOptionMenuItem red = *item;
                const QColor color = SystemColors::resolve(SystemColors::Role::Red, option->palette);
                for (QPalette::ColorRole role :
                     {QPalette::Text, QPalette::ButtonText, QPalette::WindowText, QPalette::HighlightedText})
                    red.palette.setColor(role, color);
                QProxyStyle::drawControl(element, &red, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

// The app's icon on the material, or the "app" symbol when it has none.
class AppRowIcon final : public QWidget
{
public:
    AppRowIcon(const DeferredImage& icon, QWidget* parent) : QWidget(parent), m_icon(icon)
    {
        setFixedSize(AppRow::IconSide, AppRow::IconSide);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setIcon(const DeferredImage& icon)
    {
        m_icon = icon;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF frame = rect();
        painter.fillPath(KitPainting::roundedRect(frame, IconCornerRadius),
                         KitPainting::material(palette(), UltraThinMaterialOpacity));
        // Read here, so the icons of rows never drawn are never decoded.
        const QImage image = m_icon.image().largestRepresentation();
        if (!image.isNull()) {
            const QRectF target = KitPainting::fittedCentred(image.size(), frame);
            painter.drawPixmap(target, scaledIcon(image, target.size()), QRectF());
            return;
        }
        const QPixmap symbol =
            Symbols::pixmap(u"app"_s, PlaceholderSymbolSize,
                            Tokens::Colors::secondaryText().resolve(palette()), devicePixelRatioF());
        const QPointF corner = frame.center() - QPointF(PlaceholderSymbolSize, PlaceholderSymbolSize) / 2.0;
        painter.drawPixmap(corner, symbol);
    }

private:
    DeferredImage m_icon;
};

// The name on one line, cut to fit, and the kind below it.
class AppRowTexts final : public QWidget
{
public:
    AppRowTexts(const QString& name, const QString& kind, QWidget* parent)
        : QWidget(parent), m_name(name), m_kind(kind)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QString displayedName() const
    {
        return QFontMetrics(nameFont()).elidedText(m_name, Qt::ElideRight, width());
    }
    QString kind() const { return m_kind; }

    void setTexts(const QString& name, const QString& kind)
    {
        m_name = name;
        m_kind = kind;
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        return {QFontMetrics(nameFont()).horizontalAdvance(m_name), textHeight()};
    }
    QSize minimumSizeHint() const override { return {0, textHeight()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFontMetrics nameMetrics(nameFont());
        painter.setFont(nameFont());
        painter.setPen(Tokens::Colors::primaryText().resolve(palette()));
        painter.drawText(QPointF(0, nameMetrics.ascent()), displayedName());
        painter.setFont(kindFont());
        painter.setPen(Tokens::Colors::secondaryText().resolve(palette()));
        const QFontMetrics kindMetrics(kindFont());
        painter.drawText(QPointF(0, nameMetrics.height() + TextSpacing + kindMetrics.ascent()),
                         kindMetrics.elidedText(m_kind, Qt::ElideRight, width()));
    }

private:
    static int textHeight()
    {
        return QFontMetrics(nameFont()).height() + TextSpacing + QFontMetrics(kindFont()).height();
    }

    QString m_name;
    QString m_kind;
};

namespace {

// The gear: its symbol drawn at the transition's scale and opacity, no bezel.
class GearButton final : public QToolButton
{
public:
    explicit GearButton(QWidget* parent) : QToolButton(parent)
    {
        setFixedSize(AppRow::GearSide, AppRow::GearSide);
        setPopupMode(QToolButton::InstantPopup);
        setAutoRaise(true);
        setCursor(Qt::ArrowCursor);
    }

    void setProgress(qreal progress)
    {
        m_progress = progress;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(m_progress);
        const qreal scale = AppRow::GearStartScale + (1.0 - AppRow::GearStartScale) * m_progress;
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.scale(scale, scale);
        const QPixmap symbol =
            Symbols::pixmap(u"gearshape.fill"_s, GearSymbolSize,
                            Tokens::Colors::secondaryText().resolve(palette()), devicePixelRatioF());
        painter.drawPixmap(QPointF(-GearSymbolSize / 2.0, -GearSymbolSize / 2.0), symbol);
    }
    // The whole square takes clicks, not only the drawn symbol.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    qreal m_progress = 0;
};

} // namespace

AppRow::AppRow(const TessavineApp& app, HomescreenStore* store, QWidget* parent)
    : QWidget(parent), m_app(app), m_store(store)
{
    setObjectName(u"AppRow"_s);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    AccessibleRole::set(this, QAccessible::ListItem);
    setAccessibleName(app.name);
    setAccessibleDescription(kindOf(app));

    m_iconView = new AppRowIcon(app.iconImage, this);
    m_textsView = new AppRowTexts(app.name, kindOf(app), this);

    // The gear keeps its place while hidden, so the row does not change height on hover.
    auto* gearSlot = new QWidget(this);
    gearSlot->setFixedSize(GearSide, GearSide);
    auto* gear = new GearButton(gearSlot);
    m_gearButton = gear;
    m_gearButton->setObjectName(u"gearButton"_s);
    m_gearButton->setAccessibleName(tr("Actions"));
    // From the keyboard the menu key opens the gear's menu and Tab goes from row to row; the
    // gear shows only under the pointer.
    m_gearButton->setFocusPolicy(Qt::NoFocus);
    m_gearButton->hide();
    buildMenu();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(HorizontalPadding, VerticalPadding, HorizontalPadding, VerticalPadding);
    layout->setSpacing(Spacing);
    layout->addWidget(m_iconView, 0, Qt::AlignVCenter);
    layout->addWidget(m_textsView, 1, Qt::AlignVCenter);
    layout->addWidget(gearSlot, 0, Qt::AlignVCenter);

    m_gearTransition = new QVariantAnimation(this);
    m_gearTransition->setDuration(GearTransitionDuration);
    m_gearTransition->setEasingCurve(KitPainting::easeInOut());
    connect(m_gearTransition, &QVariantAnimation::valueChanged, this,
            [gear](const QVariant& value) { gear->setProgress(value.toReal()); });
    connect(m_gearTransition, &QVariantAnimation::finished, this, [this] {
        if (!m_isHovered)
            m_gearButton->hide();
    });
}

AppRow::~AppRow() = default;

QString AppRow::kindOf(const TessavineApp& app)
{
    return app.appType == TessavineApp::AppType::tabbed ? tr("Tabbed App") : tr("Standard App");
}

void AppRow::setApp(const TessavineApp& app)
{
    m_app = app;
    m_iconView->setIcon(app.iconImage);
    m_textsView->setTexts(app.name, kindOf(app));
    setAccessibleName(app.name);
    setAccessibleDescription(kindOf(app));
}

void AppRow::buildMenu()
{
    m_gearMenu = new QMenu(this);
    m_gearMenu->setObjectName(u"gearMenu"_s);
    auto* style = new DestructiveItemStyle;
    style->setParent(m_gearMenu);
    m_gearMenu->setStyle(style);

    m_gearMenu->addAction(tr("Launch"), this, [this] {
        if (m_store)
            m_store->launchApp(TessavineApp(m_app));
    });
    m_gearMenu->addAction(tr("Duplicate"), this, [this] {
        if (m_store)
            m_store->duplicateApp(TessavineApp(m_app));
    });
    m_gearMenu->addAction(tr("Edit"), this, [this] {
        if (!m_store)
            return;
        m_store->setEditingApp(TessavineApp(m_app));
        m_store->setShowingAppEdit(true);
    });
    m_gearMenu->addAction(tr("Export"), this, [this] {
        if (m_store)
            m_store->exportConfiguration(TessavineApp(m_app));
    });
    m_gearMenu->addAction(tr("Show in Folder"), this, [this] {
        if (const QString path = m_app.appPath; !path.isEmpty())
            Workspace::revealFile(path);
    });
    m_gearMenu->addSeparator();
    QAction* remove = m_gearMenu->addAction(tr("Delete"), this, [this] {
        if (m_store)
            m_store->deleteApp(TessavineApp(m_app));
    });
    remove->setProperty(DestructiveProperty, true);

    m_gearButton->setMenu(m_gearMenu);
    // The open menu takes the pointer; the gear stays until the menu closes, and then only
    // where the pointer is.
    connect(m_gearMenu, &QMenu::aboutToHide, this, [this] { setHovered(isUnderPointer()); });
}

QString AppRow::displayedName() const
{
    return m_textsView->displayedName();
}

QString AppRow::kindText() const
{
    return m_textsView->kind();
}

bool AppRow::event(QEvent* event)
{
    // While a window it opened (a confirmation, a sheet) blocked this one, the row heard of no
    // leave or enter: the pointer may be anywhere now.
    if (event->type() == QEvent::WindowUnblocked && !m_gearMenu->isVisible())
        setHovered(isUnderPointer());
    return QWidget::event(event);
}

void AppRow::paintEvent(QPaintEvent*)
{
    // Return launches the focused row, so the row shows that it has the focus.
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Tokens::Colors::systemAccent().resolve(palette()), 2));
    painter.drawPath(KitPainting::roundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), FocusCornerRadius));
}

void AppRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void AppRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!m_gearMenu->isVisible())
        setHovered(false);
}

void AppRow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_store) {
        m_store->launchApp(TessavineApp(m_app));
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void AppRow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_store)
            m_store->launchApp(TessavineApp(m_app));
        return;
    case Qt::Key_Menu:
        setHovered(true);
        m_gearTransition->setCurrentTime(m_gearTransition->duration());
        m_gearMenu->popup(m_gearButton->mapToGlobal(QPoint(0, m_gearButton->height())));
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool AppRow::isUnderPointer() const
{
    // Asked of the pointer itself: while the menu held it the row heard of no leave or enter
    // (a desktop's pointer grab), so underMouse() may still say where the pointer was when
    // the menu opened.
    return isVisible() && visibleRegion().contains(mapFromGlobal(QCursor::pos()));
}

void AppRow::setHovered(bool hovered)
{
    if (m_isHovered == hovered)
        return;
    m_isHovered = hovered;
    // A gear still on its way in or out turns back from where it is.
    const qreal from = m_gearButton->isHidden() ? 0.0 : m_gearTransition->currentValue().toReal();
    m_gearTransition->stop();
    m_gearTransition->setStartValue(from);
    m_gearTransition->setEndValue(hovered ? 1.0 : 0.0);
    if (hovered)
        m_gearButton->show();
    m_gearTransition->start();
    Q_EMIT isHoveredChanged(hovered);
}
