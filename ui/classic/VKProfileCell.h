#pragma once

#include "engine/Profile.h"

#include <QWidget>

#include <memory>

class QPushButton;
class VKCheckBoxButton;

/// One row of the profile table: a check box and the profile's title. Ticking the box (or
/// clicking the title) marks the row's record for copying into the new app.
class VKProfileCell final : public QWidget
{
    Q_OBJECT

public:
    static const QString Identifier; ///< "ProfileCell"

    explicit VKProfileCell(QWidget* parent = nullptr);

    QPushButton* titleButton() const { return m_titleButton; }
    VKCheckBoxButton* checkBox() const { return m_checkBox; }
    /// Shows the title as plain text, also on the check box for screen readers.
    void setTitle(const QString& title);

    /// The row's record; the cell does not keep it alive.
    std::shared_ptr<Profile> user() const { return m_user.lock(); }
    void setUser(const std::shared_ptr<Profile>& user) { m_user = user; }

    /// The check box's action, after the click switched it: on ticks the record, any other
    /// state turns the box off and unticks it.
    void checkBoxAction();
    /// The title's action: toggles the box and the record's tick.
    void buttonAction();

private:
    void setShouldImport(bool on);

    QPushButton* m_titleButton = nullptr;
    VKCheckBoxButton* m_checkBox = nullptr;
    std::weak_ptr<Profile> m_user;
};
