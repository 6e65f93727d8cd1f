/*
 * Runs the form for writing a quick setup by hand, with m_urls as the one record of the addresses.
 * Typing writes into it by row number, while adding or removing an address changes the list and
 * then rebuilds all row widgets from it. Both paths end in updateSaveButton(). Saving cleans the
 * list, passes the result to the virtual store() and then dismisses the sheet; the create and edit
 * sheets differ in their starting values and in the store call they make.
 */
#include "CustomSetupSheets.h"

#include "ui/kit/SystemStyleButton.h"

#include "ui/kit/CardView.h"
#include "ui/kit/DesignTokens.h"
#include "ui/wizard/store/AppCreationWizardStore.h"
#include "ui/wizard/views/WizardLabels.h"

#include "platform/gui/SystemFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const QString CustomSetupSheet::AddressPlaceholder = u"https://www.example.com"_s;

bool CustomSetupSheet::canSave(const QString& name, const QStringList& urls)
{
    // Uses the same cleaning as save(), so the button and the save agree on what counts as an
    // address.
    return !name.isEmpty() && !cleanedURLs(urls).isEmpty();
}

// {" a.com ", "", "b.com"} becomes {"a.com", "b.com"}. The result can be shorter than the input,
// so its indexes do not match the row numbers.
QStringList CustomSetupSheet::cleanedURLs(const QStringList& urls)
{
    QStringList cleaned;
    for (const QString& url : urls) {
        const QString trimmed = url.trimmed();
        if (!trimmed.isEmpty())
            cleaned.append(trimmed);
    }
    return cleaned;
}

// The base class supplies the Save button and the details card; this adds the address card below.
// store() is still pure virtual while this runs, so nothing here may save.
CustomSetupSheet::CustomSetupSheet(AppCreationWizardStore& store, const QString& title, const QString& name,
                                   const QString& description, const QStringList& urls, DismissAction dismiss,
                                   QWidget* parent)
    : QuickSetupSheet(title, std::move(dismiss), parent), m_store(store), m_urls(urls)
{
    connect(saveButton(), &QAbstractButton::clicked, this, &CustomSetupSheet::save);
    addDetailsCard(name, description);
    connect(nameField(), &QLineEdit::textChanged, this, &CustomSetupSheet::updateSaveButton);

    SetupCard urlsCard;
    urlsCard.card->setObjectName(u"urlsCard"_s);
    auto* heading = new QHBoxLayout;
    heading->addWidget(new TokenLabel(tr("URLs"), Tokens::Fonts::headlineMediumFont().font(),
                                      Tokens::Colors::primaryText()));
    heading->addStretch(1);
    m_addURL = new SystemStyleButton(tr("Add URL"), SystemStyleButton::Style::bordered,
                                     SystemStyleButton::ControlSize::small, [this] { addURL(); });
    m_addURL->setObjectName(u"addURLButton"_s);
    heading->addWidget(m_addURL);
    urlsCard.body->addLayout(heading);

    // The rows have a container of their own, so rebuildRows() can replace all its direct children
    // without touching the heading or the message.
    m_rows = new QWidget;
    m_rows->setObjectName(u"urlRows"_s);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(12);
    urlsCard.body->addWidget(m_rows);

    m_validation = new TokenLabel(tr("Please enter at least one valid URL"), SystemFont::font(12),
                                  ColorToken::system(SystemColors::Role::Orange));
    m_validation->setObjectName(u"urlValidationMessage"_s);
    m_validation->hide();
    urlsCard.body->addWidget(m_validation);
    addCard(urlsCard.card);

    // Comes last because it needs the container and its layout. It also sets the first state of
    // the Save button.
    rebuildRows();
}

// Looks the field up by object name, which works because rebuildRows() clears the names of the
// rows it retires.
QLineEdit* CustomSetupSheet::urlField(int row) const
{
    return m_rows->findChild<QLineEdit*>(u"urlField%1"_s.arg(row));
}

SystemStyleButton* CustomSetupSheet::removeButton(int row) const
{
    return m_rows->findChild<SystemStyleButton*>(u"removeButton%1"_s.arg(row));
}

void CustomSetupSheet::addURL()
{
    // The blank entry gives the new row something to edit and is dropped on saving if it stays
    // blank. Going from one address to two also makes the Remove buttons appear.
    m_urls.append(QString());
    rebuildRows();
}

void CustomSetupSheet::removeURL(int row)
{
    // A row number outside the list is ignored.
    if (row < 0 || row >= m_urls.size())
        return;
    m_urls.removeAt(row);
    // Removing row 0 of two turns row 1 into row 0. The handlers hold their row number by value,
    // so the rows are made anew with the right numbers.
    rebuildRows();
}

// Replaces all row widgets with new ones made from m_urls. The focus and cursor of the old fields
// are lost, which is why typing updates m_urls in place and does not come through here.
void CustomSetupSheet::rebuildRows()
{
    // The row whose Remove was clicked may be the one asking: old rows go once its click
    // handler has returned, and are out of sight and out of reach at once.
    for (QWidget* row : m_rows->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        row->hide();
        // Until the old row is deleted it is still a child of m_rows. With its names left in
        // place, a search for "urlField0" could return the old field instead of the new one.
        row->setObjectName(QString());
        for (QObject* child : row->children())
            child->setObjectName(QString());
        row->deleteLater();
    }
    // With a single address no row gets a Remove button, so the sheet keeps a field to type in.
    // With two, both rows get one.
    const bool removable = m_urls.size() >= 2;
    for (int i = 0; i < m_urls.size(); ++i) {
        auto* row = new QWidget(m_rows);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* field = new QLineEdit(m_urls.at(i), row);
        field->setObjectName(u"urlField%1"_s.arg(i));
        field->setPlaceholderText(AddressPlaceholder);
        field->setAccessibleName(tr("URLs"));
        connect(field, &QLineEdit::textChanged, this, [this, i](const QString& text) {
            // A retired field lives on for a moment with its old row number, which may by then lie
            // past the end of a shortened list.
            if (i < m_urls.size())
                m_urls[i] = text;
            updateSaveButton();
        });
        rowLayout->addWidget(field, 1);
        if (removable) {
            auto* remove = new SystemStyleButton(
                tr("Remove"), SystemStyleButton::Style::bordered, SystemStyleButton::ControlSize::small,
                [this, i] { removeURL(i); }, row);
            remove->setObjectName(u"removeButton%1"_s.arg(i));
            remove->setForeground(ColorToken::system(SystemColors::Role::Red));
            rowLayout->addWidget(remove);
        }
        m_rowsLayout->addWidget(row);
        // A child added to a parent that is already visible does not appear at once by itself.
        row->show();
    }
    updateSaveButton();
}

void CustomSetupSheet::updateSaveButton()
{
    saveButton()->setEnabled(canSave(name(), m_urls));
}

void CustomSetupSheet::save()
{
    const QStringList cleaned = cleanedURLs(m_urls);
    // The Save button is disabled in this state, so this covers direct calls of save().
    if (cleaned.isEmpty()) {
        m_showingURLValidation = true;
        m_validation->show();
        return;
    }
    // Stored before dismissing, so the setup has been handed over by the time the owner's dismiss
    // action runs.
    store(name().trimmed(), description().trimmed(), cleaned);
    dismiss();
}

// The list holds one empty string and not nothing, so the sheet opens with one blank address row.
// Save starts disabled, as both name and address are missing.
CreateCustomSetupSheet::CreateCustomSetupSheet(AppCreationWizardStore& store, DismissAction dismiss,
                                               QWidget* parent)
    : CustomSetupSheet(store, tr("Create Custom Setup"), QString(), QString(), {QString()},
                       std::move(dismiss), parent)
{
    setObjectName(u"CreateCustomSetupSheet"_s);
}

void CreateCustomSetupSheet::store(const QString& name, const QString& description, const QStringList& urls)
{
    m_store.addCustomQuickSetup(name, description, urls);
}

// The base class is initialised before m_setup, so it reads the name, description and addresses
// while setup is still whole; only then is it moved into the member.
EditCustomSetupSheet::EditCustomSetupSheet(AppCreationWizardStore& store, CustomQuickSetup setup,
                                           DismissAction dismiss, QWidget* parent)
    : CustomSetupSheet(store, tr("Edit Custom Setup"), setup.name, setup.description, setup.urls,
                       std::move(dismiss), parent),
      m_setup(std::move(setup))
{
    setObjectName(u"EditCustomSetupSheet"_s);
}

void EditCustomSetupSheet::store(const QString& name, const QString& description, const QStringList& urls)
{
    // The id comes from the copy kept since opening and tells the store which setup to replace;
    // the other values come from the form.
    m_store.updateCustomQuickSetup(m_setup.id, name, description, urls);
}
