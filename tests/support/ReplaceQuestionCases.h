#pragma once

#include "platform/gui/Alert.h"

#include <QString>
#include <QStringList>

#include <vector>

/// The two answers to the export's question before it replaces a file the save panel did
/// not ask about, and the alert texts each brings: Cancel ends at the question and writes
/// nothing; Replace goes on to the window's own report of the export.
struct ReplaceQuestionCase
{
    const char* name;
    QString answer;
    QStringList messages;
    bool replaced;
};

inline std::vector<ReplaceQuestionCase> replaceQuestionCases(const QString& fileName,
                                                             const QString& reportAfterReplace)
{
    const QString question =
        QStringLiteral("“") + fileName + QStringLiteral("” already exists. Do you want to replace it?");
    return {
        {"cancelled", QStringLiteral("Cancel"), {question}, false},
        {"replaced", QStringLiteral("Replace"), {question, reportAfterReplace}, true},
    };
}

/// The message texts of the alerts recorded so far, in order.
inline QStringList alertMessages(const AlertRecorder& alerts)
{
    QStringList messages;
    for (const Alert& alert : alerts.alerts())
        messages << alert.messageText;
    return messages;
}
