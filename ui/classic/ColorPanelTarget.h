#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

/// The one receiver of the shared colour panel's changes: the object that last opened the
/// panel. It is held weakly, so a change made after that object is gone reaches no one.
class ColorPanelTarget final : public QObject
{
    Q_OBJECT

public:
    static ColorPanelTarget& shared();

    /// From now on every colour change calls `action` while `receiver` lives.
    void setTarget(QObject* receiver, std::function<void()> action);
    /// Sends the changes nowhere, when `receiver` is the target.
    void clearTarget(QObject* receiver);
    QObject* target() const { return m_receiver; }

private:
    ColorPanelTarget();
    void colorChanged();

    QPointer<QObject> m_receiver;
    std::function<void()> m_action;
};
