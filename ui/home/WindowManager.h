#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

/// The registry of open home windows. A registered window leaves it when it closes; a
/// window counts as a home window when its content is a HomescreenHostingController.
/// Main thread only.
class WindowManager final : public QObject
{
    Q_OBJECT

public:
    /// The one manager, made on first use and kept for the life of the process.
    static WindowManager& shared();

    /// Registers the window (once) and watches for its closing.
    void addWindow(QWidget* window);
    /// Closes every registered home window; other windows are left alone.
    void closeAllHomescreenWindows();
    /// The registered windows, in the order they were added.
    QList<QWidget*> windows() const;
    /// The registered windows that are home windows, in the same order.
    static QList<QWidget*> homescreenWindows(const QList<QWidget*>& windows);
    QList<QWidget*> homescreenWindows() const { return homescreenWindows(windows()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowManager() = default;
    void windowWillClose(QWidget* window);

    QList<QPointer<QWidget>> m_windows;
};
