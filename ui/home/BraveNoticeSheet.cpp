/*
 * Lays out a sheet of fixed width: a warning symbol beside the title, three wrapped paragraphs and
 * a row of buttons, all built in the constructor. The wording comes from static functions, so a
 * caller can use it without a sheet, as the home view does for its dialog title. After
 * construction only clicks matter: one button opens the update page through BraveCompatibility,
 * the other calls the callback the owner passed in. The sheet does not close itself; that is left
 * to the callback.
 */
#include "ui/home/BraveNoticeSheet.h"

#include "ui/home/BraveCompatibility.h"
#include "ui/kit/DesignTokens.h"
#include "ui/wizard/views/WizardLabels.h"

#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int HeaderSpacing = 10;
constexpr int WarningSize = 24;
constexpr int TitleSize = 16;
constexpr int TextSize = 13;
constexpr int ButtonRowTopPadding = 6;

// Wrapping lets a long text grow downwards, as the width cannot change: 470 less a padding of 24
// on both sides leaves 422 for a line.
TokenLabel* paragraph(const QString& text, ColorToken color, QWidget* parent)
{
    auto* label = new TokenLabel(text, SystemFont::font(TextSize), color, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

QString BraveNoticeSheet::title()
{
    return tr("Update Brave to clear the yellow message");
}

QString BraveNoticeSheet::explanation()
{
    return tr(
        "Brave 1.92 shipped with a bug that made every Brave-based app crash the moment it opened. "
        "Tessavine works around it on affected versions of Brave, so your apps open normally \u2014 "
        "but the workaround makes Brave show a yellow \u201Cunsupported command-line flag\u201D message at "
        "the top of each app window. It\u2019s harmless; just dismiss it.");
}

// The version number joins two separately translated pieces, so each translation has to bring its
// own spacing and punctuation at the joins.
QString BraveNoticeSheet::fixedVersionText()
{
    return tr("Brave fixed the bug in version ") + BraveCompatibility::FixedVersion +
           tr(", and your copy is older. Update Brave (Brave menu \u2192 About Brave) and the yellow message "
              "and this notice go away the next time your apps open.");
}

QString BraveNoticeSheet::afterUpdateText()
{
    return tr("Still seeing it after updating Brave? Run the App Updater in Tessavine so apps made with an "
              "older Tessavine pick up the change.");
}

BraveNoticeSheet::BraveNoticeSheet(std::function<void()> dismiss, QWidget* parent) : QWidget(parent)
{
    setObjectName(u"BraveNoticeSheet"_s);
    setFixedWidth(Width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Padding, Padding, Padding, Padding);
    column->setSpacing(Spacing);

    auto* header = new QHBoxLayout;
    header->setSpacing(HeaderSpacing);
    header->addWidget(new SymbolLabel(u"exclamationmark.triangle.fill"_s, WarningSize,
                                      ColorToken::system(SystemColors::Role::Orange), this));
    auto* titleLabel = new TokenLabel(title(), SystemFont::font(TitleSize, QFont::DemiBold),
                                      Tokens::Colors::primaryText(), this);
    titleLabel->setObjectName(u"braveNoticeTitle"_s);
    titleLabel->setWordWrap(true);
    header->addWidget(titleLabel, 1);
    column->addLayout(header);

    column->addWidget(paragraph(explanation(), Tokens::Colors::primaryText(), this));
    column->addWidget(paragraph(fixedVersionText(), Tokens::Colors::primaryText(), this));
    column->addWidget(paragraph(afterUpdateText(), Tokens::Colors::secondaryText(), this));

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, ButtonRowTopPadding, 0, 0);
    buttons->addStretch(1);
    m_update = new QPushButton(tr("Update Brave\u2026"), this);
    m_update->setObjectName(u"updateBraveButton"_s);
    // A push button in a dialog is auto-default unless told otherwise; with the focus here, Return
    // would then open the update page instead of closing the sheet.
    m_update->setAutoDefault(false);
    connect(m_update, &QPushButton::clicked, this, [] { BraveCompatibility::openBraveUpdatePage(); });
    buttons->addWidget(m_update);
    m_close = new QPushButton(tr("Close"), this);
    m_close->setObjectName(u"closeButton"_s);
    // Return closes the sheet, as the default button of a dialog does.
    m_close->setDefault(true);
    m_close->setAutoDefault(true);
    // The callback moves into the connection, which keeps it as long as the button lives. It may
    // be empty, and calling an empty std::function would throw.
    connect(m_close, &QPushButton::clicked, this, [dismiss = std::move(dismiss)] {
        if (dismiss)
            dismiss();
    });
    buttons->addWidget(m_close);
    column->addLayout(buttons);
}
