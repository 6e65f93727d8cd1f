#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>

class PropertyWrapperClass;

/// What the host does for the app's browser extension, one operation per message. The
/// files live in the host's folder, the generated app's Resources folder, where the
/// launcher script reads "restore.json" and the "tabs-*.json" files at the next start.
class HostMessageHandlers final
{
public:
    /// Sends one reply body as a frame; false when the output is gone.
    using ReplySender = std::function<bool(const QByteArray&)>;

    /// The browser refuses larger messages from a host.
    static constexpr qsizetype MaxReplyLength = 1024 * 1024;

    HostMessageHandlers(PropertyWrapperClass& propertyWrapper, QString folder, ReplySender sendReply);

    /// Replies {"options": <data.json as read>} when data.json is valid JSON in UTF-8 and
    /// the reply fits the browser's limit; otherwise sends nothing. A file that only Qt's
    /// lenient reader accepts is sent as its value written out again in Qt's compact form.
    void sendOptions();
    /// Opens an http or https link with a host with the desktop's handler; refuses
    /// everything else.
    void openURLExternally(const QString& address);
    /// Replaces restore.json with {"restore":"<text>"}.
    void saveRestoreState(const QString& text);
    /// Replaces the tabs file of the first window id with {"tabs":<the whole map>}.
    void saveWindowTabs(const QJsonObject& windows);
    /// Deletes the window's tabs file when there is one.
    void removeWindowTabs(const QString& windowId);

    /// Between these two calls, changes to restore.json and the tab files are collected and
    /// made when the batch ends; only the last change to each file is made. The host opens a
    /// batch around the messages of one wake-up: a burst of tabs messages for a few windows
    /// then costs a few file replacements instead of one per message, and every file is
    /// complete before the host can stop or take a quit request.
    void beginBatch();
    void endBatch();

    /// True for window ids that may become part of a file name: [A-Za-z0-9_-]{1,64}.
    static bool isSafeWindowId(const QString& windowId);
    /// "tabs-<window id>.json".
    static QString tabsFileName(const QString& windowId);

private:
    void replaceFile(const QString& name, const QByteArray& bytes);
    void removeFile(const QString& name);
    void applyFileChange(const QString& name, const std::optional<QByteArray>& bytes);

    PropertyWrapperClass& m_propertyWrapper;
    QString m_folder;
    ReplySender m_sendReply;
    bool m_batching = false;
    // File name to its new content; nullopt removes the file.
    std::map<QString, std::optional<QByteArray>> m_pendingFiles;
};
