#pragma once

#include <QPointer>
#include <QWidget>

class QPushButton;
class VKCheckBoxButton;

/// One row of the classic check-box tables (the export list, the extension chooser): a check
/// box and the row's title, shown as a button. A click on the title toggles the box like a
/// click on the box; either way the delegate hears the row's key and the new state.
class VKExtentionCell final : public QWidget
{
    Q_OBJECT

public:
    /// The identifier the tables make these rows with.
    static const QString Identifier; ///< "exctention_cell"

    explicit VKExtentionCell(QWidget* parent = nullptr);

    QPushButton* titleButton() const { return m_titleButton; }
    VKCheckBoxButton* checkbox() const { return m_checkbox; }
    /// Shows the title as plain text, also on the check box for screen readers.
    void setTitle(const QString& title);
    QString title() const { return m_title; }

    /// The row's identifier: an appID in the export list, an extension identifier in the
    /// extension chooser.
    QString key() const { return m_key; }
    void setKey(const QString& key) { m_key = key; }

    /// Must adopt VKExtensionProtocol to hear anything; not owned.
    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    /// Shows a table's row: its title, its key and its box's state, reported to the delegate.
    void showRow(const QString& title, const QString& key, int state, QObject* delegate);

    /// The check box's action, after the click switched it: reports the key and the state.
    void checkBoxClick();
    /// The title's action: flips the box (off becomes on, any other state off) and reports.
    void titleButtonClick();

private:
    QPushButton* m_titleButton = nullptr;
    VKCheckBoxButton* m_checkbox = nullptr;
    QString m_title;
    QString m_key;
    QPointer<QObject> m_delegate;
};
