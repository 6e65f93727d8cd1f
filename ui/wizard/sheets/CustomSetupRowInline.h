#pragma once

#include "ui/kit/HoverProgress.h"
#include "ui/wizard/store/CustomQuickSetup.h"

#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QVariantAnimation;
class SystemStyleButton;

/// One saved quick setup in the tab sheet's list: its name, description and first two
/// addresses, and "Add", "Edit" and "Delete", which run the owner's actions. The buttons are
/// faint until the pointer is over the row, which then takes a light tint.
class CustomSetupRowInline final : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    static constexpr int HoverAnimationDuration = HoverProgress::Duration;
    static constexpr qreal RestingButtonOpacity = 0.7;
    static constexpr qreal HoveredFillOpacity = 0.05;
    static constexpr qreal CornerRadius = 6;
    /// Addresses shown as chips; the rest are counted.
    static constexpr int ChipCount = 2;

    CustomSetupRowInline(CustomQuickSetup setup, Action onApply, Action onEdit, Action onDelete,
                         QWidget* parent = nullptr);

    /// The short form of an address: its host without "www.", or the trimmed text when it
    /// has none.
    static QString displayHost(const QString& address);

    const CustomQuickSetup& setup() const { return m_setup; }
    bool isHovered() const { return m_hover.isHovered(); }
    /// 0 resting, 1 hovered, in between while the fade runs.
    qreal hoverProgress() const { return m_hover.value(); }
    QVariantAnimation* hoverAnimation() const { return m_hover.animation(); }
    qreal buttonOpacity() const;
    QColor fillColor() const;

    SystemStyleButton* applyButton() const { return m_apply; }
    SystemStyleButton* editButton() const { return m_edit; }
    SystemStyleButton* deleteButton() const { return m_delete; }
    /// The hosts of the chips, in order, and the "+ N more" text (empty when absent).
    QStringList chipTexts() const;
    QString moreText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void applyHoverProgress(qreal progress);

    const CustomQuickSetup m_setup;
    HoverProgress m_hover;
    QGraphicsOpacityEffect* m_buttonsOpacity;
    SystemStyleButton* m_apply;
    SystemStyleButton* m_edit;
    SystemStyleButton* m_delete;
};
