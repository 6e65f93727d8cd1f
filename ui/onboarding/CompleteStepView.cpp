/*
 * Builds the closing page once, in its constructor, and keeps no pointers to its parts. The page
 * column with its title and subtitle comes from OnboardingPageLayout; the check mark, heading and
 * sentence are gathered in a separate body widget that is put into that column at the end. Qt's
 * parent links free everything with the page, and the object names are the way to find a part
 * later.
 */
#include "CompleteStepView.h"

#include "LineLimitedLabel.h"
#include "OnboardingPageLayout.h"

#include "ui/wizard/views/WizardLabels.h"

#include "platform/gui/SystemFont.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int BodySpacing = 32;
constexpr int TextSpacing = 16;
constexpr qreal HeadingSize = 24;

} // namespace

CompleteStepView::CompleteStepView(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"CompleteStepView"_s);
    QVBoxLayout* column = OnboardingPageLayout::makeColumn(this, HorizontalPadding, tr("You're Ready!"),
                                                           tr("Start building amazing apps"));
    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    // The body adds no inset of its own to the padding given to the page column.
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(BodySpacing);
    auto* checkmark = new SymbolLabel(u"checkmark.circle.fill"_s, CheckmarkSize,
                                      ColorToken::system(SystemColors::Role::Green), body);
    checkmark->setObjectName(u"completionCheckmark"_s);
    bodyLayout->addWidget(checkmark, 0, Qt::AlignHCenter);

    // A nested layout keeps the heading and sentence 16 points apart, while the body's own 32
    // separates them from the check mark.
    auto* text = new QVBoxLayout;
    text->setSpacing(TextSpacing);
    auto* heading = new TokenLabel(tr("All Set!"), SystemFont::font(HeadingSize, QFont::Bold),
                                   ColorToken::system(SystemColors::Role::Label), body);
    heading->setObjectName(u"completionHeading"_s);
    heading->setAlignment(Qt::AlignHCenter);
    text->addWidget(heading);
    auto* sentence = OnboardingPageLayout::bodyText(
        tr("Tessavine is ready to transform your favorite "
           "websites into native desktop apps. Start creating and "
           "enjoy the seamless experience!"),
        OnboardingPageLayout::BodyTextSize, OnboardingPageLayout::BodyTextMaximumWidth, body);
    sentence->setObjectName(u"completionSentence"_s);
    text->addWidget(sentence, 0, Qt::AlignHCenter);
    bodyLayout->addLayout(text);
    OnboardingPageLayout::insertBody(column, body);
}
