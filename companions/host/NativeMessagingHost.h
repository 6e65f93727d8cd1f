#pragma once

#include "FrameReader.h"
#include "HostMessageHandlers.h"

#include <QEventLoop>
#include <QJsonObject>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>

class PropertyWrapperClass;

/// The keys of the wire protocol between the app's browser extension and the host.
enum class NativeMessageKey
{
    options,
    url,
    restore,
    tabs,
    windowClosed,
    unknown
};

/// How often the host looks at its quit flag, and when it ends whatever happens.
struct HostTiming
{
    std::chrono::milliseconds quitCheckInterval{100};
    std::chrono::milliseconds fallbackInterval{300'000};
};

/// The native-messaging host's process: it reads frames from its input, hands each
/// message to its handler one at a time, in arrival order, and writes the one kind of reply
/// (options) as a frame on its output. Nothing but frames is ever written there.
///
/// It ends when the quit flag is set (checked every quitCheckInterval), fallbackInterval
/// after it started, when its input ends, when its output is closed, and when the input
/// loses its framing.
class NativeMessagingHost final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NativeMessagingHost)

public:
    /// inputFd and outputFd stay owned by the caller; folder holds data.json and the files
    /// the host writes.
    NativeMessagingHost(int inputFd, int outputFd, QString folder, PropertyWrapperClass& propertyWrapper,
                        HostTiming timing = {}, QObject* parent = nullptr);
    ~NativeMessagingHost() override;

    /// Runs until the host stops; returns the exit status (always 0).
    int exec();

    /// Ends the run loop at once.
    void stopHost();

    static NativeMessageKey messageKey(const QString& key);

private:
    void readNativeMessages();
    void handleFrame(QByteArrayView body);
    void handleJsonResult(const QJsonObject& message);
    bool writeNativeMessage(const QByteArray& body);
    void quitCheckTick();
    void fallbackTermination();

    int m_inputFd;
    int m_outputFd;
    PropertyWrapperClass& m_propertyWrapper;
    HostTiming m_timing;
    HostMessageHandlers m_handlers;
    FrameReader m_reader;
    QEventLoop m_loop;
    QSocketNotifier m_inputNotifier;
    QTimer m_quitCheckTimer;
    QTimer m_fallbackTimer;
    bool m_isHostRunning = false;
};
