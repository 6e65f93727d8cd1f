#pragma once

#include <QColor>
#include <QObject>

#include <functional>

/// The application's one shared colour panel: a non-modal window that shows a colour and
/// reports every change the user makes to it, without buttons to confirm or cancel.
///
/// The value links no widgets: the application installs the presenter that shows the window
/// (platform/widgets). Without a presenter (tests, programs without windows) the panel only
/// keeps its colour and visibility, and tests play the user with userChangedColor().
class ColorPanel final : public QObject
{
    Q_OBJECT

public:
    /// The one panel of the application, made on first use on the main thread.
    static ColorPanel& shared();

    QColor color() const { return m_color; }
    /// Sets the colour the panel shows; no change is reported for it.
    void setColor(const QColor& color);
    /// Whether changes are reported while the user is still dragging (always, here: the
    /// window reports each change it gets).
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous) { m_continuous = continuous; }

    /// Shows the panel and brings it to the front with the keyboard focus.
    void makeKeyAndOrderFront();
    /// Closes the panel; it keeps its colour, and opens with it again.
    void close();
    bool isVisible() const { return m_visible; }

    /// What the window behind the panel does; each function may be empty.
    struct Presenter
    {
        std::function<void(const QColor& color)> show;
        std::function<void(const QColor& color)> setColor;
        std::function<void()> close;
    };
    /// Installs the presenter; the application does so once at start. Empty removes it.
    static void setPresenter(Presenter presenter);

    /// The user picked a colour in the panel: it becomes the panel's colour and is reported
    /// through colorChanged. Called by the presenter's window, and by tests in its place.
    void userChangedColor(const QColor& color);
    /// The user closed the panel's window.
    void userClosed();

Q_SIGNALS:
    /// A colour change made in the panel by the user.
    void colorChanged(const QColor& color);
    void visibilityChanged(bool visible);

private:
    ColorPanel() = default;
    void setVisible(bool visible);

    QColor m_color = Qt::white;
    bool m_continuous = false;
    bool m_visible = false;
};
