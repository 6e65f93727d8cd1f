#include "BrowserSetupStepView.h"

#include "LineLimitedLabel.h"
#include "OnboardingBrowserRowWithPath.h"
#include "OnboardingPageLayout.h"

#include "ui/kit/KitPainting.h"
#include "ui/onboarding/store/OnboardingStore.h"
#include "ui/wizard/views/WizardLabels.h"

#include "engine/BrowserKind.h"
#include "platform/gui/SystemColors.h"

#include <QPainter>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Role = SystemColors::Role;

namespace {

constexpr int ContentSpacing = 24;
constexpr int ContentBottomPadding = 20;
constexpr qreal PanelCornerRadius = 12;

// The rounded panel behind the rows: the control background, outlined faintly.
class BrowserPanel final : public QWidget
{
public:
    explicit BrowserPanel(QWidget* parent) : QWidget(parent) { setObjectName(u"browserPanel"_s); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath outline = KitPainting::roundedRect(shape, PanelCornerRadius);
        painter.fillPath(outline, SystemColors::resolve(Role::ControlBackground, palette()));
        painter.setPen(
            QPen(SystemColors::withOpacity(SystemColors::resolve(Role::Label, palette()), 0.1), 1));
        painter.drawPath(outline);
    }
};

} // namespace

BrowserSetupStepView::BrowserSetupStepView(OnboardingStore& store, QHash<BrowserType, QString> browserPaths,
                                           QWidget* parent)
    : QWidget(parent), m_store(store), m_browserPaths(std::move(browserPaths))
{
    setObjectName(u"BrowserSetupStepView"_s);
    QVBoxLayout* column = OnboardingPageLayout::makeColumn(this, HorizontalPadding, tr("Setup Your Browsers"),
                                                           tr("Configure browser engines for your apps"));
    // The list takes all the height below the header and its gap.
    while (column->count() > 2)
        delete column->takeAt(2);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"browserScrollView"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);

    auto* content = new QWidget(m_scroll);
    content->setAutoFillBackground(false);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, ContentBottomPadding);
    contentLayout->setSpacing(ContentSpacing);
    auto* explanation = OnboardingPageLayout::bodyText(
        tr("Tessavine uses browser engines to power your apps. We've detected which browsers you have "
           "installed."),
        OnboardingPageLayout::BodyTextSize, OnboardingPageLayout::BodyTextMaximumWidth, content);
    explanation->setObjectName(u"browserExplanation"_s);
    contentLayout->addWidget(explanation, 0, Qt::AlignHCenter);

    auto* panelRow = new QVBoxLayout;
    panelRow->setContentsMargins(PanelPadding, 0, PanelPadding, 0);
    panelRow->addWidget(buildPanel());
    contentLayout->addLayout(panelRow);
    contentLayout->addStretch();
    m_scroll->setWidget(content);
    column->addWidget(m_scroll, 1);

    connect(&m_store, &OnboardingStore::browserStatusesChanged, this, &BrowserSetupStepView::refreshRows);
}

QWidget* BrowserSetupStepView::buildPanel()
{
    auto* panel = new BrowserPanel(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QList<BrowserType> browsers = BrowserType::allCases();
    for (qsizetype index = 0; index < browsers.size(); ++index) {
        const BrowserType browser = browsers[index];
        auto* row = new OnboardingBrowserRowWithPath(
            browser, m_store.browserStatuses().value(browser, false), m_browserPaths.value(browser),
            index == 0, index == browsers.size() - 1, &BrowserSetupStepView::openDownloadPage, panel);
        m_rows.append(row);
        layout->addWidget(row);
        if (index < browsers.size() - 1) {
            auto* divider = new WizardDivider(panel);
            divider->setObjectName(u"browserDivider"_s);
            m_dividers.append(divider);
            auto* inset = new QHBoxLayout;
            inset->setContentsMargins(DividerInset, 0, 0, 0);
            inset->addWidget(divider);
            layout->addLayout(inset);
        }
    }
    return panel;
}

void BrowserSetupStepView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        loadBrowserPaths();
}

void BrowserSetupStepView::loadBrowserPaths()
{
    // The path as the settings window shows it: a path left empty there is the default one,
    // which is what generated apps of that kind really run.
    QHash<BrowserType, QString> paths;
    for (BrowserType browser : BrowserType::allCases())
        paths.insert(browser, BrowserKinds::forKind(browser.ordinal()).configuredExecutable());
    m_browserPaths = paths;
    refreshRows();
}

void BrowserSetupStepView::openDownloadPage(BrowserType browser)
{
    BrowserKinds::forKind(browser.ordinal()).openDownloadPage();
}

void BrowserSetupStepView::refreshRows()
{
    for (OnboardingBrowserRowWithPath* row : m_rows) {
        row->setInstalled(m_store.browserStatuses().value(row->browser(), false));
        row->setBrowserPath(m_browserPaths.value(row->browser()));
    }
}
