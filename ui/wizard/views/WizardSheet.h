#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>

#include <QDialog>
class QWidget;

/// A window-modal sheet bound to a Boolean of the wizard store: it opens when the flag turns
/// true, closes when it turns false, and clears the flag when the user closes it. Its
/// content is made anew for every presentation.
class WizardSheet final : public QObject
{
    Q_OBJECT

public:
    using ContentFactory = std::function<QWidget*(QDialog* sheet)>;

    WizardSheet(QWidget* presenter, QString objectName, std::function<void(bool)> setFlag,
                ContentFactory content);
    /// An open sheet goes with its presenter: its content may observe the presenter's store.
    ~WizardSheet() override;

    /// The window title of the sheet, unless its content gives the sheet one of its own.
    void setTitle(const QString& title) { m_title = title; }
    /// Opens or closes the sheet to match the flag.
    void sync(bool flag);
    /// The open sheet, or null.
    QDialog* dialog() const { return m_dialog; }

private:
    QWidget* m_presenter;
    std::function<void(bool)> m_setFlag;
    ContentFactory m_content;
    QString m_title;
    QPointer<QDialog> m_dialog;
};
