#pragma once

#include "ui/model/TessavineApp.h"

#include <QPointer>
#include <QWidget>

class HomescreenStore;
class QMenu;
class QToolButton;
class QVariantAnimation;

/// One generated app in the library's list: its icon, name and kind, and, while the pointer
/// is over the row, a gear button whose menu holds the actions on the app. A double-click
/// launches the app. From the keyboard, Return launches and the menu key opens the gear's
/// menu. Every action goes to the store; the row keeps only its hover state.
class AppRow final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool isHovered READ isHovered NOTIFY isHoveredChanged)

public:
    /// The gear's entrance and exit, in milliseconds (ease-in-out).
    static constexpr int GearTransitionDuration = 150;
    /// The gear's scale when it starts to enter and when it has left.
    static constexpr qreal GearStartScale = 0.9;
    static constexpr int IconSide = 24;
    static constexpr int GearSide = 32;

    /// The store is shared with the home window and must outlive the row.
    AppRow(const TessavineApp& app, HomescreenStore* store, QWidget* parent = nullptr);
    ~AppRow() override;

    const TessavineApp& app() const { return m_app; }
    /// Shows another app in this row (the list reuses its rows as the apps change). Each
    /// action works on the app it was started for.
    void setApp(const TessavineApp& app);
    /// "Tabbed App" or "Standard App" for the app.
    static QString kindOf(const TessavineApp& app);
    bool isHovered() const { return m_isHovered; }

    /// The gear button ("gearButton"); hidden while the pointer is elsewhere.
    QToolButton* gearButton() const { return m_gearButton; }
    /// The gear's menu ("gearMenu").
    QMenu* gearMenu() const { return m_gearMenu; }
    /// Runs the gear in (0 to 1) and out (1 to 0).
    QVariantAnimation* gearTransition() const { return m_gearTransition; }
    /// The name as drawn: on one line, cut with an ellipsis when it does not fit.
    QString displayedName() const;
    /// "Tabbed App" or "Standard App".
    QString kindText() const;

Q_SIGNALS:
    void isHoveredChanged(bool hovered);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildMenu();
    void setHovered(bool hovered);
    bool isUnderPointer() const;

    TessavineApp m_app;
    QPointer<HomescreenStore> m_store;
    bool m_isHovered = false;
    class AppRowIcon* m_iconView = nullptr;
    class AppRowTexts* m_textsView = nullptr;
    QToolButton* m_gearButton = nullptr;
    QMenu* m_gearMenu = nullptr;
    QVariantAnimation* m_gearTransition = nullptr;
};
