#include "BrowserSetupStepView.h"

#include "LineLimitedLabel.h"
#include "OnboardingBrowserRowWithPath.h"
#include "OnboardingPageLayout.h"

#include "ui/kit/KitPainting.h"
#include "ui/onboarding/store/OnboardingStore.h"
#include "ui/wizard/views/WizardLabels.h"

#include "engine/BrowserKind.h"
#include "platform/gui/SystemColors.h"

#include <QMetaObject>
#include <QPainter>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;
using Role = SystemColors::Role;

namespace {

constexpr int ContentSpacing = 24;
constexpr int ContentBottomPadding = 20;
constexpr qreal PanelCornerRadius = 12;
// Room kept below a row scrolled into view, so the panel's edge shows it is not cut off.
constexpr int RevealMargin = 16;

// Lays out a widget and everything inside it now, outer layouts first, rather than on the
// turns their posted requests take.
void activateLayoutsTopDown(QWidget* top)
{
    if (top->layout())
        top->layout()->activate();
    for (QWidget* child : top->findChildren<QWidget*>()) {
        if (child->layout())
            child->layout()->activate();
    }
}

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

    connect(&m_store, &OnboardingStore::browserStatusesChanged, this, [this] {
        refreshRows();
        revealFirstInstalledBrowser();
    });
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
    if (!event->spontaneous()) {
        loadBrowserPaths();
        revealFirstInstalledBrowser();
    }
}

void BrowserSetupStepView::revealFirstInstalledBrowser()
{
    // The rows keep the kinds' order, and the browsers people have are often last: opened at
    // the top, the page showed only rows of missing browsers. Once the rows have taken their
    // heights for the statuses just set (their layouts are updated on a later turn), the
    // first installed one is scrolled into view; a page on which none is installed stays at
    // its top.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const auto installed =
                std::find_if(m_rows.cbegin(), m_rows.cend(),
                             [](const OnboardingBrowserRowWithPath* row) { return row->isInstalled(); });
            if (installed == m_rows.cend() || !isVisible())
                return;
            QWidget* content = m_scroll->widget();
            activateLayoutsTopDown(content);
            m_scroll->ensureWidgetVisible(*installed, 0, RevealMargin);
        },
        Qt::QueuedConnection);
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
