#pragma once

#include <QObject>

class MainMenu;

/// Gives every top-level window that the application shows (not dialogs, sheets, popups or
/// tool windows) a menu bar with the application's menus, as one menu bar serves every
/// window on the desktop the system was designed for.
class WindowMenuBars final : public QObject
{
    Q_OBJECT

public:
    /// Watches the application's windows until destroyed.
    explicit WindowMenuBars(const MainMenu& menu, QObject* parent = nullptr);
    ~WindowMenuBars() override;
    Q_DISABLE_COPY_MOVE(WindowMenuBars)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const MainMenu& m_menu;
};
