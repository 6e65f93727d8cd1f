/*
 * Builds the settings step and keeps its controls in line with the store. Data runs in a circle: a
 * control writes to the store, the store signals the change, and refresh reads the store again and
 * sets all the controls from it. Changes to incognito and to tabbed mode first pass through
 * handlers that apply the rules tying them together. The sections have to exist before the first
 * refresh, which uses their widgets without checking for null.
 */
#include "SettingsStepView.h"

#include "ScrollViewWithHint.h"
#include "SettingsCard.h"
#include "WizardLabels.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/MiddleElidedLabel.h"
#include "ui/kit/SettingToggleRow.h"
#include "ui/kit/SystemStyleButton.h"
#include "ui/kit/TessavineButton.h"
#include "ui/kit/TessavineSectionHeader.h"
#include "ui/wizard/store/AppCreationWizardStore.h"

#include "platform/core/Paths.h"
#include "platform/gui/OpenPanel.h"
#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using Role = SystemColors::Role;

// Puts a header above a card. The returned widget has no parent yet; the layout it is added to
// supplies one, and the card becomes its child here. refresh relies on that when it updates the
// card's parent.
QWidget* section(const QString& title, const QString& symbol, SettingsCard* card)
{
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(SettingsStepView::CardSpacing);
    layout->addWidget(new TessavineSectionHeader(title, symbol, widget));
    layout->addWidget(card);
    return widget;
}

// The row under the location card's title: the folder's path on a faint band.
class LocationBand final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(
            rect(), SystemColors::withOpacity(SystemColors::resolve(Role::QuaternaryLabel, palette()), 0.3));
    }
};

} // namespace

SettingsStepView::SettingsStepView(AppCreationWizardStore& store, QWidget* parent)
    : QWidget(parent), m_store(store)
{
    setObjectName(u"settingsStep"_s);

    auto* content = new QWidget;
    content->setObjectName(u"settingsContent"_s);
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(HorizontalPadding, VerticalPadding, HorizontalPadding, VerticalPadding);
    sections->setSpacing(SectionSpacing);
    sections->addWidget(makeGeneralSection());
    sections->addWidget(makeLocationSection());
    sections->addWidget(makeMultiTabSection());
    // The stretch takes up spare height, so that in a tall window the sections stay together at
    // the top instead of spreading out.
    sections->addStretch(1);

    m_scroll = new ScrollViewWithHint(content, m_showScrollHint, this);
    // Keeps the step's own copy of the flag in step with the view. The view has already stored the
    // value when it signals, so the call back into setShowHint returns at once.
    connect(m_scroll, &ScrollViewWithHint::showHintChanged, this, [this](bool shown) {
        m_showScrollHint = shown;
        m_scroll->setShowHint(shown);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    // These two signals have their own handlers because they can change further settings in the
    // store; the ones in the loop below just need the controls to be redrawn.
    connect(&store, &AppCreationWizardStore::enableIncognitoChanged, this,
            &SettingsStepView::incognitoChanged);
    connect(&store, &AppCreationWizardStore::isTabbedAppChanged, this, &SettingsStepView::tabbedChanged);
    // The list compiles only while all the signals have the same parameter types; one with a
    // different signature needs a connect of its own.
    for (auto changed :
         {&AppCreationWizardStore::registerAsBrowserChanged, &AppCreationWizardStore::selectedBrowserChanged,
          &AppCreationWizardStore::tabsChanged, &AppCreationWizardStore::appSaveLocationChanged})
        connect(&store, changed, this, &SettingsStepView::refresh);
    refresh();
}

QWidget* SettingsStepView::makeGeneralSection()
{
    auto* card = new SettingsCard;
    m_registerRow = new SettingToggleRow(
        tr("Register App as Browser"),
        tr("When enabled, this app will be registered as a browser on this desktop. This allows it to handle "
           "web "
           "links and appear as a browser option in system settings. (Does not set as default browser)"),
        m_store.registerAsBrowser(), true, false, false, card);
    m_registerRow->setObjectName(u"registerAsBrowserRow"_s);
    // Connected after the row was built with the store's value, so building the row writes nothing
    // back.
    connect(m_registerRow, &SettingToggleRow::isOnChanged, &m_store,
            &AppCreationWizardStore::setRegisterAsBrowser);

    m_incognitoRow = new SettingToggleRow(tr("Enable Incognito Mode"),
                                          tr("Browse privately without saving history or cookies"),
                                          m_store.enableIncognito(), false, true, false, card);
    m_incognitoRow->setObjectName(u"incognitoRow"_s);
    connect(m_incognitoRow, &SettingToggleRow::isOnChanged, &m_store,
            &AppCreationWizardStore::setEnableIncognito);

    auto* notice = new NoticeStrip(
        Role::Orange, tr("Incognito Mode Notice"),
        tr("Incognito mode displays as a tabbed window. Multi-tab support has been automatically enabled."),
        card);
    notice->setObjectName(u"incognitoNotice"_s);

    card->addRow(m_registerRow);
    card->addRow(m_incognitoRow);
    // Keeps the wrapper returned by addRow, not the strip, so that refresh hides the divider
    // together with the notice. The results for the two toggle rows are not kept because refresh
    // never hides those rows.
    m_incognitoNotice = card->addRow(notice);
    return section(tr("General Settings"), u"gearshape.2.fill"_s, card);
}

QWidget* SettingsStepView::makeLocationSection()
{
    auto* card = new SettingsCard;

    auto* header = new QWidget(card);
    header->setObjectName(u"saveLocationRow"_s);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addWidget(new TokenLabel(tr("Save Apps To"), Tokens::Fonts::headlineMediumFont().font(),
                                    Tokens::Colors::primaryText(), header));
    auto* caption =
        new TokenLabel(tr("Choose where your apps will be saved"), Tokens::Fonts::captionFont().font(),
                       Tokens::Colors::secondaryText(), header);
    caption->setWordWrap(true);
    texts->addWidget(caption);
    m_changeLocation = new SystemStyleButton(
        tr("Change Location"), SystemStyleButton::Style::bordered, SystemStyleButton::ControlSize::regular,
        [this] { chooseSaveLocation(); }, header);
    m_changeLocation->setObjectName(u"changeLocationButton"_s);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 12, 16, 12);
    headerLayout->setSpacing(16);
    headerLayout->addLayout(texts, 1);
    headerLayout->addWidget(m_changeLocation, 0, Qt::AlignTop);

    auto* band = new LocationBand(card);
    band->setObjectName(u"locationPathRow"_s);
    m_location = new MiddleElidedLabel(Tokens::Colors::secondaryText(), band);
    m_location->setObjectName(u"locationPath"_s);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The size is set in pixels, replacing whatever size the system's fixed font came with.
    mono.setPixelSize(PathFontSize);
    m_location->setFont(mono);
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(16, 8, 16, 8);
    bandLayout->addWidget(new SymbolLabel(u"folder"_s, 12, Tokens::Colors::secondaryText(), band));
    // The stretch gives the path all the width the folder symbol leaves over.
    bandLayout->addWidget(m_location, 1);

    card->addRow(header);
    card->addRow(band);
    return section(tr("App Location"), u"folder.fill"_s, card);
}

QWidget* SettingsStepView::makeMultiTabSection()
{
    auto* card = new SettingsCard;
    m_multiTabRow =
        new SettingToggleRow(tr("Enable Multi-Tab Support"), tr("Allow multiple tabs within the app"),
                             m_store.isTabbedApp(), true, true, false, card);
    m_multiTabRow->setObjectName(u"multiTabRow"_s);
    connect(m_multiTabRow, &SettingToggleRow::isOnChanged, &m_store, &AppCreationWizardStore::setIsTabbedApp);

    auto* note = new NoticeStrip(
        Role::Blue, tr("Opera Browser Note"),
        tr("Opera browser apps always require multi-tab support to function properly."), card);
    note->setObjectName(u"operaNote"_s);

    card->addRow(m_multiTabRow);
    // The order matters for the look of the card: the tabs row and the Opera note come and go
    // below the toggle, and refresh works out from their state whether the toggle is the last row.
    m_tabsRow = card->addRow(makeTabsRow());
    m_operaNote = card->addRow(note);
    return section(tr("Multi-Tab Settings"), u"rectangle.on.rectangle.fill"_s, card);
}

QWidget* SettingsStepView::makeTabsRow()
{
    auto* row = new QWidget;
    row->setObjectName(u"configuredTabsRow"_s);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(new TokenLabel(tr("Configured Tabs"), SystemFont::font(14, QFont::Medium),
                                    Tokens::Colors::primaryText(), row));
    m_tabCount = new TokenLabel(QString(), SystemFont::font(12), Tokens::Colors::secondaryText(), row);
    m_tabCount->setObjectName(u"tabCount"_s);
    texts->addWidget(m_tabCount);
    m_configureTabs = new TessavineButton(
        tr("Configure Tabs"), TessavineButton::Style::primary,
        [this] { m_store.setShowingTabConfiguration(true); }, row);
    m_configureTabs->setObjectName(u"configureTabsButton"_s);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(texts, 1);
    layout->addWidget(m_configureTabs, 0, Qt::AlignVCenter);
    return row;
}

// The first arg() fills the number, the second an "s" or nothing. Untranslated, 0 gives "0 tabs
// configured", 1 gives "1 tab configured" and 3 gives "3 tabs configured".
QString SettingsStepView::tabCountText(int count)
{
    // One text, so a translation can reorder it; the plural follows the rule of the original.
    return tr("%1 tab%2 configured").arg(count).arg(count == 1 ? QString() : u"s"_s);
}

void SettingsStepView::chooseSaveLocation()
{
    OpenPanel panel;
    panel.canChooseDirectories = true;
    // The setting may name the platform's shared folder; the panel starts where apps really go.
    panel.directory = Paths::resolveApplicationsFolder(m_store.appSaveLocation());
    // Without a chosen folder the store stays as it was. A chosen one is stored as given, and the
    // path label follows through appSaveLocationChanged and refresh.
    if (const std::optional<QString> folder = panel.runModal())
        m_store.setAppSaveLocation(*folder);
}

void SettingsStepView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each time the step comes on screen, not when the window merely reappears.
    if (!event->spontaneous())
        m_store.refreshSettings();
}

// Tabbed mode is switched on before refresh, so the controls are set from the final state. If the
// store signals that change, tabbedChanged runs inside this call and adds the first tab. The
// refresh here is still needed for when the app was tabbed already. Switching incognito off leaves
// tabbed mode as it is.
void SettingsStepView::incognitoChanged()
{
    if (m_store.enableIncognito())
        m_store.setIsTabbedApp(true);
    refresh();
}

void SettingsStepView::tabbedChanged()
{
    // The first tab is ensured before refresh so that the count includes it. Switching tabbed mode
    // off removes no tabs here.
    if (m_store.isTabbedApp())
        m_store.ensureInitialTab();
    refresh();
}

// Sets every control from the store whatever the change was, so it can be called at any time after
// construction and in any order of signals. It writes nothing to the store itself.
void SettingsStepView::refresh()
{
    const bool incognito = m_store.enableIncognito();
    const bool tabbed = m_store.isTabbedApp();
    const bool opera = m_store.selectedBrowser() == BrowserType::opera;

    m_registerRow->setIsOn(m_store.registerAsBrowser());
    m_incognitoRow->setIsOn(incognito);
    m_incognitoNotice->setVisible(incognito);

    m_multiTabRow->setIsOn(tabbed);
    // Opera and incognito both need tabs, so either one locks the toggle. The lock does not alter
    // the value, which is shown as the store has it.
    m_multiTabRow->setIsDisabled(opera || incognito);
    // The toggle counts as last when nothing follows it. With all three off it is the card's
    // single visible row; with tabbed on, the tabs row comes below it, and with Opera the note
    // does.
    m_multiTabRow->setIsLast(!opera && !incognito && !tabbed);
    m_tabsRow->setVisible(tabbed);
    m_tabCount->setText(tabCountText(static_cast<int>(m_store.tabs().size())));
    m_operaNote->setVisible(opera);

    // Shows the resolved folder, not the raw setting, through the same call that picks the panel's
    // starting folder, so the two agree.
    m_location->setText(Paths::resolveApplicationsFolder(m_store.appSaveLocation()));

    // Rows that come and go change the wrapped heights of the cards; the cached heights of
    // the scrolled content are measured again, or a card keeps the height it had before.
    for (SettingsCard* card : findChildren<SettingsCard*>()) {
        card->updateGeometry();
        // The section around the card is a layout level of its own, so it is told as well as the
        // card.
        card->parentWidget()->updateGeometry();
    }
}
