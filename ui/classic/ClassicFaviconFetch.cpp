/*
 * Runs the favicon search for a page's address field and brings the result back to the main
 * thread. A search sets the fetching state, shows the spinner and calls the start handler;
 * finish() undoes these and calls the result handler.
 */
#include "ClassicFaviconFetch.h"

#include "engine/VKFaviconHelper.h"
#include "platform/core/Dispatch.h"
#include "ui/kit/ActivitySpinner.h"

#include <QLineEdit>
#include <QPointer>

using namespace Qt::StringLiterals;

ClassicFaviconFetch::ClassicFaviconFetch(QLineEdit* addressField, ActivitySpinner* indicator, QObject* page)
    : QObject(page), m_addressField(addressField), m_indicator(indicator),
      m_helper(std::make_unique<VKFaviconHelper>())
{
    m_helper->setIsCancelled(false);
}

ClassicFaviconFetch::~ClassicFaviconFetch() = default;

void ClassicFaviconFetch::fetchNewAddress()
{
    const QString current = m_addressField->text();
    if (current.isEmpty() || isFetching())
        return;
    // This comparison works for addresses typed without a scheme because fetch() writes the
    // completed address back into the field.
    if (!m_lastURL.isEmpty() && m_lastURL.toString() == current)
        return;
    fetch();
}

void ClassicFaviconFetch::fetch()
{
    if (m_addressField->text().isEmpty())
        return;
    setFetching(true);
    QString address = m_addressField->text();
    if (!address.startsWith(u"http://"_s) && !address.startsWith(u"https://"_s) &&
        !address.startsWith(u"file://"_s)) {
        address = u"http://"_s + address;
        m_addressField->setText(address);
    }
    m_lastURL = QUrl(address);
    m_indicator->setVisible(true);
    if (m_started)
        m_started();
    // The page may be gone when the answer arrives, so the pointer is tested inside the
    // main-thread call, just before use.
    QPointer<ClassicFaviconFetch> self(this);
    m_helper->getFaviconWithAppURL(QUrl(m_addressField->text()), [self](const Image& image) {
        Dispatch::main([self, image] {
            if (self)
                self->finish(image);
        });
    });
}

void ClassicFaviconFetch::cancel()
{
    m_helper->setIsCancelled(true);
}

void ClassicFaviconFetch::finish(const Image& image)
{
    // The cancel flag is read before it is cleared; clearing it keeps the next search from
    // starting cancelled.
    const Image icon = m_helper->isCancelled() ? Image() : image;
    m_helper->setIsCancelled(false);
    m_indicator->setVisible(false);
    // Cleared before the handler runs, so the handler can start another search.
    setFetching(false);
    if (m_result)
        m_result(icon);
}
