#pragma once

#include <QString>
#include <QtGlobal>

class QObject;

/// The delegate protocol of the check-box tables: a row's check box changed, or every row
/// (or no row) is now checked. Both operations are optional: the defaults do nothing, so a
/// delegate overrides only what it answers.
class VKExtensionProtocol
{
public:
    virtual ~VKExtensionProtocol() = default;

    /// The check box of the row with that identifier now has the state (0 off, 1 on).
    virtual void checkBox(const QString& key, int stateChanged);
    /// True once every row is checked, false once the last checked row is unchecked.
    virtual void needSelect(bool select);
};

/// A table's delegate is a QPointer<QObject>; this finds its protocol, or nullptr.
VKExtensionProtocol* extensionDelegate(QObject* delegate);

/// Counts a row's new check-box state (0 off, any other on) into checkCount, the checked
/// rows of a table of `rows` rows, and tells the table's delegate needSelect(true) when every
/// row is now checked, needSelect(false) when the last checked row was unchecked.
void countCheckedRow(qint64& checkCount, int stateChanged, qsizetype rows, QObject* delegate);
