#include "ui/home/BraveNoticeBanner.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"
#include "ui/wizard/views/WizardLabels.h"

#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

constexpr int Spacing = 8;
constexpr int WarningSize = 11;
constexpr int ChevronSize = 9;
constexpr int CloseSize = 9;
constexpr int CloseFrame = 16;
constexpr int MinimumGap = 4;
constexpr qreal CornerRadius = 8;
constexpr qreal OutlineOpacity = 0.35;

ColorToken orange()
{
    return ColorToken::system(SystemColors::Role::Orange);
}

} // namespace

BraveNoticeBanner::BraveNoticeBanner(std::function<void()> action, std::function<void()> onDismiss,
                                     QWidget* parent)
    : QWidget(parent), m_action(std::move(action))
{
    setObjectName(u"braveNoticeBanner"_s);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMaximumWidth(MaximumWidth);
    setAccessibleName(tr("Brave needs an update"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(Spacing);
    row->addWidget(new SymbolLabel(u"exclamationmark.triangle.fill"_s, WarningSize, orange(), this));
    auto* text = new TokenLabel(tr("Brave needs an update"), SystemFont::font(12),
                                Tokens::Colors::primaryText(), this);
    text->setObjectName(u"braveNoticeText"_s);
    row->addWidget(text);
    row->addSpacing(MinimumGap);
    row->addStretch(1);
    row->addWidget(new SymbolLabel(u"chevron.right"_s, ChevronSize, Tokens::Colors::secondaryText(), this));

    m_dismiss = new QToolButton(this);
    m_dismiss->setObjectName(u"braveNoticeDismissButton"_s);
    m_dismiss->setAutoRaise(true);
    m_dismiss->setFixedSize(CloseFrame, CloseFrame);
    m_dismiss->setToolTip(tr("Dismiss this notice"));
    m_dismiss->setAccessibleName(tr("Dismiss this notice"));
    m_dismiss->setCursor(Qt::ArrowCursor);
    auto* xmark = new SymbolLabel(u"xmark"_s, CloseSize, Tokens::Colors::secondaryText(), m_dismiss);
    xmark->move((CloseFrame - CloseSize) / 2, (CloseFrame - CloseSize) / 2);
    xmark->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_dismiss, &QToolButton::clicked, this, [onDismiss = std::move(onDismiss)] {
        if (onDismiss)
            onDismiss();
    });
    row->addWidget(m_dismiss);

    m_hoverAnimation = new QVariantAnimation(this);
    m_hoverAnimation->setDuration(HoverDuration);
    m_hoverAnimation->setEasingCurve(KitPainting::easeInOut());
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_hoverProgress = value.toReal();
        update();
    });
}

qreal BraveNoticeBanner::tintOpacity() const
{
    return RestingTint + (HoveredTint - RestingTint) * m_hoverProgress;
}

void BraveNoticeBanner::setHovered(bool hovered)
{
    if (m_isHovered == hovered)
        return;
    m_isHovered = hovered;
    m_hoverAnimation->stop();
    m_hoverAnimation->setStartValue(m_hoverProgress);
    m_hoverAnimation->setEndValue(hovered ? 1.0 : 0.0);
    m_hoverAnimation->start();
    Q_EMIT isHoveredChanged(hovered);
}

void BraveNoticeBanner::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void BraveNoticeBanner::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void BraveNoticeBanner::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action)
        m_action();
}

void BraveNoticeBanner::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && m_action) {
        m_action();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BraveNoticeBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = orange().resolve(palette());
    const QPainterPath shape =
        KitPainting::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius);
    painter.fillPath(shape, SystemColors::withOpacity(base, tintOpacity()));
    painter.setPen(QPen(SystemColors::withOpacity(base, OutlineOpacity), 1));
    painter.drawPath(shape);
    if (hasFocus()) {
        painter.setPen(QPen(Tokens::Colors::systemAccent().resolve(palette()), 2));
        painter.drawPath(KitPainting::roundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), CornerRadius));
    }
}
