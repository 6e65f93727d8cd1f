#pragma once

#include "engine/VKTabModel.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

/// One start page of a tabbed app in a tab list: its address, edited in place, and a title.
class VKTabCell : public QWidget
{
    Q_OBJECT

public:
    explicit VKTabCell(QWidget* parent = nullptr);

    std::shared_ptr<VKTabModel> tab() const { return m_tab.lock(); }
    /// The tab is held weakly: the list that owns it decides how long it lives.
    void setTab(const std::shared_ptr<VKTabModel>& tab) { m_tab = tab; }
    /// The tab list's controller; the cell only holds it, unowned.
    QObject* controller() const { return m_controller; }
    void setController(QObject* controller) { m_controller = controller; }

    int row() const { return m_row; }
    /// The remove button carries the index as its tag and is hidden on the first row.
    void setRow(int row);
    /// Shows the tab's address and follows the field from now on.
    void setupCell();
    /// The title beside the address.
    void configure(const QString& title);
    void removeTabAction();

    QLineEdit* urlField() const { return m_urlField; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QPushButton* removeButton() const { return m_removeButton; }

private:
    void controlTextDidChange(const QString& text);

    std::weak_ptr<VKTabModel> m_tab;
    QLineEdit* m_urlField;
    QLabel* m_titleLabel;
    QPointer<QObject> m_controller;
    int m_row = 0;
    QPushButton* m_removeButton;
    bool m_following = false;
};
