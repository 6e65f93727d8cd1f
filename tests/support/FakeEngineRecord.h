#pragma once

#include <QString>
#include <QStringList>

#include <optional>

/// How the tests' fake engine (TESSAVINE_FAKE_ENGINE, support/FakeEngine.cpp) was started,
/// as it records it in the file that ENGINE_LOG names: its process id, its working folder
/// and its argv, each ended by a NUL byte.
struct FakeEngineRecord
{
    qint64 pid = 0;
    QString workingFolder;
    /// argv, the path it was started by first.
    QStringList arguments;

    /// The record in that file; nothing while there is none.
    static std::optional<FakeEngineRecord> read(const QString& path);

    /// The launcher's --no-sandbox as the engine receives it: the browser keeps it only as
    /// root, where it needs it.
    static QStringList sandboxSwitch();
};
