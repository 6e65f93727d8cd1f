/*
 * Stores window frames as text in the user defaults and checks them when reading back. The tracker
 * made by track() listens to the window's four geometry signals, records each new frame at once
 * and writes it when its timer fires. If the window is destroyed first, the tracker's destructor
 * writes the pending frame.
 */
#include "FrameAutosave.h"

#include "platform/core/OneShotTimer.h"
#include "platform/core/UserDefaults.h"

#include <QObject>
#include <QStringList>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// Lives as the window's child: it goes with the window and saves what is still pending.
class FrameTracker final : public QObject
{
public:
    FrameTracker(QWindow* window, QString name) : QObject(window), m_window(window), m_name(std::move(name))
    {
        const auto changed = [this] {
            frameChanged();
        };
        connect(window, &QWindow::xChanged, this, changed);
        connect(window, &QWindow::yChanged, this, changed);
        connect(window, &QWindow::widthChanged, this, changed);
        connect(window, &QWindow::heightChanged, this, changed);
    }

    // The window is half destroyed by now: only the frame recorded earlier is used.
    ~FrameTracker() override
    {
        // False when the timer has already saved the last frame or the window never changed, so
        // nothing is written then.
        if (m_pending)
            FrameAutosave::saveFrame(m_name, m_frame);
    }

private:
    void frameChanged()
    {
        m_frame = m_window->geometry();
        m_pending = true;
        m_saveTimer.start(FrameAutosave::SaveDelay, [this] {
            m_pending = false;
            FrameAutosave::saveFrame(m_name, m_frame);
        });
    }

    QWindow* m_window;
    QString m_name;
    QRect m_frame;
    bool m_pending = false;
    OneShotTimer m_saveTimer;
};

} // namespace

QString FrameAutosave::defaultsKey(const QString& name)
{
    return u"NSWindow Frame "_s + name;
}

std::optional<QRect> FrameAutosave::savedFrame(const QString& name)
{
    // An empty text splits into one empty part and fails the count below, as does a doubled space,
    // which adds a fifth part.
    const QStringList parts = UserDefaults::standard().string(defaultsKey(name)).split(QLatin1Char(' '));
    if (parts.size() != 4)
        return std::nullopt;
    int values[4];
    for (int index = 0; index < 4; ++index) {
        bool ok = false;
        values[index] = parts[index].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Only the size must be positive; x and y may be negative, as on a screen left of the primary
    // one.
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

void FrameAutosave::saveFrame(const QString& name, const QRect& frame)
{
    UserDefaults::standard().setString(
        defaultsKey(name),
        u"%1 %2 %3 %4"_s.arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
}

void FrameAutosave::track(QWindow* window, const QString& name)
{
    // The window owns the tracker as its parent and deletes it.
    new FrameTracker(window, name);
}
