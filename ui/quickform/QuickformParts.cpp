/*
 * Supplies a plain filled background and a ready-made heading for sheets. The background keeps a
 * colour token, not a finished colour, and resolves it against its palette at each paint, so a
 * repaint after a palette change shows the right shade. The heading stacks a title over a wrapping
 * subtitle and comes back as one widget for the caller's layout.
 */
#include "QuickformParts.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/FontToken.h"
#include "ui/wizard/views/WizardLabels.h"

#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace QuickformParts {

FilledBox::FilledBox(ColorToken fill, QWidget* parent) : QWidget(parent), m_fill(std::move(fill)) {}

void FilledBox::setFill(ColorToken fill)
{
    m_fill = std::move(fill);
    update();
}

void FilledBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_fill.resolve(palette()));
}

// Without a parent the returned box has no owner until the caller puts it into a layout or gives
// it one.
QWidget* sheetHeading(const QString& title, const QString& subtitle, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* titleLabel = new TokenLabel(title, SystemFont::font(SystemFont::TextStyle::Title2, QFont::DemiBold),
                                      ColorToken::system(SystemColors::Role::Label));
    titleLabel->setObjectName(u"sheetTitle"_s);
    auto* subtitleLabel = new TokenLabel(subtitle, SystemFont::font(SystemFont::TextStyle::Subheadline),
                                         ColorToken::system(SystemColors::Role::SecondaryLabel));
    subtitleLabel->setObjectName(u"sheetSubtitle"_s);
    subtitleLabel->setWordWrap(true);
    for (QLabel* label : {static_cast<QLabel*>(titleLabel), static_cast<QLabel*>(subtitleLabel)}) {
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label);
    }
    return box;
}

} // namespace QuickformParts
