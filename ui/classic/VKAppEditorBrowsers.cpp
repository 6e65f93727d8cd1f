// The editor's browser panel: a tile for each installed browser, the notes that go with the
// choice, and a menu of download pages for the missing ones.

#include "VKAppEditor.h"

#include "ClassicBrowserTile.h"
#include "ClassicBrowsers.h"
#include "ClassicPageSlide.h"

#include "ui/model/MissingBrowser.h"

#include "engine/BrowserKind.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Appearance.h"
#include "platform/gui/SystemColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Runs the panel on which the user picks the browser of an app. buildBrowserPanel makes one hidden
// tile for each row of classicBrowsers(); browserSelect slides the panel in, and
// setupSelectableBrowsers then places and shows the tiles of the installed ones. A click reaches
// selectTile, which writes the token to the editor item and recolours the tiles.
// updateWarningLabel then derives the notes, the stored default and the page's browser button from
// that item, so the item has to be written first. The panel and the page's own button and note
// must be built before tiles or notes are refreshed.
const QString SelectedBrowserKey = u"SELECTED_BROWSER"_s;

// The panel is dark in both appearances: the tiles' label colours are light.
class BrowserPanel final : public QWidget
{
public:
    explicit BrowserPanel(QWidget* parent) : QWidget(parent)
    {
        setObjectName(u"browserSelectView"_s);
        setPalette(Appearance::standardPalette(Appearance::Scheme::Dark));
        // A plain widget does not paint its background unless this is set, and the page underneath
        // would show through the panel.
        setAutoFillBackground(true);
    }
};

// Plain text keeps Qt from guessing that a note is markup, so a "<" in a text set later is shown
// as typed. Wrapping lets long notes grow downwards within the panel's width.
QLabel* noteLabel(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

QColor VKAppEditor::browserSelectedLabelColor()
{
    return QColor(255, 255, 255);
}

QColor VKAppEditor::browserLabelColor()
{
    return QColor(160, 210, 250);
}

// The same blue as the unselected label, at 15% opacity, so that the dark panel stays visible
// through the tint and the white label stays readable on it.
QColor VKAppEditor::browserSelectionBackgroundColor()
{
    QColor color(160, 210, 250);
    color.setAlphaF(0.15f);
    return color;
}

// Each tile takes a step of its width plus 16, so half a gap of 8 lies at either end of the row.
// For three tiles of 88 on a panel of 640, the step is 104, the row takes 312 and x starts at (640
// - 312) / 2 + 8 = 172. The tiles then stand at 172, 276 and 380, and the last ends at 468, which
// leaves 172 on the right as well. Six tiles start at 16; a seventh would push the row past both
// edges. A count of zero gives an empty list.
QList<QRectF> VKAppEditor::browserTileFrames(float panelWidth, QSizeF tile, int count)
{
    const float w = float(tile.width());
    const float h = float(tile.height());
    const float step = w + 16.0f;
    float x = (panelWidth - float(count) * step) * 0.5f + 8.0f;
    QList<QRectF> frames;
    for (int i = 0; i < count; ++i) {
        frames << QRectF(x, float(TileBottom), w, h);
        x += step;
    }
    return frames;
}

// Flips the y axis, because Qt measures from the top. A tile 12 above the bottom and 104 high on a
// panel of 400 gets the top 400 - 12 - 104 = 284. toRect rounds the fractions that centring can
// produce to whole pixels.
QRect VKAppEditor::panelFrame(const QRectF& fromLowerLeft, int panelHeight)
{
    return QRectF(fromLowerLeft.x(), panelHeight - fromLowerLeft.y() - fromLowerLeft.height(),
                  fromLowerLeft.width(), fromLowerLeft.height())
        .toRect();
}

// Creates everything once and leaves the panel, the tiles and the three coloured notes hidden;
// what is shown is decided each time the panel opens.
void VKAppEditor::buildBrowserPanel()
{
    auto* panel = new BrowserPanel(this);
    panel->resize(PageWidth, PageHeight);
    panel->hide();
    m_browserSelectView = panel;

    auto* layout = new QVBoxLayout(panel);
    // The bottom margin of 12 + 104 + 12 = 128 keeps the notes clear of the tile row, which is not
    // part of this layout and is positioned by setupSelectableBrowsers.
    layout->setContentsMargins(24, 16, 24, TileBottom + TileHeight + 12);
    layout->setSpacing(10);
    auto* header = new QHBoxLayout;
    auto* back = new QPushButton(tr("Back"), panel);
    back->setObjectName(u"backBrowserSelectButton"_s);
    back->setAutoDefault(false);
    connect(back, &QPushButton::clicked, this, &VKAppEditor::backBrowserSelect);
    auto* title = new QLabel(tr("Browser"), panel);
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    m_downloadButton = new QPushButton(tr("Download a Browser"), panel);
    m_downloadButton->setObjectName(u"downloadButton"_s);
    m_downloadButton->setAutoDefault(false);
    connect(m_downloadButton, &QPushButton::clicked, this, [this] { showBrowserDownload(m_downloadButton); });
    header->addWidget(back);
    header->addWidget(title, 1);
    header->addWidget(m_downloadButton);
    layout->addLayout(header);

    m_foundInstalledBrowsersLabel =
        noteLabel(u"foundInstalledBrowsersLabel"_s, tr("Choose the browser this app runs in."), panel);
    m_noInstalledBrowsersLabel =
        noteLabel(u"noInstalledBrowsersLabel"_s,
                  tr("No supported browser is installed. Download one to run this app."), panel);
    m_warningNote = noteLabel(
        u"warningNote"_s,
        tr("Opera and incognito mode do not support every option of an app: some may not work."), panel);
    m_chromeNote = noteLabel(u"chromeNote"_s, BrowserKinds::extensionNotice(), panel);
    // The text stays empty until updateBrowserButton fills it with the name of the browser
    // concerned.
    m_panelMissingBrowserNote = noteLabel(u"panelMissingBrowserNote"_s, QString(), panel);
    for (QLabel* note : {m_warningNote, m_chromeNote, m_panelMissingBrowserNote}) {
        QPalette palette = note->palette();
        palette.setColor(QPalette::WindowText, QColor(255, 200, 120));
        note->setPalette(palette);
    }
    layout->addSpacing(6);
    layout->addWidget(m_foundInstalledBrowsersLabel);
    layout->addWidget(m_noInstalledBrowsersLabel);
    layout->addWidget(m_panelMissingBrowserNote);
    layout->addSpacing(6);
    layout->addWidget(m_warningNote);
    layout->addWidget(m_chromeNote);
    layout->addStretch();

    // Chains the tiles after the download button in list order, so that the Tab key walks them
    // from left to right as they are laid out.
    QWidget* previous = m_downloadButton;
    for (const ClassicBrowser& row : classicBrowsers()) {
        auto* tile = new ClassicBrowserTile(row.token, row.displayTitle(), panel);
        tile->setObjectName(row.token + u"WrapperView"_s);
        tile->container()->setObjectName(row.token + u"ContainerView"_s);
        tile->label()->setObjectName(row.token + u"Label"_s);
        tile->resize(TileWidth, TileHeight);
        tile->hide();
        // The token is captured by value, so the handler does not depend on the loop's row.
        connect(tile, &QAbstractButton::clicked, this, [this, token = row.token] { selectTile(token); });
        m_tiles.append({row.token, tile});
        QWidget::setTabOrder(previous, tile);
        previous = tile;
    }
    m_warningNote->hide();
    m_chromeNote->hide();
    m_panelMissingBrowserNote->hide();
}

// Gives null for a token without a tile; containerView and label pass that null on to their
// callers.
ClassicBrowserTile* VKAppEditor::wrapperView(const QString& token) const
{
    for (const Tile& tile : m_tiles) {
        if (tile.token == token)
            return tile.wrapper;
    }
    return nullptr;
}

QWidget* VKAppEditor::containerView(const QString& token) const
{
    ClassicBrowserTile* tile = wrapperView(token);
    return tile ? tile->container() : nullptr;
}

QLabel* VKAppEditor::label(const QString& token) const
{
    ClassicBrowserTile* tile = wrapperView(token);
    return tile ? tile->label() : nullptr;
}

// The slide comes first because the steps after it read the panel's size and whether its tiles are
// visible. Without a panel nothing happens.
void VKAppEditor::browserSelect()
{
    if (!m_browserSelectView)
        return;
    slideOver(m_browserSelectView, this);
    setupSelectableBrowsers();
    updateWarningLabel();
    // False while the page itself is not on screen, and then the focus is left where it is.
    if (m_browserSelectView->isVisible()) {
        if (auto* back = m_browserSelectView->findChild<QPushButton*>(u"backBrowserSelectButton"_s))
            back->setFocus(Qt::OtherFocusReason);
    }
}

// The button is refreshed because the choice may have changed on the panel, and it takes the focus
// so that the keyboard does not stay on the departing panel.
void VKAppEditor::backBrowserSelect()
{
    slideBack(m_browserSelectView, this);
    updateBrowserButton();
    m_browserButton->setFocus(Qt::OtherFocusReason);
}

// Can be run repeatedly: it first hides and clears every tile, then shows the installed ones
// again, closed up without gaps for the missing ones. Tiles exist for all rows of
// classicBrowsers(), the same list the installed tokens are taken from, so the lookup by token
// below finds a tile.
void VKAppEditor::setupSelectableBrowsers()
{
    QStringList installed;
    for (const ClassicBrowser& row : classicBrowsers()) {
        if (isClassicBrowserInstalled(row.token))
            installed << row.token;
    }
    m_foundInstalledBrowsersLabel->setVisible(!installed.isEmpty());
    m_noInstalledBrowsersLabel->setVisible(installed.isEmpty());
    for (const Tile& tile : m_tiles) {
        tile.wrapper->container()->setBackgroundColor(QColor());
        tile.wrapper->container()->setCornerRadius(TileCornerRadius);
        tile.wrapper->hide();
    }
    const QList<QRectF> frames = browserTileFrames(float(m_browserSelectView->width()),
                                                   QSizeF(TileWidth, TileHeight), int(installed.size()));
    // An item without a browser gets the preferred one, and if that is installed, selectTile
    // writes it to the item: merely opening the panel can therefore set the browser. A chosen
    // browser that is not installed matches no tile, so the item keeps it and nothing is
    // highlighted.
    QString selected = m_appEditorItem ? m_appEditorItem->browser() : QString();
    if (selected.isEmpty())
        selected = classicPreferredBrowserToken();
    for (qsizetype i = 0; i < installed.size(); ++i) {
        ClassicBrowserTile* tile = wrapperView(installed[i]);
        tile->setGeometry(panelFrame(frames[i], m_browserSelectView->height()));
        tile->show();
        if (installed[i] == selected)
            selectTile(installed[i]);
    }
    // Tiles of browsers that are not chosen keep the plain label colour.
    for (const Tile& tile : m_tiles) {
        // isVisible is also false for a tile whose panel is hidden, so the selected tile keeps its
        // white label only when this runs with the panel on screen.
        if (tile.token != selected || !tile.wrapper->isVisible())
            tile.wrapper->setLabelColor(browserLabelColor());
    }
}

// The item is written before updateWarningLabel, which reads the token back from it. An invalid
// colour takes the tint off the tiles that are not chosen.
void VKAppEditor::selectTile(const QString& token)
{
    UserDefaults::standard().setString(SelectedBrowserKey, token);
    if (m_appEditorItem)
        m_appEditorItem->setBrowser(token);
    for (const Tile& tile : m_tiles) {
        const bool chosen = tile.token == token;
        tile.wrapper->container()->setBackgroundColor(chosen ? browserSelectionBackgroundColor() : QColor());
        tile.wrapper->setLabelColor(chosen ? browserSelectedLabelColor() : browserLabelColor());
    }
    updateWarningLabel();
}

// This and the five methods below do the same as a click on the tile. They do not check that the
// browser is installed, so the item takes the token even when its tile is hidden.
void VKAppEditor::chromeSelected()
{
    selectTile(u"chrome"_s);
}

void VKAppEditor::canarySelected()
{
    selectTile(u"canary"_s);
}

void VKAppEditor::braveSelected()
{
    selectTile(u"brave"_s);
}

void VKAppEditor::edgeSelected()
{
    selectTile(u"edge"_s);
}

void VKAppEditor::operaSelected()
{
    selectTile(u"opera"_s);
}

void VKAppEditor::chromiumSelected()
{
    selectTile(u"chromium"_s);
}

// Beyond the notes, this brings the stored default into line with the item, removing the key when
// no browser is chosen, and refreshes the page's button. It has to run after a change of browser
// or of incognito mode. Incognito alone is enough for the warning, whatever the browser.
void VKAppEditor::updateWarningLabel()
{
    const QString token = m_appEditorItem ? m_appEditorItem->browser() : QString();
    const VKBulkAppPtr record = editedRecord();
    m_warningNote->setVisible(token == u"opera"_s || (record && record->incognito()));
    // The lookup in the classic list keeps the note away for an empty or unlisted token.
    m_chromeNote->setVisible(BrowserKinds::forToken(token).ignoresOwnExtension && classicBrowser(token));
    if (token.isEmpty())
        UserDefaults::standard().removeObject(SelectedBrowserKey);
    else
        UserDefaults::standard().setString(SelectedBrowserKey, token);
    updateBrowserButton();
}

// An empty or unlisted token has no row, so the button falls back to "Choose…" without an icon,
// and no browser is reported missing. In install mode the missing note stays hidden too.
void VKAppEditor::updateBrowserButton()
{
    QString token = m_appEditorItem ? m_appEditorItem->browser() : QString();
    const ClassicBrowser* row = classicBrowser(token);
    m_browserButton->setText(row ? row->displayTitle() + u"…"_s : tr("Choose…"));
    // The icon is drawn in the button's text colour, so it has to be made again when the palette
    // changes.
    const QColor ink = m_browserButton->palette().color(QPalette::ButtonText);
    m_browserButton->setIcon(row ? QIcon(classicBrowserImage(token, QSize(16, 16), ink)) : QIcon());
    m_browserButton->setAccessibleName(tr("Browser"));
    // An edit keeps the app's browser, which may be installed again, but says that the app
    // cannot start until then.
    const bool missing = !m_isInstall && row && !isClassicBrowserInstalled(token);
    const QString note = missing ? MissingBrowser::editNote(row->displayTitle()) : QString();
    for (QLabel* label : {m_missingBrowserNote, m_panelMissingBrowserNote}) {
        label->setText(note);
        label->setVisible(missing);
    }
    // The page follows the appearance; the panel is dark in both and keeps its own colour.
    QPalette palette = m_missingBrowserNote->palette();
    // Resolved against the page's palette on each call, so a call after a change of appearance
    // picks up the matching orange.
    palette.setColor(QPalette::WindowText,
                     SystemColors::resolve(SystemColors::Role::Orange, this->palette()));
    m_missingBrowserNote->setPalette(palette);
}

// Lists the browsers that are not installed, leaving out Chromium in any case. The menu is rebuilt
// on each call, so it reflects what is installed at that moment.
void VKAppEditor::showBrowserDownload(QWidget* sender)
{
    if (!sender)
        return;
    // Closes an earlier menu so that two are not open together. Menus delete themselves on
    // closing, and the guarded pointer then becomes null.
    if (m_downloadMenu)
        m_downloadMenu->close();
    auto* menu = new QMenu(this);
    menu->setObjectName(u"browserDownloadMenu"_s);
    menu->setTitle(tr("Download a Browser"));
    menu->setWindowTitle(menu->title());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
    for (const ClassicBrowser& row : classicBrowsers()) {
        if (row.token == u"chromium"_s || isClassicBrowserInstalled(row.token))
            continue;
        QAction* action =
            menu->addAction(QIcon(classicBrowserImage(row.token, QSize(16, 16))), row.displayTitle());
        action->setObjectName(row.token + u"Download"_s);
        action->setData(row.token);
        // A build without the maker's download page has nowhere to send the user.
        action->setEnabled(!BrowserKinds::forToken(row.token).downloadPage().isEmpty());
        connect(action, &QAction::triggered, this, [this, token = row.token] { downloadBrowser(token); });
    }
    menu->setMinimumWidth(sender->width());
    m_downloadMenu = menu;
    // popup returns at once, unlike exec, so the choice arrives later through the triggered
    // signals. The menu opens 4 pixels below the sender and is at least as wide.
    menu->popup(sender->mapToGlobal(QPoint(0, sender->height() + 4)));
}

void VKAppEditor::downloadBrowser(const QString& token)
{
    BrowserKinds::forToken(token).openDownloadPage();
}

// This and the four methods below open the same page as the menu entry for their browser, but
// without the menu's checks for an installed browser or an empty download page.
void VKAppEditor::chromeDownload()
{
    downloadBrowser(u"chrome"_s);
}

void VKAppEditor::canaryDownload()
{
    downloadBrowser(u"canary"_s);
}

void VKAppEditor::braveDownload()
{
    downloadBrowser(u"brave"_s);
}

void VKAppEditor::edgeDownload()
{
    downloadBrowser(u"edge"_s);
}

void VKAppEditor::operaDownload()
{
    downloadBrowser(u"opera"_s);
}

// The tiles, the notes, the stored default and the button keep their old state until
// updateWarningLabel or setupSelectableBrowsers runs.
void VKAppEditor::selectBrowser(const QString& token)
{
    if (m_appEditorItem)
        m_appEditorItem->setBrowser(token);
}
