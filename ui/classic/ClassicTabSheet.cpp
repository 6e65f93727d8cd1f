/*
 * Edits an ordered list of web addresses in a window-modal dialog, one row for each, and hands the
 * new list to a callback. Addresses take the same normalised form on opening and on saving, so the
 * two lists can be compared and an unchanged sheet closes without calling back. Two parallel lists
 * hold a row's field and its remove button at the same index, so adding and removing must change
 * both. Saving checks the rows from the top and keeps the sheet open at the first one that is not
 * an address.
 */
#include "ClassicTabSheet.h"

#include "ClassicPageButton.h"

#include "engine/AppAddressRules.h"
#include "engine/VKBulkApp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize SheetSize{460, 340};

// A row's text as the sheet saves it: trimmed, and a web address completed as creation
// writes it. Empty for an empty row.
QString savedForm(const QString& row)
{
    const QString text = row.trimmed();
    return AppAddressRules::isValidAddress(text) ? VKBulkApp::modifyURL(text) : text;
}

} // namespace

ClassicTabSheet* ClassicTabSheet::openOver(QWidget* over, const VKTabListPtr& tabs, const QString& appAddress,
                                           SaveHandler saved)
{
    QStringList addresses;
    if (tabs) {
        for (const VKTabModelPtr& tab : std::as_const(*tabs))
            addresses << tab->tabUrlString();
    }
    // The app's own address fills in only when there are no tabs at all; a tab with an empty
    // address counts as a tab and gets an empty row.
    if (addresses.isEmpty() && !appAddress.isEmpty())
        addresses << appAddress;
    auto* sheet = new ClassicTabSheet(addresses, std::move(saved), over ? over->window() : nullptr);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    // Opening returns at once, so the result arrives through the handler. The sheet deletes itself
    // on closing, and the returned pointer is good only until then.
    sheet->open();
    if (!sheet->m_fields.isEmpty())
        sheet->m_fields.constFirst()->setFocus();
    return sheet;
}

ClassicTabSheet::ClassicTabSheet(const QStringList& addresses, SaveHandler saved, QWidget* parent)
    : QDialog(parent), m_saved(std::move(saved))
{
    // Keeps the normalised starting list for the comparison on saving. Empty addresses are left
    // out here because saving skips empty rows too.
    for (const QString& address : addresses) {
        if (const QString form = savedForm(address); !form.isEmpty())
            m_opened << form;
    }
    setObjectName(u"ClassicTabSheet"_s);
    setWindowTitle(tr("Tabs"));
    resize(SheetSize);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    auto* title = new QLabel(tr("Tabs"), this);
    title->setObjectName(u"sheetTitle"_s);
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setPixelSize(15);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    auto* hint = new QLabel(tr("The app opens these pages as tabs, in this order."), this);
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(hint);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(6);
    // The stretch stays the last item and keeps the rows packed at the top; new rows are inserted
    // before it.
    m_rows->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    m_problem = new QLabel(this);
    m_problem->setObjectName(u"problemLabel"_s);
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    m_problem->hide();
    layout->addWidget(m_problem);

    auto* buttons = new QHBoxLayout;
    m_add = classicPageButton(u"addTabButton"_s, tr("Add Tab"), this);
    m_cancel = classicPageButton(u"cancelButton"_s, tr("Cancel"), this);
    m_save = classicPageButton(u"saveButton"_s, tr("Save"), this);
    m_save->setDefault(true);
    for (QPushButton* button : {m_add, m_cancel, m_save})
        button->setAccessibleName(button->text());
    buttons->addWidget(m_add);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);
    connect(m_add, &QPushButton::clicked, this, [this] {
        addTab();
        m_fields.constLast()->setFocus();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &ClassicTabSheet::save);

    // Rows are added last because each one connects its field to the Save button and goes into the
    // row layout, so both must exist by now. The fields show the addresses as given, not in
    // normalised form.
    for (const QString& address : addresses)
        addTab(address);
    // With no address to show, one empty row gives the user a place to type.
    if (m_fields.isEmpty())
        addTab();
}

ClassicTabSheet::~ClassicTabSheet() = default;

void ClassicTabSheet::addTab(const QString& address)
{
    auto* row = new QWidget(m_rows->parentWidget());
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto* field = new QLineEdit(address, row);
    field->setObjectName(u"tabField"_s);
    field->setPlaceholderText(u"https://example.com"_s);
    auto* remove = classicPageButton(u"removeTabButton"_s, tr("Remove"), row);
    rowLayout->addWidget(field, 1);
    rowLayout->addWidget(remove);
    // Inserts before the trailing stretch: with two rows the layout counts 3 items, so the new row
    // goes in at index 2.
    m_rows->insertWidget(m_rows->count() - 1, row);
    m_fields << field;
    m_removeButtons << remove;
    // The field is captured rather than its index, because indexes shift when an earlier row goes.
    // It is looked up at the time of the click.
    connect(remove, &QPushButton::clicked, this, [this, field] { removeTab(int(m_fields.indexOf(field))); });
    // Return in a field saves, as the highlighted button says.
    connect(field, &QLineEdit::returnPressed, m_save, &QPushButton::click);
    rebuildRemoveButtons();
}

void ClassicTabSheet::removeTab(int index)
{
    if (index < 0 || index >= m_fields.size())
        return;
    // The row widget owns both the field and the button, so they leave the two lists before it is
    // deleted. The last row may go as well, which leaves an empty list to save.
    QWidget* row = m_fields.takeAt(index)->parentWidget();
    m_removeButtons.removeAt(index);
    delete row;
    rebuildRemoveButtons();
}

// Renumbers the accessible names after a row is added or removed; no button is created. If the
// second of three tabs goes, the former "Tab 3" becomes "Tab 2".
void ClassicTabSheet::rebuildRemoveButtons()
{
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        m_fields.at(i)->setAccessibleName(tr("Tab %1").arg(i + 1));
        m_removeButtons.at(i)->setAccessibleName(tr("Remove Tab %1").arg(i + 1));
    }
}

// Returns nothing when a row is wrong, which differs from an empty list: that means all rows are
// empty or removed, and it can be saved. Duplicates are kept, and so is the order.
std::optional<QStringList> ClassicTabSheet::savedAddresses()
{
    QStringList addresses;
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const QString text = m_fields.at(i)->text().trimmed();
        if (text.isEmpty())
            continue;
        if (!AppAddressRules::isValidAddress(text)) {
            // The number is the row's position with empty rows counted, so a wrong address under
            // an empty first row is reported as Tab 2. The typed text is filled in last, so a
            // percent sign in it is not taken for a placeholder.
            m_problem->setText(tr("Tab %1: \"%2\" is not a web address.").arg(i + 1).arg(text));
            m_problem->show();
            m_fields.at(i)->setFocus();
            return std::nullopt;
        }
        addresses << savedForm(text);
    }
    m_problem->hide();
    return addresses;
}

void ClassicTabSheet::save()
{
    const std::optional<QStringList> addresses = savedAddresses();
    if (!addresses)
        return;
    // The comparison includes the order, so swapping two tabs counts as a change. A sheet that
    // opened with just the app's address and is saved untouched ends here, and no tab is made from
    // it.
    if (*addresses == m_opened) {
        accept();
        return;
    }
    // The tabs are built anew from the addresses alone; nothing else is carried over from the tab
    // models the sheet was opened with.
    VKTabList tabs;
    for (const QString& address : *addresses)
        tabs << VKTabModel::initWithUrlString(address);
    // The handler is optional and runs before the dialog closes, while the sheet still exists.
    if (m_saved)
        m_saved(tabs);
    accept();
}
