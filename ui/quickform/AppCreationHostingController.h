#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

class AppCreationView;

/// What a host of the one-page form could be told. Nothing in the application assigns a
/// delegate or calls these; they are kept for hosts that embed the form.
class AppCreationHostingDelegate
{
public:
    virtual ~AppCreationHostingDelegate() = default;
    virtual void appCreationDidComplete() {}
    virtual void appCreationDidCancel() {}
    virtual void appCreationDidStart() {}
};

/// The one-page form ready to be placed in a window or a sheet: a new form with a new store,
/// on the control background, asking for 700 x 600.
class AppCreationHostingController final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize PreferredContentSize{700, 600};

    explicit AppCreationHostingController(QWidget* parent = nullptr);

    AppCreationView* rootView() const { return m_view; }
    QSize preferredContentSize() const { return PreferredContentSize; }
    QSize sizeHint() const override { return PreferredContentSize; }

    /// Empty when the controller is made. Held weakly.
    AppCreationHostingDelegate* delegate() const;
    void setDelegate(QObject* delegate) { m_delegate = delegate; }

private:
    AppCreationView* m_view;
    QPointer<QObject> m_delegate;
};
