/*
 * Lays out the search field, the notices and the card grid in one scrolled column and keeps them
 * in step with the store. Clicks only write to the store; its selectedBrowserChanged signal then
 * restyles the cards, the padding and the notices, whoever made the change. Coming on screen
 * probes the installed kinds first, because the display order, the store's initial choice and the
 * cards are derived from that set. Leaving, by hiding or by destruction, records the selected
 * kind, with m_onScreen guarding against a second record. One animation value between 0 and 1
 * drives the height, opacity and visibility of the Opera strip.
 */
#include "BrowserStepView.h"

#include "ScrollViewWithHint.h"
#include "WizardLabels.h"

#include "BrowserCard.h"
#include "ui/kit/KitPainting.h"
#include "ui/model/BrowserPickerOrder.h"
#include "ui/model/MissingBrowser.h"
#include "ui/wizard/store/AppCreationWizardStore.h"

#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

// The search field's rounded frame: the control background with a faint outline.
class SearchFrame final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a point of inset keeps the one-point pen, which is centred on the path, inside the
        // widget: at a width of 400 the path runs from 0.5 to 399.5.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = KitPainting::roundedRect(box, 8);
        painter.fillPath(shape, SystemColors::resolve(SystemColors::Role::ControlBackground, palette()));
        painter.setPen(QPen(
            SystemColors::withOpacity(SystemColors::resolve(SystemColors::Role::Label, palette()), 0.1), 1));
        painter.drawPath(shape);
    }
};

// The notice's background: the control background under a light orange wash.
class NoticeBackground final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), SystemColors::resolve(SystemColors::Role::ControlBackground, palette()));
        // The wash goes on second so that it tints the base; in the other order the base would be
        // painted over it.
        painter.fillRect(rect(), SystemColors::withOpacity(
                                     SystemColors::resolve(SystemColors::Role::Orange, palette()), 0.1));
    }
};

bool ignoresOwnExtension(BrowserType browser)
{
    return BrowserKinds::forKind(browser.ordinal()).ignoresOwnExtension;
}

// A symbol beside a wrapped text, as wide as the grid; the text is named "<name>Text" and,
// when asked for, handed back.
QWidget* noticeRow(const QString& objectName, const QString& symbol, SystemColors::Role symbolRole,
                   const QString& text, QLabel** textLabel = nullptr)
{
    // Has no parent yet: it gets one when the row holding it is added to the content's layout.
    auto* notice = new QWidget;
    notice->setObjectName(objectName);
    notice->setMaximumWidth(BrowserStepView::GridMaxWidth);
    auto* row = new QHBoxLayout(notice);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Aligned to the top, the symbol stays beside the first line when the text wraps onto several.
    row->addWidget(new SymbolLabel(symbol, 12, ColorToken::system(symbolRole)), 0, Qt::AlignTop);
    auto* label =
        new TokenLabel(text, SystemFont::font(11), ColorToken::system(SystemColors::Role::SecondaryLabel));
    label->setObjectName(objectName + u"Text"_s);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    if (textLabel)
        *textLabel = label;
    return notice;
}

// A row that gives the widget the full width up to its maximum and centres it beyond that.
QHBoxLayout* centredRow(QWidget* widget)
{
    // Only the widget has a stretch factor, so the spacers get nothing until it reaches its
    // maximum. In a row 900 wide, a grid limited to 700 leaves 200 for the two spacers to share.
    auto* row = new QHBoxLayout;
    row->addStretch(0);
    row->addWidget(widget, 1);
    row->addStretch(0);
    return row;
}

} // namespace

// The order of construction matters. The make... methods fill the members that the signal handlers
// use, so the store and the search field are connected after them, and the closing showNotice()
// needs both the strip and the animation's end values.
BrowserStepView::BrowserStepView(AppCreationWizardStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_noticeAnimation(new QVariantAnimation(this))
{
    setObjectName(u"browserStep"_s);

    auto* content = new QWidget;
    content->setObjectName(u"browserStepContent"_s);
    m_contentLayout = new QVBoxLayout(content);
    m_contentLayout->setSpacing(24);
    m_contentLayout->addLayout(centredRow(makeSearchField()));
    m_contentLayout->addLayout(centredRow(makeMissingBrowserNotice()));

    auto* gridBox = new QWidget;
    gridBox->setObjectName(u"browserGrid"_s);
    gridBox->setMaximumWidth(GridMaxWidth);
    m_grid = new QGridLayout(gridBox);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(GridSpacing);
    m_grid->setVerticalSpacing(GridSpacing);
    // Equal stretch keeps the columns at a third of the width each even when some are empty, so a
    // search with one match does not blow its card up to the full width.
    for (int column = 0; column < Columns; ++column)
        m_grid->setColumnStretch(column, 1);
    gridBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_contentLayout->addLayout(centredRow(gridBox));
    m_contentLayout->addLayout(centredRow(makeExtensionNotice()));
    m_contentLayout->addStretch(1);

    m_scroll = new ScrollViewWithHint(content, m_showScrollHint);
    connect(m_scroll, &ScrollViewWithHint::showHintChanged, this,
            [this](bool shown) { m_showScrollHint = shown; });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_scroll, 1);
    // Outside the scroll area, so the strip stays at the lower edge while the cards scroll.
    layout->addWidget(makeOperaNotice());

    m_noticeAnimation->setDuration(NoticeDuration);
    m_noticeAnimation->setEasingCurve(KitPainting::easeInOut());
    // Both ends at 0 describe the hidden strip. The first showNotice(false, false) compares its
    // target with this end value, finds the strip already hidden and returns.
    m_noticeAnimation->setStartValue(0.0);
    m_noticeAnimation->setEndValue(0.0);
    connect(m_noticeAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { revealNotice(value.toReal()); });
    // valueChanged is not emitted for a value equal to the last one, so the state at rest is
    // applied again when a run completes.
    connect(m_noticeAnimation, &QVariantAnimation::finished, this,
            [this] { revealNotice(m_noticeAnimation->endValue().toReal()); });

    connect(&store, &AppCreationWizardStore::selectedBrowserChanged, this,
            &BrowserStepView::selectionChanged);
    connect(m_search, &QLineEdit::textChanged, this, &BrowserStepView::rebuildCards);
    connect(&store, &AppCreationWizardStore::showingSettingsChanged, this, [this] {
        if (!m_store.showingSettings() && m_onScreen)
            settingsSheetClosed();
    });
    applyPadding();
    showNotice(m_store.selectedBrowser() == BrowserType::opera, false);
}

// After a normal hide m_onScreen is already false and disappear() returns at once, so the
// selection is not recorded twice.
BrowserStepView::~BrowserStepView()
{
    // The frame may delete the step after its slide without hiding it first.
    disappear();
}

QWidget* BrowserStepView::makeSearchField()
{
    auto* frame = new SearchFrame;
    frame->setObjectName(u"browserSearch"_s);
    frame->setMaximumWidth(SearchFieldMaxWidth);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(12, 8, 12, 8);
    row->addWidget(
        new SymbolLabel(u"magnifyingglass"_s, 14, ColorToken::system(SystemColors::Role::SecondaryLabel)));
    m_search = new QLineEdit;
    m_search->setObjectName(u"browserSearchField"_s);
    m_search->setPlaceholderText(tr("Search browsers..."));
    // A field without a label is named by the text it shows while empty.
    m_search->setAccessibleName(m_search->placeholderText());
    // The field gives up its own frame, focus ring and background, so that the rounded shape
    // painted by SearchFrame shows through behind the text.
    m_search->setFrame(false);
    m_search->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette plain = m_search->palette();
    plain.setColor(QPalette::Base, Qt::transparent);
    m_search->setPalette(plain);
    row->addWidget(m_search, 1);
    return frame;
}

QWidget* BrowserStepView::makeExtensionNotice()
{
    m_extensionNotice = noticeRow(u"extensionNotice"_s, u"info.circle"_s, SystemColors::Role::SecondaryLabel,
                                  BrowserKinds::extensionNotice());
    m_extensionNotice->setVisible(ignoresOwnExtension(m_store.selectedBrowser()));
    return m_extensionNotice;
}

QWidget* BrowserStepView::makeMissingBrowserNotice()
{
    // Starts without text because the sentence names the browser; updateMissingBrowserNotice()
    // fills it through the label handed back here.
    m_missingBrowserNotice = noticeRow(u"missingBrowserNotice"_s, u"exclamationmark.triangle.fill"_s,
                                       SystemColors::Role::Orange, QString(), &m_missingBrowserText);
    m_missingBrowserNotice->hide();
    return m_missingBrowserNotice;
}

void BrowserStepView::updateMissingBrowserNotice()
{
    // The app keeps its browser until the user picks another: it may be installed again.
    const bool missing = m_store.editKeepsMissingBrowser();
    // Set anew on each call, since another missing kind may be selected by now. When nothing is
    // missing the old text stays in the hidden label, unseen.
    if (missing)
        m_missingBrowserText->setText(MissingBrowser::editNote(m_store.selectedBrowser().displayName()));
    m_missingBrowserNotice->setVisible(missing);
}

QWidget* BrowserStepView::makeOperaNotice()
{
    m_notice = new QWidget;
    m_notice->setObjectName(u"operaNotice"_s);
    auto* strip = new QVBoxLayout(m_notice);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    strip->addWidget(new WizardDivider);

    auto* body = new NoticeBackground;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(8);
    row->addWidget(new SymbolLabel(u"exclamationmark.triangle.fill"_s, 12,
                                   ColorToken::system(SystemColors::Role::Orange)),
                   0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new TokenLabel(tr("Opera Browser Notice"), SystemFont::font(11, QFont::DemiBold),
                                    ColorToken::system(SystemColors::Role::Label)));
    auto* detail =
        new TokenLabel(tr("Opera browser apps always open as tabbed apps. Multi-tab support has been "
                          "automatically enabled."),
                       SystemFont::font(10), ColorToken::system(SystemColors::Role::SecondaryLabel));
    detail->setWordWrap(true);
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    strip->addWidget(body);

    // revealNotice() casts the strip's effect to this type without a check, so the strip must keep
    // exactly this kind of effect. The strip owns it.
    m_notice->setGraphicsEffect(new QGraphicsOpacityEffect(m_notice));
    m_notice->hide();
    return m_notice;
}

// Spontaneous events come from the window system, for instance when a minimised window is
// restored. They do not count as entering the step, so the order of the cards survives them.
void BrowserStepView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous() && !m_onScreen)
        appear();
}

void BrowserStepView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        disappear();
}

// The sequence is fixed: the probe feeds both the order and the store's choice, and the cards are
// built last because they read the order and the selected kind.
void BrowserStepView::appear()
{
    m_onScreen = true;
    detectInstalledBrowsers();
    m_order = browserDisplayOrder(m_installed, QString());
    // A kind chosen here comes with the step: its notice shows at once, without sliding.
    m_appearing = true;
    // If this changes the selection, selectionChanged() runs inside the call. It still works on
    // the cards of the previous appearance, which rebuildCards() then replaces.
    m_store.applyInitialBrowserFromPickerOrder(m_installed);
    m_appearing = false;
    rebuildCards();
    updateMissingBrowserNotice();
    showNotice(m_store.selectedBrowser() == BrowserType::opera, false);
}

void BrowserStepView::disappear()
{
    if (!m_onScreen)
        return;
    m_onScreen = false;
    recordBrowserSelection(m_store.selectedBrowser());
}

// The one place that fills m_installed. A browser installed while the step is open is noticed when
// the settings close or the step next appears.
void BrowserStepView::detectInstalledBrowsers()
{
    m_installed = InstalledProbe::installedTypes();
}

void BrowserStepView::settingsSheetClosed()
{
    // A missing browser's card opens the settings; a browser configured there is one new apps
    // can run now, so its card takes it at once. The cards keep their places.
    detectInstalledBrowsers();
    // Updated in place, not rebuilt: m_order still follows the set found on appearing, and is
    // computed again only by the next appear().
    for (BrowserCard* card : std::as_const(m_cards))
        card->setInstalled(m_installed.contains(card->browser()));
    updateMissingBrowserNotice();
}

QList<BrowserType> BrowserStepView::filteredBrowsers() const
{
    return filterBrowsers(m_order, m_search->text());
}

// Looks only among the cards now in the grid, so a kind that the search text has filtered out
// gives nullptr even if it is installed.
BrowserCard* BrowserStepView::card(BrowserType browser) const
{
    for (BrowserCard* card : m_cards)
        if (card->browser() == browser)
            return card;
    return nullptr;
}

// Pointers taken earlier from cards() or card() dangle after this. A click never leads here
// directly: selectionChanged() and settingsSheetClosed() change the existing cards, so a card is
// not deleted while its own action runs.
void BrowserStepView::rebuildCards()
{
    // Deleting a widget also takes it out of its layout, so the grid needs no separate removal.
    for (BrowserCard* card : std::as_const(m_cards))
        delete card;
    m_cards.clear();
    const QList<BrowserType> shown = filteredBrowsers();
    for (int i = 0; i < shown.size(); ++i) {
        const BrowserType kind = shown[i];
        auto* card = new BrowserCard(kind, m_store.selectedBrowser() == kind, m_installed.contains(kind),
                                     [this, kind] { selectBrowser(kind); });
        // Filled row by row: with three columns, index 4 lands in row 1, column 1.
        m_grid->addWidget(card, i / Columns, i % Columns);
        m_cards.append(card);
    }
    refitContent();
}

void BrowserStepView::refitContent()
{
    // Once the layout requests the new cards posted have been handled, the scrolled content
    // is held at the height its rows need: left alone, a step that comes on screen again
    // keeps the content's earlier height and its rows of cards overlap.
    QMetaObject::invokeMethod(
        this,
        [this] {
            QWidget* content = m_scroll->scrollArea()->widget();
            // The hint comes from the layout and not from the minimum set last time, so the height
            // can shrink again when a search leaves fewer rows.
            content->setMinimumHeight(content->minimumSizeHint().height());
        },
        Qt::QueuedConnection);
}

void BrowserStepView::selectBrowser(BrowserType browser)
{
    // A kind that is not installed leaves the selection as it was; only the settings open.
    if (!m_installed.contains(browser)) {
        m_store.setShowingSettings(true);
        return;
    }
    m_store.setSelectedBrowser(browser);
    // One way only: picking another kind later does not turn the tabbed app off here.
    if (browser == BrowserType::opera)
        m_store.setIsTabbedApp(true);
}

void BrowserStepView::selectionChanged()
{
    const BrowserType selected = m_store.selectedBrowser();
    for (BrowserCard* card : std::as_const(m_cards))
        card->setSelected(card->browser() == selected);
    applyPadding();
    m_extensionNotice->setVisible(ignoresOwnExtension(selected));
    updateMissingBrowserNotice();
    // The notices and the bottom margin changed above alter the height the content needs, even
    // though the cards are the same.
    refitContent();
    showNotice(selected == BrowserType::opera, !m_appearing);
}

void BrowserStepView::applyPadding()
{
    const bool opera = m_store.selectedBrowser() == BrowserType::opera;
    // The bottom margin is 40, or 40 + 80 = 120 while Opera is selected.
    m_contentLayout->setContentsMargins(ContentPadding, ContentPadding, ContentPadding,
                                        ContentPadding + (opera ? OperaBottomPadding : 0));
}

int BrowserStepView::contentBottomPadding() const
{
    return m_contentLayout->contentsMargins().bottom();
}

void BrowserStepView::showNotice(bool shown, bool animated)
{
    const qreal target = shown ? 1.0 : 0.0;
    // Returns when the strip already rests in the wanted state or is already sliding in, so a
    // slide in is not restarted. isVisibleTo() looks at the strip relative to the step, which
    // gives the right answer even while the step itself is hidden.
    if (m_noticeAnimation->endValue().toReal() == target && (m_notice->isVisibleTo(this) == shown))
        return;
    if (shown)
        m_notice->show();
    // Read before the ends are replaced. If the strip is hidden when it is 0.4 of the way in, it
    // slides out from 0.4 and does not jump to full height first.
    const qreal from = m_noticeAnimation->currentValue().toReal();
    m_noticeAnimation->stop();
    // Without animation both ends become the target, so a later slide starts from where the strip
    // rests.
    m_noticeAnimation->setStartValue(animated ? from : target);
    m_noticeAnimation->setEndValue(target);
    if (animated)
        m_noticeAnimation->start();
    else
        revealNotice(target);
}

// Applies one animation value to the strip. With a hint 60 high, 0.5 limits the height to 30 at
// half opacity; at 1 the limit is lifted, so wrapped text may take more than the hint.
void BrowserStepView::revealNotice(qreal shown)
{
    // The strip moves up from the bottom edge while it fades in; at rest it takes the
    // height its text needs.
    m_notice->setMaximumHeight(shown >= 1.0 ? QWIDGETSIZE_MAX
                                            : qRound(m_notice->sizeHint().height() * shown));
    static_cast<QGraphicsOpacityEffect*>(m_notice->graphicsEffect())->setOpacity(shown);
    // The end value keeps the strip visible at the start of a slide in, where shown is still 0. On
    // the way out the end value is 0, so the strip hides when shown reaches 0.
    m_notice->setVisible(shown > 0.0 || m_noticeAnimation->endValue().toReal() > 0.0);
}
