/*
 * Joins a check box and a title button into one table row that reports to a delegate. Both clicks
 * end in checkBoxClick(), which reads the state from the box, so the box must be switched before
 * the report. A delegate that is gone or lacks the protocol is passed over.
 */
#include "VKExtentionCell.h"

#include "ClassicCheckRow.h"
#include "VKCheckBoxButton.h"
#include "VKExtensionProtocol.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

const QString VKExtentionCell::Identifier = u"exctention_cell"_s;

VKExtentionCell::VKExtentionCell(QWidget* parent) : QWidget(parent)
{
    setObjectName(Identifier);

    const ClassicCheckRow row = ClassicCheckRow::build(this, u"checkbox"_s);
    m_checkbox = row.box;
    m_titleButton = row.title;
    connect(m_checkbox, &QAbstractButton::clicked, this, &VKExtentionCell::checkBoxClick);
    connect(m_titleButton, &QPushButton::clicked, this, &VKExtentionCell::titleButtonClick);
}

void VKExtentionCell::setTitle(const QString& title)
{
    m_title = title;
    // A temporary pair around the two existing widgets; nothing is built anew.
    ClassicCheckRow{m_checkbox, m_titleButton}.setTitle(title);
}

void VKExtentionCell::showRow(const QString& title, const QString& key, int state, QObject* delegate)
{
    setTitle(title);
    setKey(key);
    m_checkbox->setState(state);
    setDelegate(delegate);
}

void VKExtentionCell::checkBoxClick()
{
    if (VKExtensionProtocol* protocol = extensionDelegate(m_delegate))
        protocol->checkBox(m_key, m_checkbox->state());
}

void VKExtentionCell::titleButtonClick()
{
    // Any state other than off counts as marked here, so a mixed one would turn off.
    m_checkbox->setState(m_checkbox->state() == VKCheckBoxButton::OffState ? VKCheckBoxButton::OnState
                                                                           : VKCheckBoxButton::OffState);
    checkBoxClick();
}
