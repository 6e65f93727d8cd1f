#pragma once

#include "engine/VKTabModel.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

/// The sheet over a classic page in which the tabs of one app are edited: one address per
/// row, in the order they open. "Save" hands the list to its owner and closes the sheet;
/// "Cancel" leaves the tabs as they were, and so does "Save" of the list the sheet opened with
/// (a single-site app opens with its own address as the first tab, and only looking at it
/// must not turn the app into a tabbed one).
class ClassicTabSheet final : public QDialog
{
    Q_OBJECT

public:
    using SaveHandler = std::function<void(const VKTabList& tabs)>;

    /// Opens the sheet, window-modal, over the window of `over`. An app without tabs starts
    /// from its own address as the first tab.
    static ClassicTabSheet* openOver(QWidget* over, const VKTabListPtr& tabs, const QString& appAddress,
                                     SaveHandler saved);

    ClassicTabSheet(const QStringList& addresses, SaveHandler saved, QWidget* parent = nullptr);
    ~ClassicTabSheet() override;
    Q_DISABLE_COPY_MOVE(ClassicTabSheet)

    /// The address fields in order.
    QList<QLineEdit*> fields() const { return m_fields; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    /// Says why "Save" refused the list; hidden otherwise.
    QLabel* problemLabel() const { return m_problem; }

    /// A new row at the end, with the address given.
    void addTab(const QString& address = {});
    void removeTab(int index);
    /// The tabs as they are saved: empty rows left out, "http://" in front of an address
    /// without a scheme, as creation writes addresses. Nothing when a row holds no web
    /// address; the sheet then says which.
    std::optional<QStringList> savedAddresses();
    /// Hands the tabs over, when they differ from those the sheet opened with, and closes; a
    /// refused list keeps the sheet open.
    void save();

private:
    void rebuildRemoveButtons();

    SaveHandler m_saved;
    /// The list the sheet opened with, as savedAddresses() would give it.
    QStringList m_opened;
    QVBoxLayout* m_rows = nullptr;
    QList<QLineEdit*> m_fields;
    QList<QPushButton*> m_removeButtons;
    QPushButton* m_add = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_problem = nullptr;
};
