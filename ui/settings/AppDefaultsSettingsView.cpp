/*
 * Builds the settings page for the defaults that new apps get and keeps it in step with the
 * settings store. An edit makes a round trip: a toggle, the shape picker or the folder panel calls
 * a setter on the store, the store's change signal runs showStore(), and showStore() copies the
 * stored values back into the controls. The page therefore keeps no second copy of the settings,
 * and a change made through the store elsewhere appears here too. Both panels have to exist before
 * showStore() runs, because it uses their controls without null checks.
 */
#include "AppDefaultsSettingsView.h"

#include "ui/kit/MiddleElidedLabel.h"
#include "ui/kit/SettingToggleRow.h"
#include "ui/kit/SystemStyleButton.h"
#include "ui/settings/SettingsViewParts.h"
#include "ui/settings/store/TessavineSettingsStore.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/gui/OpenPanel.h"
#include "platform/gui/Symbols.h"
#include "platform/gui/SystemFont.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using Role = SystemColors::Role;

// The save location row and the icon shape row both use these margins, so the two hand-built rows
// are inset alike.
constexpr int PanelHorizontalPadding = 16;
constexpr int PanelVerticalPadding = 12;
constexpr int IconShapePickerMinimumWidth = 120;
// Sets the picker's font and also the size of the symbols in its list, so text and symbols change
// together.
constexpr int IconShapeTextSize = 12;

QString boolText(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

// The title and the explanation of a panel row, leading-aligned above each other.
QVBoxLayout* rowTexts(const QString& title, const QString& detail, QWidget* parent)
{
    auto* titleLabel = new SettingsLabel(
        title, SystemFont::font(SystemFont::TextStyle::Headline, QFont::Medium), Role::Label, parent);
    auto* detailLabel = new SettingsLabel(detail, SystemFont::font(SystemFont::TextStyle::Caption),
                                          Role::SecondaryLabel, parent);
    // Without wrapping, a long explanation would ask for its whole length on one line and widen
    // the row.
    detailLabel->setWordWrap(true);
    // The labels already belong to the parent widget, but this layout has no owner until the
    // caller adds it to a row's layout.
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addWidget(titleLabel);
    texts->addWidget(detailLabel);
    return texts;
}

} // namespace

AppDefaultsSettingsView::AppDefaultsSettingsView(TessavineSettingsStore& store, QWidget* parent)
    : QWidget(parent), m_store(store)
{
    setObjectName(u"appDefaultsSettingsView"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    layout->addWidget(makeSettingsHeader(tr("App Defaults"), tr("Set default values for new apps"), this));
    layout->addWidget(makeSaveLocationPanel());
    layout->addWidget(makeDefaultsPanel());
    // The stretch takes the spare height, so the panels stay together at the top of a tall window.
    layout->addStretch(1);

    connect(&m_store, &TessavineSettingsStore::defaultSaveLocationChanged, this,
            &AppDefaultsSettingsView::showStore);
    connect(&m_store, &TessavineSettingsStore::defaultRegisterAsBrowserChanged, this, [this](bool value) {
        Log::print(u"🔧 UI Toggle changed - defaultRegisterAsBrowser: "_s + boolText(value));
        showStore();
    });
    // Private browsing keeps each app's windows together, so new incognito apps are
    // multi-tab apps too.
    connect(&m_store, &TessavineSettingsStore::defaultIncognitoModeChanged, this, [this](bool value) {
        // Turning incognito on forces tabs on, but turning it off does not undo that. With both
        // off, switching incognito on stores tabs as true, and showStore() then shows the tabs row
        // on and disabled. Switching incognito off again only enables the row; tabs stay on until
        // the user changes them.
        if (value)
            m_store.setDefaultTabbedApps(true);
        showStore();
    });
    connect(&m_store, &TessavineSettingsStore::defaultTabbedAppsChanged, this, [this](bool value) {
        Log::print(u"🔧 UI Toggle changed - defaultTabbedApps: "_s + boolText(value));
        // Reads the value back from the store instead of repeating the signal's argument, so the
        // log shows whether the two agree.
        Log::print(u"🔧 UI VERIFY: Store property after UI change: "_s +
                   boolText(m_store.defaultTabbedApps()));
        showStore();
    });
    connect(&m_store, &TessavineSettingsStore::automaticAppUpdatesChanged, this,
            &AppDefaultsSettingsView::showStore);
    connect(&m_store, &TessavineSettingsStore::defaultIconShapeChanged, this, [this](IconShape shape) {
        Log::print(u"🔧 Icon shape picker changed to: "_s + shape.rawValue());
        showStore();
    });
    // Fills the path label and selects the stored icon shape, neither of which was set while the
    // panels were built; the toggles already started from the store's values.
    showStore();
}

QWidget* AppDefaultsSettingsView::makeSaveLocationPanel()
{
    auto* panel = new SettingsPanel(this);
    panel->setObjectName(u"saveLocationPanel"_s);
    auto* row = new QWidget(panel);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(PanelHorizontalPadding, PanelVerticalPadding, PanelHorizontalPadding,
                               PanelVerticalPadding);
    layout->setSpacing(16);
    layout->addLayout(
        rowTexts(tr("Default Save Location"), tr("Choose where new apps will be saved by default"), row), 1);

    m_saveLocation = new MiddleElidedLabel(ColorToken::system(Role::SecondaryLabel), row);
    m_saveLocation->setFont(SystemFont::monospacedFont(12));
    m_saveLocation->setObjectName(u"saveLocation"_s);
    m_browse = new SystemStyleButton(
        tr("Browse..."), SystemStyleButton::Style::bordered, SystemStyleButton::ControlSize::regular,
        [this] { chooseSaveLocation(); }, row);
    m_browse->setObjectName(u"browseButton"_s);
    m_browse->setAccessibleName(tr("Browse..."));
    auto* folder = new QHBoxLayout;
    folder->setSpacing(8);
    // The path label takes the spare width and the button keeps its own, so a long folder name is
    // elided and does not push the button out.
    folder->addWidget(m_saveLocation, 1);
    folder->addWidget(m_browse);
    layout->addLayout(folder, 1);
    // setAlignment() finds the nested layout among the items of the row's layout, so it has to
    // come after addLayout(); called earlier it would have no effect.
    layout->setAlignment(folder, Qt::AlignTop);
    panel->addRow(row);
    return panel;
}

// Creates the rows with the store's current values first and connects them afterwards, so building
// the panel cannot write anything back to the store.
QWidget* AppDefaultsSettingsView::makeDefaultsPanel()
{
    auto* panel = new SettingsPanel(this);
    panel->setObjectName(u"defaultsPanel"_s);
    m_registerAsBrowser = new SettingToggleRow(
        tr("Register App as Browser"),
        tr("When enabled, new apps will be registered as browsers on this desktop. This allows them to "
           "handle web "
           "links and appear as browser options in system settings. (Does not set as default browser)"),
        m_store.defaultRegisterAsBrowser(), true, false, false, panel);
    m_registerAsBrowser->setObjectName(u"registerAsBrowserRow"_s);
    m_incognito =
        new SettingToggleRow(tr("Enable Incognito Mode"), tr("New apps will browse privately by default"),
                             m_store.defaultIncognitoMode(), false, false, false, panel);
    m_incognito->setObjectName(u"incognitoRow"_s);
    // The incognito setting is passed here as well because it locks this row; showStore() applies
    // the same condition through setIsDisabled() after each change.
    m_tabbedApps = new SettingToggleRow(
        tr("Enable Multi-Tab Support"), tr("New apps will support multiple tabs by default"),
        m_store.defaultTabbedApps(), false, false, m_store.defaultIncognitoMode(), panel);
    m_tabbedApps->setObjectName(u"tabbedAppsRow"_s);
    m_automaticUpdates =
        new SettingToggleRow(tr("Automatic App Updates"),
                             tr("Automatically update apps in the background when Tessavine is updated"),
                             m_store.automaticAppUpdates(), false, false, false, panel);
    m_automaticUpdates->setObjectName(u"automaticUpdatesRow"_s);

    // The rows write straight to the store's setters. What else a change needs, such as logging or
    // the tie between incognito and tabs, hangs on the store's signals in the constructor, so it
    // also happens when the change did not start in a row.
    connect(m_registerAsBrowser, &SettingToggleRow::isOnChanged, &m_store,
            &TessavineSettingsStore::setDefaultRegisterAsBrowser);
    connect(m_incognito, &SettingToggleRow::isOnChanged, &m_store,
            &TessavineSettingsStore::setDefaultIncognitoMode);
    connect(m_tabbedApps, &SettingToggleRow::isOnChanged, &m_store,
            &TessavineSettingsStore::setDefaultTabbedApps);
    connect(m_automaticUpdates, &SettingToggleRow::isOnChanged, &m_store,
            &TessavineSettingsStore::setAutomaticAppUpdates);

    panel->addRow(m_registerAsBrowser);
    panel->addRow(m_incognito);
    panel->addRow(m_tabbedApps);
    panel->addRow(m_automaticUpdates);
    panel->addRow(makeIconShapeRow(panel));
    return panel;
}

QWidget* AppDefaultsSettingsView::makeIconShapeRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(u"iconShapeRow"_s);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(PanelHorizontalPadding, PanelVerticalPadding, PanelHorizontalPadding,
                               PanelVerticalPadding);
    layout->setSpacing(16);
    layout->addLayout(
        rowTexts(tr("Default Icon Shape"), tr("Choose the default shape for enhanced app icons"), row), 1);
    m_iconShape = new QComboBox(row);
    m_iconShape->setObjectName(u"iconShapePicker"_s);
    m_iconShape->setAccessibleName(tr("Default Icon Shape"));
    // The drop-down list is a window of its own for screen readers; it carries the same name.
    m_iconShape->view()->setAccessibleName(tr("Default Icon Shape"));
    m_iconShape->setMinimumWidth(IconShapePickerMinimumWidth);
    m_iconShape->setFont(SystemFont::font(IconShapeTextSize));
    fillIconShapes();
    // QComboBox emits activated only when the user picks an item. The setCurrentIndex() calls in
    // showStore() and fillIconShapes() therefore never reach this handler and cannot write a shape
    // to the store.
    connect(m_iconShape, &QComboBox::activated, this, [this](int index) {
        // An item's index in the picker is its position in IconShape::allCases(). fillIconShapes()
        // adds the items in that order and showStore() selects by it, so the three places have to
        // keep using the same list.
        const QList<IconShape> shapes = IconShape::allCases();
        if (index >= 0 && index < shapes.size())
            m_store.setDefaultIconShape(shapes.at(index));
    });
    layout->addWidget(m_iconShape, 0, Qt::AlignTop);
    return row;
}

// Rebuilds the whole list, because each symbol is a pixmap with its colour and device pixel ratio
// fixed when it is drawn. Runs once while the row is built and again on each palette change.
void AppDefaultsSettingsView::fillIconShapes()
{
    // Clearing drops the selection, and the first item added to an empty combo box becomes the
    // current one. With index 2 selected, the index would go to -1 and then to 0, so 2 is
    // remembered here and set again at the end. On the first fill it is -1 and showStore() makes
    // the selection later.
    const int current = m_iconShape->currentIndex();
    m_iconShape->clear();
    const QColor symbolColor = SystemColors::resolve(Role::Label, palette());
    for (IconShape shape : IconShape::allCases())
        m_iconShape->addItem(
            QIcon(Symbols::pixmap(shape.symbolName(), IconShapeTextSize, symbolColor, devicePixelRatioF())),
            shape.displayName(), shape.rawValue());
    if (current >= 0)
        m_iconShape->setCurrentIndex(current);
}

void AppDefaultsSettingsView::chooseSaveLocation()
{
    // "/Applications" means the user's applications folder here; the panel starts in it.
    const QString current = Paths::resolveApplicationsFolder(m_store.defaultSaveLocation());
    Log::print(u"Opening panel from: "_s + current);
    OpenPanel panel;
    panel.title = tr("Default Save Location");
    panel.canChooseDirectories = true;
    panel.directory = current;
    const std::optional<QString> folder = panel.runModal();
    Log::print(u"Panel result: "_s + (folder ? u"OK"_s : u"Cancel"_s));
    // A cancelled panel and an empty path are treated alike: the stored folder stays as it was and
    // nothing is saved.
    if (!folder || folder->isEmpty()) {
        Log::print(u"Panel cancelled or failed"_s);
        return;
    }
    Log::print(u"Selected path: "_s + *folder);
    // The folder is set before saveSettings() is called, so the save comes after the new value is
    // in the store. The label is not touched here; it follows through defaultSaveLocationChanged.
    m_store.setDefaultSaveLocation(*folder);
    Log::print(u"Store updated to: "_s + m_store.defaultSaveLocation());
    m_store.saveSettings();
}

void AppDefaultsSettingsView::showStore()
{
    // Shows the resolved folder, the same one the open panel starts in, rather than the raw stored
    // value.
    m_saveLocation->setText(Paths::resolveApplicationsFolder(m_store.defaultSaveLocation()));
    m_registerAsBrowser->setIsOn(m_store.defaultRegisterAsBrowser());
    m_incognito->setIsOn(m_store.defaultIncognitoMode());
    m_tabbedApps->setIsOn(m_store.defaultTabbedApps());
    m_tabbedApps->setIsDisabled(m_store.defaultIncognitoMode());
    m_automaticUpdates->setIsOn(m_store.automaticAppUpdates());
    // A shape that is not in the list gives -1, which leaves the picker without a selection.
    m_iconShape->setCurrentIndex(int(IconShape::allCases().indexOf(m_store.defaultIconShape())));
}

void AppDefaultsSettingsView::changeEvent(QEvent* event)
{
    // A palette change can arrive before the picker has been built, which is why the pointer is
    // checked below; m_iconShape is null until makeIconShapeRow() has run.
    QWidget::changeEvent(event);
    // The shape symbols are drawn in the text colour of the appearance.
    if (event->type() == QEvent::PaletteChange && m_iconShape)
        fillIconShapes();
}
