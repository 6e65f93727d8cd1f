#pragma once

class QObject;
class QWidget;

/// What a classic page tells the object that showed it: that the page (or a child page
/// slid over it) has taken itself out of its parent, or that it moved back to the main
/// page. Both answers do nothing unless the delegate has something to do.
class MoveWindowProtocol
{
public:
    virtual ~MoveWindowProtocol() = default;

    virtual void viewWasRemovedFromSuperView(QWidget* view);
    virtual void viewMoveToMain(QWidget* view);
};

/// A page keeps its delegate as a QPointer<QObject>, which goes null when the delegate goes;
/// this is the delegate's protocol, or null when there is no delegate or it does not take part.
MoveWindowProtocol* moveWindowDelegate(QObject* delegate);
