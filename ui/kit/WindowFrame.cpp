#include "ui/kit/WindowFrame.h"

#include "platform/core/UserDefaults.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Saves the frame of the window it watches under its name.
class FrameSaver final : public QObject
{
public:
    FrameSaver(QWidget* window, QString name) : QObject(window), m_window(window), m_name(std::move(name))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
            m_window->isVisible()) {
            const QRect frame = m_window->geometry();
            UserDefaults::standard().setString(
                WindowFrame::defaultsKey(m_name),
                u"%1 %2 %3 %4"_s.arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
        }
        return false;
    }

private:
    QWidget* m_window;
    QString m_name;
};

// A saved frame "x y width height", when it is one and lies on a screen.
std::optional<QRect> savedFrame(const QString& name)
{
    const QStringList parts = UserDefaults::standard().string(WindowFrame::defaultsKey(name)).split(u' ');
    if (parts.size() != 4)
        return std::nullopt;
    int values[4];
    for (int index = 0; index < 4; ++index) {
        bool ok = false;
        values[index] = parts.at(index).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QRect frame(values[0], values[1], values[2], values[3]);
    if (frame.width() <= 0 || frame.height() <= 0)
        return std::nullopt;
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(frame))
            return frame;
    }
    return std::nullopt;
}

} // namespace

void WindowFrame::center(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->geometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void WindowFrame::bringForward(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void WindowFrame::setFrameAutosaveName(QWidget* window, const QString& name)
{
    if (const std::optional<QRect> frame = savedFrame(name))
        window->setGeometry(*frame);
    new FrameSaver(window, name);
}

QString WindowFrame::defaultsKey(const QString& name)
{
    return u"NSWindow Frame "_s + name;
}
