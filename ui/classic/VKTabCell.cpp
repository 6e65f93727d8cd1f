/*
 * Lays out a title, an address field and a remove button in one row and ties the field to a tab
 * model. The caller sets the tab first and then calls setupCell, which copies the tab's address
 * into the field and starts writing typed edits back. The tab is locked anew at each use, so once
 * its owner has dropped it, edits go nowhere.
 */
#include "VKTabCell.h"

#include "ui/classic/VKBulkTextFieldCell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Where the tag of a pressed button is kept, as the remove buttons of the classic rows carry it.
constexpr char TagProperty[] = "tag";

} // namespace

VKTabCell::VKTabCell(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"TabCell"_s);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(u"titleLabel"_s);
    m_titleLabel->setTextFormat(Qt::PlainText);
    auto* field = new VKBulkTextFieldCell(this);
    field->setPlaceholderText(tr("Address"));
    field->awakeFromNib();
    m_urlField = field;
    m_urlField->setObjectName(u"urlField"_s);
    m_urlField->setAccessibleName(tr("Tab Address"));
    m_removeButton = new QPushButton(u"−"_s, this);
    m_removeButton->setObjectName(u"removeButton"_s);
    m_removeButton->setAccessibleName(tr("Remove Tab"));
    m_removeButton->setToolTip(tr("Remove Tab"));
    m_removeButton->setProperty(TagProperty, 0);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_urlField, 1);
    layout->addWidget(m_removeButton);
    connect(m_removeButton, &QPushButton::clicked, this, &VKTabCell::removeTabAction);
}

void VKTabCell::setRow(int row)
{
    m_row = row;
    m_removeButton->setProperty(TagProperty, row);
    m_removeButton->setHidden(row == 0);
}

void VKTabCell::setupCell()
{
    // setupCell may run again for another tab; the flag keeps the connection single, and the slot
    // looks up whichever tab is set at that moment.
    if (!m_following) {
        // textEdited, unlike textChanged, is not emitted by setText, so filling the field below
        // writes nothing back to the tab.
        connect(m_urlField, &QLineEdit::textEdited, this, &VKTabCell::controlTextDidChange);
        m_following = true;
    }
    if (const auto tab = m_tab.lock(); tab && !tab->tabUrlString().isNull())
        m_urlField->setText(tab->tabUrlString());
}

void VKTabCell::configure(const QString& title)
{
    m_titleLabel->setText(title);
}

void VKTabCell::removeTabAction()
{
    // The tab list removes its tabs itself; the cell's button has nothing of its own to do.
}

void VKTabCell::controlTextDidChange(const QString& text)
{
    if (const auto tab = m_tab.lock())
        tab->setTabUrlString(text);
}
