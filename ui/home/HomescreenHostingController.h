#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

class HomescreenView;

/// The content controller of the home window: an empty view that hosts one HomescreenView
/// filling it, and that sets the window's limits and look each time it is about to appear.
/// A window whose content is one of these is a home window.
class HomescreenHostingController : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize ContentSize{750, 500};
    static constexpr QSize MinimumSize{750, 500};
    /// Below either of these the window is taken back to ContentSize (650, not 750: a window
    /// a little narrower than the minimum is left to the minimum).
    static constexpr int ResetBelowWidth = 650;
    static constexpr int ResetBelowHeight = 500;

    explicit HomescreenHostingController(QWidget* parent = nullptr);
    ~HomescreenHostingController() override;

    /// A new controller with its view loaded.
    static HomescreenHostingController* createHomescreenController();
    /// Does nothing: the view keeps its list up to date by itself.
    void refreshAppLibrary();

    /// The hosted view; null until the view has loaded.
    HomescreenView* hostingController() const { return m_hostingController; }

    /// Makes a new HomescreenView (and so a new store) in place of the hosted one.
    virtual void embedHomescreenView();
    /// Sets the window's minimum, resets a window that is too small, and its title and look.
    void viewWillAppear();

    /// The controller hosted by a window, or null for any other window.
    static HomescreenHostingController* of(const QWidget* window);
    /// Puts a controller into a window as its content.
    static void setContent(QWidget* window, HomescreenHostingController* controller);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadView();
    void viewDidLoad();

    QPointer<HomescreenView> m_hostingController;
};
