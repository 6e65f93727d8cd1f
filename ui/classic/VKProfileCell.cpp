/*
 * Keeps a check box, a clickable title and a profile record in step. Clicks on either control end
 * in setShouldImport, which writes to the record. The record is held weakly, so a click after it
 * is gone changes only the box.
 */
#include "VKProfileCell.h"

#include "ClassicCheckRow.h"
#include "VKCheckBoxButton.h"

#include "platform/core/Log.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

const QString VKProfileCell::Identifier = u"ProfileCell"_s;

VKProfileCell::VKProfileCell(QWidget* parent) : QWidget(parent)
{
    setObjectName(Identifier);

    const ClassicCheckRow row = ClassicCheckRow::build(this, u"checkBox"_s);
    m_checkBox = row.box;
    m_titleButton = row.title;
    connect(m_checkBox, &QAbstractButton::clicked, this, &VKProfileCell::checkBoxAction);
    connect(m_titleButton, &QPushButton::clicked, this, &VKProfileCell::buttonAction);
}

void VKProfileCell::setTitle(const QString& title)
{
    ClassicCheckRow{m_checkBox, m_titleButton}.setTitle(title);
}

void VKProfileCell::checkBoxAction()
{
    const bool on = m_checkBox->state() == VKCheckBoxButton::OnState;
    // Any state other than on is forced to off here, so box and record agree.
    if (!on)
        m_checkBox->setState(VKCheckBoxButton::OffState);
    setShouldImport(on);
    const std::shared_ptr<Profile> record = user();
    Log::nslog(
        u"self.user.shouldImport:%1 %2"_s.arg(record ? record->description() : u"(null)"_s).arg(on ? 1 : 0));
}

void VKProfileCell::buttonAction()
{
    // Unlike the box's own action, a title click turns any state other than on into on.
    const bool on = m_checkBox->state() != VKCheckBoxButton::OnState;
    m_checkBox->setState(on ? VKCheckBoxButton::OnState : VKCheckBoxButton::OffState);
    setShouldImport(on);
}

void VKProfileCell::setShouldImport(bool on)
{
    if (const std::shared_ptr<Profile> record = user())
        record->setShouldImport(on);
}
