/*
 * Builds the fixed-size sheet that concrete sheets derive from: a header band, a divider and a
 * scroll area whose column of cards starts empty. A derived sheet fills the column through addCard
 * and addDetailsCard, and reads the typed text back through name() and description(). The Save
 * button gets no action here, while Cancel runs the dismiss callback. The free functions and
 * SetupCard supply the scroll area, dialog sizing, card and background painting.
 */
#include "QuickSetupSheet.h"

#include "ui/kit/SystemStyleButton.h"

#include "ui/kit/CardView.h"
#include "ui/kit/DesignTokens.h"
#include "ui/wizard/views/WizardLabels.h"

#include "platform/gui/SystemColors.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The dismiss callback must hold a callable: Cancel and dismiss() invoke it unchecked, and an
// empty std::function throws when called. The Cancel lambda reads m_dismiss at click time, not
// while the members are being built.
QuickSetupSheet::QuickSetupSheet(const QString& title, DismissAction dismiss, QWidget* parent)
    : QWidget(parent), m_dismiss(std::move(dismiss)), m_header(new QWidget(this)),
      m_cancel(new SystemStyleButton(tr("Cancel"), SystemStyleButton::Style::bordered,
                                     SystemStyleButton::ControlSize::regular, [this] { m_dismiss(); })),
      m_save(new SystemStyleButton(tr("Save"), SystemStyleButton::Style::borderedProminent)),
      m_cards(new QVBoxLayout)
{
    setFixedSize(FrameSize);
    styleFields();
    setWindowTitle(title);
    m_cancel->setObjectName(u"cancelButton"_s);
    m_save->setObjectName(u"saveButton"_s);

    m_header->setObjectName(u"headerBand"_s);
    auto* titleLabel = new TokenLabel(title, Tokens::Fonts::title2SemiboldFont().font(),
                                      Tokens::Colors::primaryText(), m_header);
    titleLabel->setObjectName(u"sheetTitle"_s);
    // The two buttons were created without a parent; adding them to this layout makes them
    // children of the header band, which then owns them.
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(Padding, Padding, Padding, Padding);
    headerRow->addWidget(titleLabel);
    headerRow->addStretch(1);
    headerRow->addWidget(m_cancel);
    headerRow->addWidget(m_save);

    auto* content = new QWidget;
    content->setObjectName(u"scrollContent"_s);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(Padding, Padding, Padding, Padding);
    contentLayout->setSpacing(CardSpacing);
    m_cards->setSpacing(CardSpacing);
    contentLayout->addLayout(m_cards);
    // The stretch takes up spare height, so a few short cards stay at the top instead of spreading
    // over the scroll area.
    contentLayout->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(new WizardDivider(this));
    layout->addWidget(sheetScrollArea(content, this), 1);
}

// Valid only after addDetailsCard has run, since the field pointer is null until then; the same
// holds for description(). The text is returned untrimmed.
QString QuickSetupSheet::name() const
{
    return m_nameField->text();
}

QString QuickSetupSheet::description() const
{
    return m_descriptionField->text();
}

void QuickSetupSheet::addCard(QWidget* card)
{
    m_cards->addWidget(card);
}

// Creates both fields and stores their pointers, which name(), description() and showEvent rely
// on. A second call would add another card and point both members at the newer fields. The card
// lands below those added before it.
void QuickSetupSheet::addDetailsCard(const QString& name, const QString& description)
{
    SetupCard details;
    details.card->setObjectName(u"setupDetailsCard"_s);
    details.body->addWidget(new TokenLabel(tr("Setup Details"), Tokens::Fonts::headlineMediumFont().font(),
                                           Tokens::Colors::primaryText()));
    m_nameField = new QLineEdit(name);
    m_nameField->setObjectName(u"nameField"_s);
    m_nameField->setPlaceholderText(tr("Setup Name"));
    m_descriptionField = new QLineEdit(description);
    m_descriptionField->setObjectName(u"descriptionField"_s);
    m_descriptionField->setPlaceholderText(tr("Description (optional)"));
    // The fields have no separate label, and a placeholder vanishes once text is present, so the
    // accessible name keeps telling assistive tools which field is which.
    m_nameField->setAccessibleName(m_nameField->placeholderText());
    m_descriptionField->setAccessibleName(m_descriptionField->placeholderText());
    auto* fields = new QVBoxLayout;
    fields->setSpacing(12);
    fields->addWidget(m_nameField);
    fields->addWidget(m_descriptionField);
    details.body->addLayout(fields);
    addCard(details.card);
}

void QuickSetupSheet::styleFields()
{
    // Every field of the sheet, rows added later included: the text-field background with an
    // outline, so a field stands out from its card in the dark appearance too.
    using Role = SystemColors::Role;
    const QPalette& colors = palette();
    // Setting a style sheet can itself send this widget a PaletteChange; the flag makes
    // changeEvent ignore it, which would otherwise call styleFields again from within itself.
    m_stylingFields = true;
    // HexArgb writes the alpha into each colour. The default name() would drop it and draw the
    // half-transparent outline at full strength.
    setStyleSheet(
        u"QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 5px; padding: 3px 6px; }"_s
            .arg(SystemColors::resolve(Role::ControlBackground, colors).name(QColor::HexArgb),
                 SystemColors::resolve(Role::Label, colors).name(QColor::HexArgb),
                 SystemColors::withOpacity(SystemColors::resolve(Role::SecondaryLabel, colors), 0.5)
                     .name(QColor::HexArgb)));
    m_stylingFields = false;
}

// The colours are baked into the style sheet as text, so a palette change, such as a switch
// between light and dark, needs the sheet rebuilt.
void QuickSetupSheet::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_stylingFields)
        styleFields();
}

// A spontaneous show comes from the window system, for instance when a minimised window is
// restored, and leaves the focus where it was. A sheet without a details card has no name field
// and keeps the default focus.
void QuickSetupSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The sheet is opened to name a setup: typing starts in the name, not on "Cancel".
    if (!event->spontaneous() && m_nameField)
        m_nameField->setFocus(Qt::OtherFocusReason);
}

void QuickSetupSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintSheetBackground(painter, *this, *m_header);
}

SetupCard::SetupCard(int spacing)
{
    auto* content = new QWidget;
    body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(spacing);
    body->setAlignment(Qt::AlignTop);
    card = cardStyle(content);
}

// The scroll area takes ownership of the content through setWidget.
QScrollArea* sheetScrollArea(QWidget* content, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(u"scrollArea"_s);
    // A container: Tab moves through what it holds, which it scrolls into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidget(content);
    // These two calls must follow setWidget, which turns on the content's background filling. With
    // both fills off, the background painted by the sheet shows through.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return scroll;
}

// With SetFixedSize the dialog follows its layout's size hint and cannot be resized by the user. A
// dialog that has no layout yet is left unchanged, so the layout must be installed first.
QWidget* fixedSizeSheet(QDialog* sheet, QWidget* content)
{
    if (QLayout* layout = sheet->layout())
        layout->setSizeConstraint(QLayout::SetFixedSize);
    return content;
}

// The header must be a direct child of the sheet, because its geometry is used as a rectangle in
// the sheet's coordinates. The band is painted second, over the window colour.
void paintSheetBackground(QPainter& painter, const QWidget& sheet, const QWidget& header)
{
    painter.fillRect(sheet.rect(), Tokens::Colors::windowBackground().resolve(sheet.palette()));
    painter.fillRect(header.geometry(), Tokens::Colors::cardBackground().resolve(sheet.palette()));
}
