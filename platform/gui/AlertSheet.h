#pragma once

#include "platform/gui/Alert.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

/// An alert shown as a sheet that stays open while work goes on: its informative text changes
/// through the handle, its accessory view (a progress bar, say) stays the caller's, and code
/// may close it. Once the sheet has gone, by its button or by close(), the handle still keeps
/// its text but nothing on screen is touched. The sheet holds its window weakly: a window
/// closed meanwhile is not used again. Main thread only.
class AlertSheet final
{
public:
    /// What shows one sheet on screen. The presenter makes it; the sheet drives it.
    class View
    {
    public:
        virtual ~View() = default;
        virtual void setInformativeText(const QString& text) = 0;
        virtual void raise() = 0;
        /// Removes the sheet from the screen without a button; the accessory view is handed
        /// back to its owner (no longer a child of the sheet's window).
        virtual void close() = 0;
    };
    /// Shows the alert modal to the window (a widget; without one, to the active window or on
    /// its own) and returns at once; pressed(answer) is called once when a button is pressed,
    /// after which the sheet deletes the view without closing it (its window goes by itself).
    using Presenter = std::function<std::unique_ptr<View>(const Alert& alert, QObject* window,
                                                          std::function<void(int answer)> pressed)>;

    /// Shows the alert as a sheet on the window (a widget, or none); the handler gets the
    /// button that dismissed it (it is not called when code closes the sheet).
    static std::shared_ptr<AlertSheet> begin(const Alert& alert, QObject* window,
                                             std::function<void(int answer)> completionHandler);

    ~AlertSheet();
    AlertSheet(const AlertSheet&) = delete;
    AlertSheet& operator=(const AlertSheet&) = delete;

    /// True while the sheet is on screen.
    bool isOpen() const { return m_view != nullptr; }
    const Alert& alert() const { return m_alert; }
    QString informativeText() const { return m_alert.informativeText; }
    /// Changes the text; shown when the sheet is open, kept in any case.
    void setInformativeText(const QString& text);
    /// Brings an open sheet to the front; a dismissed one is shown again, with its current
    /// text and the same accessory view, on its window or, when that has gone, as a sheet
    /// without one.
    void bringForward();
    /// Takes the sheet off the screen; nothing happens when it has gone already.
    void close();

    /// Installs the presenter; the application does so once at start.
    static void setPresenter(Presenter presenter);
    /// Shows every sheet through this presenter instead, while set. For tests (the recorder
    /// of platform/widgets); empty restores the application's presenter.
    static void setTestPresenter(Presenter presenter);

private:
    AlertSheet(const Alert& alert, QObject* window, std::function<void(int)> completionHandler);
    void present();
    void dismissed(int answer);

    Alert m_alert;
    QPointer<QObject> m_window;
    std::function<void(int)> m_completionHandler;
    std::unique_ptr<View> m_view;
    std::weak_ptr<AlertSheet> m_self;
};
