/*
 * Lays out the tips page: a header column from OnboardingPageLayout, an introduction, and one
 * TipCard per tip in a grid. Everything happens once in the constructor, which builds the body
 * completely before inserting it into the column. The page keeps the tips and pointers to their
 * cards for its accessors, while the cards themselves belong to the body widget.
 */
#include "TipsAndTricksStepView.h"

#include "LineLimitedLabel.h"
#include "OnboardingPageLayout.h"

#include "ui/wizard/views/WizardLabels.h"

#include <QGridLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int BodySpacing = 24;
constexpr int ColumnMinimumWidth = 10;

} // namespace

// The list is built anew at each call, so tr() uses the translator installed at that moment.
QList<TipItem> TipsAndTricksStepView::standardTips()
{
    return {
        {u"rectangle.on.rectangle"_s, tr("Multi-Tab Apps"), tr("Organize related sites in tabs")},
        {u"eye.slash"_s, tr("Incognito Apps"), tr("Private browsing by default")},
        {u"paintbrush.pointed"_s, tr("Icon Customization"), tr("Beautiful custom app icons")},
        {u"puzzlepiece.extension"_s, tr("Extensions & Profiles"), tr("Install per-app extensions")},
        {u"link.circle"_s, tr("Tessavine Extension"), tr("Native behavior & link forwarding")},
    };
}

// The list is moved into m_tips, so the body below has to read m_tips; the parameter no longer
// holds the tips.
TipsAndTricksStepView::TipsAndTricksStepView(QList<TipItem> tips, QWidget* parent)
    : QWidget(parent), m_tips(std::move(tips))
{
    setObjectName(u"TipsAndTricksStepView"_s);
    QVBoxLayout* column = OnboardingPageLayout::makeColumn(
        this, HorizontalPadding, tr("Tips & Advanced Features"), tr("Get the most out of Tessavine"));
    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(BodySpacing);
    auto* introduction = OnboardingPageLayout::bodyText(
        tr("Here are some powerful features and tips to enhance your Tessavine experience:"),
        OnboardingPageLayout::BodyTextSize, OnboardingPageLayout::BodyTextMaximumWidth, body);
    introduction->setObjectName(u"tipsIntroduction"_s);
    bodyLayout->addWidget(introduction, 0, Qt::AlignHCenter);

    m_grid = new QGridLayout;
    m_grid->setContentsMargins(GridPadding, 0, GridPadding, 0);
    m_grid->setVerticalSpacing(RowSpacing);
    for (int columnIndex = 0; columnIndex < Columns; ++columnIndex) {
        // Equal stretch factors share the free width evenly between the columns.
        m_grid->setColumnStretch(columnIndex, 1);
        m_grid->setColumnMinimumWidth(columnIndex, ColumnMinimumWidth);
    }
    // Row by row: an odd last card sits alone in the left column.
    for (qsizetype index = 0; index < m_tips.size(); ++index) {
        auto* card = new TipCard(m_tips[index], body);
        m_cards.append(card);
        // The quotient is the row and the remainder the column: with two columns, index 3 lands in
        // row 1, column 1, and index 4 in row 2, column 0.
        m_grid->addWidget(card, int(index / Columns), int(index % Columns));
    }
    bodyLayout->addLayout(m_grid);
    OnboardingPageLayout::insertBody(column, body);
}
