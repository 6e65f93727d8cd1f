/*
 * Assembles the welcome page once, in the constructor: a header column, then a body holding the
 * comparison of the two mockups above a row of feature highlights. The builder methods return
 * finished blocks, which move under the body when its layout takes them. The feature texts sit in
 * a static table and are translated only while the highlights are made, and m_features keeps
 * pointers to them for the accessor.
 */
#include "WelcomeStepView.h"

#include "FeatureHighlight.h"
#include "LineLimitedLabel.h"
#include "OnboardingPageLayout.h"
#include "WelcomeMockups.h"

#include "ui/wizard/views/WizardLabels.h"

#include "platform/gui/SystemFont.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int ComparisonSpacing = 24;
constexpr int MockupRowSpacing = 40;
// This is the gap from the visible drawing to its caption. The drawing's bottom margin already
// gives 12, so the layout below adds 12 - 12 = 0.
constexpr int MockupColumnSpacing = 12;
constexpr qreal CaptionSize = 14;
constexpr int ArrowSize = 24;
constexpr int FeatureSpacing = 32;

struct Feature
{
    const char* icon;
    const char* title;
    const char* description;
};

// The macro only marks the texts for extraction and leaves them in English; buildFeatures() looks
// them up with tr(). The context must stay equal to the class name, or that lookup finds no
// translation. The icon names are not translated.
const Feature Features[] = {
    {"shield.fill", QT_TRANSLATE_NOOP("WelcomeStepView", "Isolated Apps"),
     QT_TRANSLATE_NOOP("WelcomeStepView", "Each app runs separately with its own data")},
    {"puzzlepiece.extension.fill", QT_TRANSLATE_NOOP("WelcomeStepView", "Chrome Extensions"),
     QT_TRANSLATE_NOOP("WelcomeStepView", "Full Chrome extension support included")},
    {"rectangle.on.rectangle", QT_TRANSLATE_NOOP("WelcomeStepView", "Multi-Tab Support"),
     QT_TRANSLATE_NOOP("WelcomeStepView", "Organize multiple pages in one app")},
};

// Stacks a drawing over its caption in a new widget. The drawing arrives without a parent, and the
// column takes ownership of it.
QWidget* mockupColumn(QWidget* drawing, const QString& caption, QWidget* parent)
{
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    // The drawing's room for the shadow below counts towards the spacing.
    layout->setSpacing(qMax(0, MockupColumnSpacing - MockupMargins.bottom()));
    drawing->setParent(column);
    // The drawing is pure painting, so the caption is what assistive tools can read for it.
    drawing->setAccessibleName(caption);
    layout->addWidget(drawing, 0, Qt::AlignHCenter);
    auto* label = new TokenLabel(caption, SystemFont::font(CaptionSize, QFont::Medium),
                                 ColorToken::system(SystemColors::Role::SecondaryLabel), column);
    label->setAlignment(Qt::AlignHCenter);
    layout->addWidget(label, 0, Qt::AlignHCenter);
    return column;
}

} // namespace

WelcomeStepView::WelcomeStepView(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"WelcomeStepView"_s);
    QVBoxLayout* column = OnboardingPageLayout::makeColumn(
        this, HorizontalPadding, tr("Welcome to Tessavine"), tr("Turn websites into native desktop apps"));
    // The comparison and the features stay together below the header.
    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(OnboardingPageLayout::ColumnSpacing);
    bodyLayout->addWidget(buildComparison());
    bodyLayout->addWidget(buildFeatures(), 0, Qt::AlignHCenter);
    OnboardingPageLayout::insertBody(column, body);
}

QWidget* WelcomeStepView::buildComparison()
{
    auto* block = new QWidget(this);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ComparisonSpacing);

    auto* row = new QHBoxLayout;
    // The drawings carry room for the shadow at their sides; the spacing is between drawings.
    row->setSpacing(0);
    // This stretch and the one at the end of the row share the free width, which centres the
    // comparison.
    row->addStretch();
    row->addWidget(mockupColumn(new BrowserWithTabsMockup, tr("Browser with Tabs"), block));
    auto* arrow =
        new SymbolLabel(u"arrow.right"_s, ArrowSize, ColorToken::system(SystemColors::Role::Accent), block);
    arrow->setObjectName(u"comparisonArrow"_s);
    // The drawing's own margin of 8 plus a spacing of 32 gives the 40 points wanted between the
    // visible window and the arrow. The other side is reckoned the same way with the left margin.
    row->addSpacing(MockupRowSpacing - MockupMargins.right());
    // The arrow is centred on the height of the whole row, captions included, so it sits somewhat
    // below the middle of the drawings.
    row->addWidget(arrow, 0, Qt::AlignVCenter);
    row->addSpacing(MockupRowSpacing - MockupMargins.left());
    row->addWidget(mockupColumn(new IsolatedAppMockup, tr("Isolated App"), block));
    row->addStretch();
    layout->addLayout(row);

    auto* description = OnboardingPageLayout::bodyText(
        tr("Create isolated native apps with Chrome extension support, separate from your main browser."),
        OnboardingPageLayout::BodyTextSize, OnboardingPageLayout::BodyTextMaximumWidth, block);
    description->setObjectName(u"comparisonDescription"_s);
    layout->addWidget(description, 0, Qt::AlignHCenter);
    return block;
}

QWidget* WelcomeStepView::buildFeatures()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(FeatureSpacing);
    for (const Feature& feature : Features) {
        auto* highlight = new FeatureHighlight(QString::fromLatin1(feature.icon), tr(feature.title),
                                               tr(feature.description), row);
        // A common fixed width keeps the columns even, whatever the length of the translated
        // texts.
        highlight->setFixedWidth(FeatureHighlight::MaximumWidth);
        m_features.append(highlight);
        // Top alignment keeps the highlights level when one description wraps to more lines than
        // another.
        layout->addWidget(highlight, 0, Qt::AlignTop);
    }
    return row;
}
