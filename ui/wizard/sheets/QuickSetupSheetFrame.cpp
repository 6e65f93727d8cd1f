/*
 * Assembles a fixed-size frame with a header band, a divider and a scrolling column of cards, plus
 * the card types that go into it. The frame gives neither button an action; code that uses it
 * reaches them through the accessors and connects them. Cards are built on their own and then
 * handed to addCard, which appends them in call order. Painting relies on the header and scroll
 * content staying unfilled, so that the frame's own background is visible.
 */
#include "QuickSetupSheetFrame.h"

#include "SystemStyleButton.h"

#include "ui/kit/CardView.h"
#include "ui/kit/DesignTokens.h"
#include "ui/wizard/views/WizardLabels.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QuickSetupSheetFrame::QuickSetupSheetFrame(const QString& title, QWidget* parent)
    : QWidget(parent), m_cancel(new SystemStyleButton(tr("Cancel"), SystemStyleButton::Style::bordered)),
      m_save(new SystemStyleButton(tr("Save"), SystemStyleButton::Style::borderedProminent)),
      m_cards(new QVBoxLayout)
{
    setFixedSize(FrameSize);
    m_cancel->setObjectName(u"cancelButton"_s);
    m_save->setObjectName(u"saveButton"_s);

    // Kept as a member as well, because paintEvent needs the band's geometry on each repaint.
    auto* header = m_header = new QWidget(this);
    header->setObjectName(u"headerBand"_s);
    auto* titleLabel = new TokenLabel(title, Tokens::Fonts::title2SemiboldFont().font(),
                                      Tokens::Colors::primaryText(), header);
    titleLabel->setObjectName(u"sheetTitle"_s);
    auto* headerRow = new QHBoxLayout(header);
    // With 24 on either side, the title and the buttons share 500 - 2 * 24 = 452 pixels of width.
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
    // Until this call m_cards has no parent; nesting it here lets addCard hand each card to the
    // content widget. The stretch after it keeps the cards at the top.
    contentLayout->addLayout(m_cards);
    contentLayout->addStretch(1);
    m_cards->setSpacing(CardSpacing);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(u"scrollArea"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidget(content);
    // Must come after setWidget, which switches the content's background filling on. Leaving
    // either fill on would hide the window colour painted by the frame.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(new WizardDivider(this));
    // The scroll area alone has a stretch factor, so it receives the height left by the header and
    // the divider.
    layout->addWidget(scroll, 1);
}

void QuickSetupSheetFrame::addCard(QWidget* card)
{
    m_cards->addWidget(card);
}

// The window colour goes down first and the card colour covers it where the header lies. The
// header is a direct child, so its geometry is already in the frame's coordinates.
void QuickSetupSheetFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Tokens::Colors::windowBackground().resolve(palette()));
    painter.fillRect(m_header->geometry(), Tokens::Colors::cardBackground().resolve(palette()));
}

// Neither pointer is owned by this struct: it only carries them to the caller, who fills body and
// places card in a layout.
SetupCard::SetupCard()
{
    auto* content = new QWidget;
    body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(Spacing);
    body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    card = cardStyle(content);
}

SetupDetailsCard::SetupDetailsCard(const QString& name, const QString& description)
{
    // A local SetupCard is enough: it holds plain pointers, so the widgets outlive it and card
    // stays valid for the caller.
    SetupCard setup;
    card = setup.card;
    card->setObjectName(u"setupDetailsCard"_s);
    // This struct is not a QObject and has no tr() of its own, so the texts are looked up in the
    // frame's translation context.
    setup.body->addWidget(new TokenLabel(QuickSetupSheetFrame::tr("Setup Details"),
                                         Tokens::Fonts::headlineMediumFont().font(),
                                         Tokens::Colors::primaryText()));
    nameField = new QLineEdit(name);
    nameField->setObjectName(u"nameField"_s);
    nameField->setPlaceholderText(QuickSetupSheetFrame::tr("Setup Name"));
    descriptionField = new QLineEdit(description);
    descriptionField->setObjectName(u"descriptionField"_s);
    descriptionField->setPlaceholderText(QuickSetupSheetFrame::tr("Description (optional)"));
    auto* fields = new QVBoxLayout;
    fields->setSpacing(12);
    fields->addWidget(nameField);
    fields->addWidget(descriptionField);
    setup.body->addLayout(fields);
}
