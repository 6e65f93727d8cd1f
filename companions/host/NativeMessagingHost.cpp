/*
 * Runs the host's event loop and turns bytes from the input descriptor into calls on the message
 * handlers. readNativeMessages feeds the frame reader, handleFrame parses each body, and
 * handleJsonResult picks the handler by the message's key; replies come back through
 * writeNativeMessage. The end of input, a corrupt length, a failed reply, a quit request and the
 * fallback timer all end the host through stopHost. Its flag m_isHostRunning is what the read
 * loops test, so a stop requested deep inside a handler also ends the reading above it.
 */
#include "NativeMessagingHost.h"

#include "HostJson.h"
#include "HostLog.h"
#include "PropertyWrapperClass.h"

#include "platform/core/FileUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

// One read takes what the pipe holds; several reads per wake-up keep bursts cheap, and the
// cap hands control back to the timers now and then under a flood of input.
constexpr qsizetype ReadChunk = 64 * 1024;
// With 64 KiB a read, one wake-up takes in at most 4 MiB. What is left in the pipe makes the
// notifier fire again.
constexpr int MaxReadsPerWakeUp = 64;

QString textualForm(const QJsonValue& value)
{
    return QString::fromUtf8(HostJson::qtCompact(value));
}

// An empty list passes, so a window without tabs is still accepted.
bool isListOfTexts(const QJsonValue& value)
{
    if (!value.isArray())
        return false;
    const QJsonArray list = value.toArray();
    return std::all_of(list.begin(), list.end(), [](const QJsonValue& entry) { return entry.isString(); });
}

// An empty object passes too; saveWindowTabs then returns without touching a file.
bool isWindowTabs(const QJsonValue& value)
{
    if (!value.isObject())
        return false;
    const QJsonObject windows = value.toObject();
    return std::all_of(windows.begin(), windows.end(),
                       [](const QJsonValue& tabs) { return isListOfTexts(tabs); });
}

} // namespace

// Sets everything up but starts nothing: the notifier stays disabled and the timers idle until
// exec. The reply sender given to the handlers captures this object, so the handlers must not
// outlive it.
NativeMessagingHost::NativeMessagingHost(int inputFd, int outputFd, QString folder,
                                         PropertyWrapperClass& propertyWrapper, HostTiming timing,
                                         QObject* parent)
    : QObject(parent), m_inputFd(inputFd), m_outputFd(outputFd), m_propertyWrapper(propertyWrapper),
      m_timing(timing), m_handlers(propertyWrapper, std::move(folder),
                                   [this](const QByteArray& body) { return writeNativeMessage(body); }),
      m_inputNotifier(inputFd, QSocketNotifier::Read)
{
    // Non-blocking, so one wake-up can drain what is there without ever getting stuck.
    const int flags = ::fcntl(m_inputFd, F_GETFL);
    // The other status flags are kept, because F_SETFL replaces the whole set. If they cannot be
    // read, the descriptor is left as it is.
    if (flags >= 0)
        ::fcntl(m_inputFd, F_SETFL, flags | O_NONBLOCK);
    m_inputNotifier.setEnabled(false);
    connect(&m_inputNotifier, &QSocketNotifier::activated, this, &NativeMessagingHost::readNativeMessages);

    m_quitCheckTimer.setInterval(m_timing.quitCheckInterval);
    connect(&m_quitCheckTimer, &QTimer::timeout, this, &NativeMessagingHost::quitCheckTick);
    m_fallbackTimer.setSingleShot(true);
    m_fallbackTimer.setInterval(m_timing.fallbackInterval);
    connect(&m_fallbackTimer, &QTimer::timeout, this, &NativeMessagingHost::fallbackTermination);
}

NativeMessagingHost::~NativeMessagingHost() = default;

// The flag is set before anything can read, as readNativeMessages does nothing while it is false.
// The first read is queued rather than called directly: a stop during a direct call would reach
// m_loop before it runs, where quit has no effect. The result is 0 whatever ended the loop.
int NativeMessagingHost::exec()
{
    m_isHostRunning = true;
    m_inputNotifier.setEnabled(true);
    m_quitCheckTimer.start();
    m_fallbackTimer.start();
    // Input that is already there (or already at its end) is handled before the first wait.
    QMetaObject::invokeMethod(this, &NativeMessagingHost::readNativeMessages, Qt::QueuedConnection);
    if (m_isHostRunning)
        m_loop.exec();
    m_inputNotifier.setEnabled(false);
    m_quitCheckTimer.stop();
    m_fallbackTimer.stop();
    HostLog::write(u"TessavineMessagingHost terminating"_s);
    return 0;
}

// Does not stop anything in mid-call: the flag ends the read loops once the current handler
// returns, and m_loop ends when control is back in it. The notifier is disabled because an input
// at its end stays readable and would keep firing.
void NativeMessagingHost::stopHost()
{
    m_isHostRunning = false;
    m_inputNotifier.setEnabled(false);
    m_loop.quit();
}

// The match is exact and case-sensitive: "URL" is unknown.
NativeMessageKey NativeMessagingHost::messageKey(const QString& key)
{
    if (key == QLatin1String("options"))
        return NativeMessageKey::options;
    if (key == QLatin1String("url"))
        return NativeMessageKey::url;
    if (key == QLatin1String("restore"))
        return NativeMessageKey::restore;
    if (key == QLatin1String("tabs"))
        return NativeMessageKey::tabs;
    if (key == QLatin1String("windowClosed"))
        return NativeMessageKey::windowClosed;
    return NativeMessageKey::unknown;
}

// Reads until the pipe is empty, the cap is reached or the host stops, handling every complete
// frame after each read. File changes wait for the end of the batch, while replies and opened
// links take effect at once. The batch also ends on the paths that call stopHost, so collected
// changes are written before exec returns.
void NativeMessagingHost::readNativeMessages()
{
    // Every file change of this wake-up is made before control returns to the event loop,
    // whichever way this function is left.
    struct Batch
    {
        HostMessageHandlers& handlers;
        explicit Batch(HostMessageHandlers& h) : handlers(h) { handlers.beginBatch(); }
        ~Batch() { handlers.endBatch(); }
    } batch(m_handlers);

    char buffer[ReadChunk];
    for (int reads = 0; reads < MaxReadsPerWakeUp && m_isHostRunning; ++reads) {
        const ssize_t count = ::read(m_inputFd, buffer, sizeof buffer);
        // An interrupted read is tried again, but uses up one of the reads of this wake-up.
        if (count < 0 && errno == EINTR)
            continue;
        // The pipe is drained. An incomplete frame stays in m_reader, and the notifier calls again
        // when more arrives.
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (count <= 0) {
            // End of input: the browser has let go of the host. A frame left unfinished
            // can never be completed.
            HostLog::write(u"Standard input closed, terminating"_s);
            stopHost();
            return;
        }
        m_reader.append(QByteArrayView(buffer, count));

        QByteArrayView body;
        std::uint32_t length = 0;
        // The flag is tested again for each frame, since a handler whose reply cannot be written
        // stops the host; frames still in the buffer are then left unhandled.
        while (m_isHostRunning) {
            const FrameReader::Status status = m_reader.next(&body, &length);
            if (status == FrameReader::Status::NeedMore)
                break;
            // Only a complete or a corrupt frame gets here, and for both the length has been set.
            // It is logged as a signed number, so 0xffffffff shows as -1.
            HostLog::write(u"int value: "_s + QString::number(qint32(length)));
            if (status == FrameReader::Status::Corrupt) {
                HostLog::write(u"Error: frame length %1 is beyond the limit of %2 bytes; the input "
                               "has lost its framing, terminating"_s.arg(length)
                                   .arg(FrameReader::MaxFrameLength));
                stopHost();
                return;
            }
            handleFrame(body);
        }
    }
}

// Parses the reader's bytes in place, without a copy. The view holds only until the next call of
// append or next on m_reader, so nothing called from here may touch the reader. A body that does
// not parse costs just that frame: its length was good, so the next one is still found.
void NativeMessagingHost::handleFrame(QByteArrayView body)
{
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(body.data(), body.size()), &error);
    if (error.error != QJsonParseError::NoError) {
        HostLog::write(u"Error"_s);
        HostLog::write(u"parsing1Error:"_s + error.errorString());
        return;
    }
    // Only objects are messages; any other value is skipped and the next frame handled.
    if (!document.isObject())
        return;
    const QJsonObject message = document.object();
    HostLog::writeLazily([&]() -> QString { return textualForm(message); });
    handleJsonResult(message);
}

// Only the first key counts. In {"a":1,"url":"x"} that is "a", which is unknown, so the whole
// message is ignored although "url" is there too.
void NativeMessagingHost::handleJsonResult(const QJsonObject& message)
{
    if (message.isEmpty())
        return;
    // Every message of the protocol has one key; with several, the first in sorted order.
    const auto first = message.constBegin();
    const NativeMessageKey key = messageKey(first.key());
    if (key == NativeMessageKey::unknown)
        return;
    HostLog::writeLazily([&]() -> QString { return u"handleJsonResult: "_s + textualForm(message); });

    const QJsonValue value = first.value();
    switch (key) {
    // The value that comes with this key is not looked at.
    case NativeMessageKey::options:
        m_handlers.sendOptions();
        break;
    case NativeMessageKey::url:
        if (value.isString()) {
            HostLog::write(u"URL: "_s + value.toString());
            m_handlers.openURLExternally(value.toString());
        } else {
            HostLog::writeLazily([&]() -> QString { return u"invalid URL: "_s + textualForm(value); });
        }
        break;
    case NativeMessageKey::restore:
        if (value.isString()) {
            HostLog::write(u"restore: "_s + value.toString());
            m_handlers.saveRestoreState(value.toString());
        } else {
            HostLog::writeLazily(
                [&]() -> QString { return u"invalid restore key: "_s + textualForm(value); });
        }
        break;
    case NativeMessageKey::tabs:
        // The shape is checked here because saveWindowTabs writes the map out as it gets it. A map
        // of another shape is dropped and the existing file stays.
        if (isWindowTabs(value))
            m_handlers.saveWindowTabs(value.toObject());
        break;
    case NativeMessageKey::windowClosed:
        if (value.isString())
            m_handlers.removeWindowTabs(value.toString());
        break;
    case NativeMessageKey::unknown:
        break;
    }
}

// Stops the host itself when the write fails, so a caller may ignore the result.
bool NativeMessagingHost::writeNativeMessage(const QByteArray& body)
{
    HostLog::writeLazily([&]() -> QString { return u"Write Data:"_s + QString::fromUtf8(body); });
    if (FileUtils::writeAll(m_outputFd, FrameReader::encode(body)))
        return true;
    // The browser has closed its end; nobody will read another reply.
    HostLog::write(u"Standard output closed, terminating"_s);
    stopHost();
    return false;
}

// The quit request is polled, so it can take up to one interval to be noticed, longer while
// messages are being handled.
void NativeMessagingHost::quitCheckTick()
{
    if (m_propertyWrapper.quit())
        stopHost();
}

// The timer is started once in exec and messages do not restart it, so it limits the host's whole
// run and not its idle time.
void NativeMessagingHost::fallbackTermination()
{
    HostLog::write(u"Fallback termination triggered after 5 minutes"_s);
    stopHost();
}
