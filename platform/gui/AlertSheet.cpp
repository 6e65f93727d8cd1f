#include "AlertSheet.h"

#include "platform/core/Guarded.h"
#include "platform/core/Log.h"

using namespace Qt::StringLiterals;

namespace {

Guarded<AlertSheet::Presenter>& applicationPresenter()
{
    static Guarded<AlertSheet::Presenter> presenter;
    return presenter;
}

Guarded<AlertSheet::Presenter>& testPresenter()
{
    static Guarded<AlertSheet::Presenter> presenter;
    return presenter;
}

// A program that installed no presenter keeps the sheet's state without showing it.
class UnshownView final : public AlertSheet::View
{
public:
    void setInformativeText(const QString&) override {}
    void raise() override {}
    void close() override {}
};

} // namespace

std::shared_ptr<AlertSheet> AlertSheet::begin(const Alert& alert, QObject* window,
                                              std::function<void(int)> completionHandler)
{
    std::shared_ptr<AlertSheet> sheet(new AlertSheet(alert, window, std::move(completionHandler)));
    sheet->m_self = sheet;
    sheet->present();
    return sheet;
}

AlertSheet::AlertSheet(const Alert& alert, QObject* window, std::function<void(int)> completionHandler)
    : m_alert(alert), m_window(window), m_completionHandler(std::move(completionHandler))
{}

AlertSheet::~AlertSheet()
{
    close();
}

void AlertSheet::present()
{
    // The view calls back through a weak handle: a sheet whose owner let it go is not revived.
    auto pressed = [weak = m_self](int answer) {
        if (auto sheet = weak.lock())
            sheet->dismissed(answer);
    };
    Presenter presenter = testPresenter().read();
    if (!presenter)
        presenter = applicationPresenter().read();
    if (presenter) {
        m_view = presenter(m_alert, m_window, std::move(pressed));
        return;
    }
    Log::nslog(u"No alert presenter installed; sheet not shown: %1"_s.arg(m_alert.messageText));
    m_view = std::make_unique<UnshownView>();
}

void AlertSheet::dismissed(int answer)
{
    // The view's window is going by itself; the view is let go without being closed again.
    m_view.reset();
    if (m_completionHandler)
        m_completionHandler(answer);
}

void AlertSheet::setInformativeText(const QString& text)
{
    m_alert.informativeText = text;
    if (m_view)
        m_view->setInformativeText(text);
}

void AlertSheet::bringForward()
{
    if (m_view)
        m_view->raise();
    else
        present();
}

void AlertSheet::close()
{
    if (auto view = std::move(m_view))
        view->close();
}

void AlertSheet::setPresenter(Presenter presenter)
{
    applicationPresenter().write(std::move(presenter));
}

void AlertSheet::setTestPresenter(Presenter presenter)
{
    testPresenter().write(std::move(presenter));
}
