/*
 * Builds the form for an address and a name and keeps it in step with the wizard's store, which
 * holds the real values. Typing writes to the store; the store's change signals come back to
 * addressChanged and nameChanged, which correct the fields if they differ and start the checks.
 * Paste and the suggestion button also write to the store, so they take the same way back to the
 * fields. What depends on the store's state, such as error rows, spinner and suggestion box, is
 * set in one place, refresh, which reads everything anew.
 */
#include "BasicsStepView.h"

#include "IconCardView.h"
#include "WizardLabels.h"
#include "WizardPillButton.h"
#include "WizardStepViews.h"

#include "ui/kit/ActivitySpinner.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"
#include "ui/kit/TessavineButton.h"
#include "ui/wizard/store/AppCreationWizardStore.h"

#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const QString BasicsStepView::AddressPlaceholder = u"example.com"_s;

namespace {

using Role = SystemColors::Role;

// Built at the first call and kept for the rest of the program, so callers can hold the reference
// and no colour token is made during static initialisation.
const ColorToken& accent()
{
    static const ColorToken token = ColorToken::system(Role::Accent);
    return token;
}

const ColorToken& orange()
{
    static const ColorToken token = ColorToken::system(Role::Orange);
    return token;
}

constexpr int FieldFontSize = 14;
constexpr int SectionTitleSize = 16;

// The field belongs to the given parent. The caller still has to put it into a layout and connect
// it.
QLineEdit* makeField(const QString& objectName, const QString& placeholder, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    field->setFont(SystemFont::font(FieldFontSize));
    return field;
}

// Under a field: the orange warning symbol beside the text of what is wrong with it.
QWidget* errorRow(const QString& objectName, QLabel* text, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // Aligned to the top, the symbol stays beside the first line when the text wraps.
    layout->addWidget(new SymbolLabel(u"exclamationmark.triangle.fill"_s, 10, orange(), row), 0,
                      Qt::AlignTop);
    // The label is made without a parent by the callers; from here on the row owns it, and hiding
    // the row hides both.
    text->setParent(row);
    layout->addWidget(text, 1);
    return row;
}

// The labels belong to the parent, but the returned layout has no owner until the caller adds it
// to another one. The end of the row is left open: the address section adds a stretch and then the
// Paste button, the name section its spinner and then the stretch.
QHBoxLayout* sectionHeader(const QString& symbol, const QString& title, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new SymbolLabel(symbol, SectionTitleSize, accent(), parent));
    row->addWidget(new TokenLabel(title, SystemFont::font(SectionTitleSize, QFont::DemiBold),
                                  Tokens::Colors::primaryText(), parent));
    return row;
}

} // namespace

// The action is handed on to the button, so the box itself knows nothing of the store. It is made
// without a name; the owner sets the text and decides when the box shows.
NameSuggestionBox::NameSuggestionBox(std::function<void()> use, QWidget* parent)
    : QFrame(parent), m_name(new TokenLabel(QString(), SystemFont::font(18, QFont::DemiBold),
                                            Tokens::Colors::primaryText(), this)),
      m_use(new TessavineButton(tr("Use This"), TessavineButton::Style::primary, std::move(use), this))
{
    setObjectName(u"suggestionBox"_s);
    m_name->setObjectName(u"suggestedName"_s);
    m_use->setObjectName(u"useSuggestionButton"_s);

    auto* caption = new QHBoxLayout;
    caption->setSpacing(6);
    caption->addWidget(new SymbolLabel(u"sparkles"_s, 14, accent(), this));
    caption->addWidget(new TokenLabel(tr("Suggested:"), SystemFont::font(12, QFont::Medium),
                                      Tokens::Colors::secondaryText(), this));
    auto* captionRow = new QHBoxLayout;
    captionRow->setSpacing(8);
    captionRow->addLayout(caption);
    captionRow->addStretch(1);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(m_use);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    layout->addLayout(captionRow);
    layout->addLayout(nameRow);
}

void NameSuggestionBox::setSuggestedName(const QString& name)
{
    m_name->setText(name);
}

void NameSuggestionBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    // The half-pixel inset keeps the one-pixel outline inside the widget: at a width of 200 the
    // path runs from 0.5 to 199.5, so the line covers 0 to 1 on the left and 199 to 200 on the
    // right.
    const QPainterPath box =
        KitPainting::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius);
    painter.fillPath(box, KitPainting::material(pal, MaterialOpacity));
    painter.strokePath(box, QPen(accent().withOpacity(OutlineOpacity).resolve(pal), 1));
}

// The order matters here: the sections create the fields, the fields take the store's values, and
// only then are the signals connected. Filling the fields therefore does not count as a change and
// starts neither a check nor an icon search.
BasicsStepView::BasicsStepView(AppCreationWizardStore& store, QWidget* parent)
    : QWidget(parent), m_store(store)
{
    setObjectName(u"basicsStep"_s);

    auto* left = new QVBoxLayout;
    left->setSpacing(20);
    left->addLayout(makeAddressSection());
    left->addLayout(makeNameSection());
    left->addStretch(1);

    auto* right = new QVBoxLayout;
    right->setSpacing(12);
    // No parent is passed here; the card becomes a child of this view when its column is added to
    // the root layout.
    m_iconCard = WizardStepViews::makeIconCard(store);
    right->addWidget(m_iconCard);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(32, 24, 32, 24);
    root->setSpacing(24);
    // Equal stretch shares the width evenly as far as the contents allow: at 750 wide, 750 - 2 *
    // 32 - 24 leaves 662, or 331 for each column.
    root->addLayout(left, 1);
    root->addLayout(right, 1);

    m_urlField->setText(store.appURL());
    m_nameField->setText(store.appName());
    // Every change of the text is the user's, also one made through the accessibility interface
    // (voice control, screen readers), which emits no textEdited.
    connect(m_urlField, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_store.setAppURL(text); });
    connect(m_nameField, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_store.setAppName(text); });
    // Only the name field is watched; Return in the address field is not intercepted here.
    m_nameField->installEventFilter(this);

    // These two have their own slots because a new value must reach its field and be checked,
    // which a refresh alone does not do.
    connect(&store, &AppCreationWizardStore::appURLChanged, this, &BasicsStepView::addressChanged);
    connect(&store, &AppCreationWizardStore::appNameChanged, this, &BasicsStepView::nameChanged);
    using StoreSignal = void (AppCreationWizardStore::*)();
    // The common pointer type lets one loop connect them all, so a signal added here must take no
    // arguments.
    for (StoreSignal changed :
         std::initializer_list<StoreSignal>{&AppCreationWizardStore::validationErrorsChanged,
                                            &AppCreationWizardStore::isLoadingFaviconChanged,
                                            &AppCreationWizardStore::isAutoDetectingChanged,
                                            &AppCreationWizardStore::autoDetectedNameChanged})
        connect(&store, changed, this, &BasicsStepView::refresh);
    // None of the connected signals has fired yet, so the first state has to be read by hand;
    // otherwise the error rows and the suggestion box would start out visible.
    refresh();
}

// Creates the address field and the widgets around it and returns their layout, which the caller
// must add to its own. The constructor and refresh use these members without checking for null, so
// this has to run before them.
QLayout* BasicsStepView::makeAddressSection()
{
    m_paste = new WizardPillButton(tr("Paste"),
                                   {u"doc.on.clipboard"_s, 10, accent(), std::nullopt, {8, 4, 8, 4}}, this);
    m_paste->setObjectName(u"pasteButton"_s);
    connect(m_paste, &QAbstractButton::clicked, this, &BasicsStepView::pasteURL);

    m_urlField = makeField(u"urlField"_s, AddressPlaceholder, this);
    // The visible title is a separate label that is not tied to the field, so screen readers need
    // the name set here.
    m_urlField->setAccessibleName(tr("Website URL"));
    m_getIcon = new WizardPillButton(
        tr("Get Icon"), {u"globe"_s, 12, Tokens::Colors::onFillText(), accent(), {8, 0, 8, 0}, 22}, this);
    m_getIcon->setObjectName(u"getIconButton"_s);
    m_getIcon->setToolTip(tr("Download icon from website"));
    connect(m_getIcon, &QAbstractButton::clicked, this, &BasicsStepView::fetchFavicon);

    m_errorRow =
        errorRow(u"urlErrorRow"_s,
                 new TokenLabel(tr("Please enter a valid URL"), SystemFont::font(10), orange()), this);

    QHBoxLayout* header = sectionHeader(u"link.circle.fill"_s, tr("Website URL"), this);
    header->addStretch(1);
    header->addWidget(m_paste);

    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(8);
    fieldRow->addWidget(m_urlField, 1);
    fieldRow->addWidget(m_getIcon);

    auto* section = new QVBoxLayout;
    section->setSpacing(10);
    section->addLayout(header);
    section->addLayout(fieldRow);
    section->addWidget(m_errorRow);
    return section;
}

QLayout* BasicsStepView::makeNameSection()
{
    m_nameSpinner = new ActivitySpinner(12, this);
    m_nameSpinner->setObjectName(u"nameSpinner"_s);
    m_nameField = makeField(u"nameField"_s, tr("Enter app name"), this);
    m_nameField->setAccessibleName(tr("App Name"));
    // The box is a child of this view, so its callback does not outlive the view it captures.
    m_suggestion = new NameSuggestionBox([this] { useSuggestedName(); }, this);
    m_nameError = new TokenLabel(QString(), SystemFont::font(10), orange());
    m_nameError->setObjectName(u"nameErrorLabel"_s);
    m_nameError->setAccessibleName(tr("App name problem"));
    m_nameError->setWordWrap(true);
    m_nameErrorRow = errorRow(u"nameErrorRow"_s, m_nameError, this);

    QHBoxLayout* header = sectionHeader(u"app.badge.fill"_s, tr("App Name"), this);
    header->addWidget(m_nameSpinner);
    header->addStretch(1);

    auto* section = new QVBoxLayout;
    section->setSpacing(10);
    section->addLayout(header);
    section->addWidget(m_nameField);
    section->addWidget(m_nameErrorRow);
    section->addWidget(m_suggestion);
    return section;
}

// Null if the stored widget is not an IconCardView.
IconCardView* BasicsStepView::iconCard() const
{
    return qobject_cast<IconCardView*>(m_iconCard);
}

void BasicsStepView::addressChanged()
{
    // While the user types, the field already holds the store's text and must be left alone:
    // setText would move the cursor to the end and drop the selection and the undo history. It
    // runs only when the address came from elsewhere, such as Paste, or when the store keeps a
    // different text. The textChanged it then emits writes back the value the store already has.
    if (m_urlField->text() != m_store.appURL())
        m_urlField->setText(m_store.appURL());
    scheduleFaviconLoad();
}

void BasicsStepView::nameChanged()
{
    if (m_nameField->text() != m_store.appName())
        m_nameField->setText(m_store.appName());
    // Unlike a change of address, this does not call refresh; the name's error row follows the
    // store's signals.
    appNameChanged();
}

// Derives every visible state from the store and keeps nothing of its own, so it may run at any
// time and repeatedly.
void BasicsStepView::refresh()
{
    m_errorRow->setVisible(m_store.validationErrors().contains(ValidationError::invalidURL));
    const QString nameProblem = m_store.appNameProblem();
    m_nameError->setText(nameProblem);
    // The fixed accessible name stands in for the label's text in screen readers, so the reason
    // itself is passed on as the description.
    m_nameError->setAccessibleDescription(nameProblem);
    m_nameErrorRow->setVisible(!nameProblem.isEmpty());
    const bool loading = m_store.isLoadingFavicon();
    m_getIcon->setBusy(loading);
    // With an empty address there is nothing to search for, and during a search a second click is
    // kept out: "example.com" enables the button, a running search disables it, and its end
    // enables it again.
    m_getIcon->setEnabled(!m_store.appURL().isEmpty() && !loading);
    m_nameSpinner->setVisible(m_store.isAutoDetecting());
    const std::optional<QString> suggestion = m_store.autoDetectedName();
    m_suggestion->setVisible(suggestion.has_value());
    // Without a suggestion the text is emptied as well, so the hidden box keeps no old name.
    m_suggestion->setSuggestedName(suggestion.value_or(QString()));
}

void BasicsStepView::pasteURL()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // A clipboard without text leaves the address as it was. The field is not touched here; it
    // follows through the store's appURLChanged.
    if (!data || !data->hasText())
        return;
    m_store.setAppURL(data->text());
}

void BasicsStepView::scheduleFaviconLoad()
{
    m_store.autoDetectAppName();
    // The live check belongs to the first step and is left out when the address changes while
    // another step is current. The validation states are updated in either case, as they decide
    // which later steps can be selected.
    if (m_store.currentStep() == WizardStep::basics)
        m_store.validateLive();
    m_store.updateStepValidationStates();
    m_store.scheduleFaviconFetch();
    // appURLChanged is not connected to refresh, so this call is what makes Get Icon follow the
    // first character typed or the last one deleted.
    refresh();
}

void BasicsStepView::fetchFavicon()
{
    m_store.fetchFavicon();
}

void BasicsStepView::appNameChanged()
{
    if (m_store.currentStep() == WizardStep::basics)
        m_store.validateLive();
    m_store.updateStepValidationStates();
}

bool BasicsStepView::event(QEvent* event)
{
    // Whether the edited app runs changes outside the wizard: coming back to its window
    // checks the name again, so a refused rename goes through once the user has quit the app.
    if (event->type() == QEvent::WindowActivate)
        appNameChanged();
    // The base class still gets the event, so its normal handling goes on.
    return QWidget::event(event);
}

void BasicsStepView::submitName()
{
    const WizardStep step = m_store.currentStep();
    // On the browser and settings steps it moves on without a check; on any other step, the first
    // included, only if the store says that the app can be created.
    if (step == WizardStep::browser || step == WizardStep::settings || m_store.canCreate())
        m_store.nextStep();
}

void BasicsStepView::useSuggestedName()
{
    // Works on its own copy, which stays valid when the store's suggestion is cleared below.
    // Clearing it also hides the box through autoDetectedNameChanged.
    const std::optional<QString> suggestion = m_store.autoDetectedName();
    if (!suggestion)
        return;
    m_store.setAppName(*suggestion);
    m_store.setAutoDetectedName(std::nullopt);
    // Called directly so that the check also runs if setting the name announced no change.
    appNameChanged();
}

bool BasicsStepView::eventFilter(QObject* watched, QEvent* event)
{
    // Return in the name field is its own submit and nothing else: it must not also reach
    // the wizard's default button, or one key press would move two steps.
    if (watched == m_nameField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            submitName();
            // Returning true ends the event here: the line edit does not see the key either, so it
            // emits no returnPressed.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
