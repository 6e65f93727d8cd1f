#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryFile>

/// bash's verdict on the syntax of a script text; empty when it parses.
inline QString bashSyntaxErrors(const QString& script)
{
    QTemporaryFile file;
    if (!file.open())
        return QStringLiteral("cannot write a temporary file");
    file.write(script.toUtf8());
    file.flush();
    QProcess bash;
    bash.start(QStringLiteral("/bin/bash"), {QStringLiteral("-n"), file.fileName()});
    bash.waitForFinished();
    if (bash.exitStatus() == QProcess::NormalExit && bash.exitCode() == 0)
        return {};
    return QString::fromUtf8(bash.readAllStandardError()) + QStringLiteral(" (exit %1)").arg(bash.exitCode());
}
