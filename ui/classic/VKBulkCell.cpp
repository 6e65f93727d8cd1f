/*
 * Runs one row of the bulk creator and mirrors its fields, icon, folder and tabs into the row's
 * VKBulkApp record. The manager sets the record and calls setup(), which fills the widgets; from
 * then on the user's changes are written back as they happen. m_appIconImage holds the picture
 * before styling, m_iconView the one shown, and storeIcon() hands the shown one to the record.
 * Ending an edit of the address may start a favicon search that finishes in faviconArrived();
 * m_iconBeingFetched and m_hasManuallySelectedIcon decide whether it starts and whether its result
 * is taken.
 */
#include "VKBulkCell.h"

#include "ui/classic/ClassicAppChooser.h"
#include "ui/classic/ClassicColors.h"
#include "ui/classic/ClassicFonts.h"
#include "ui/classic/ClassicIconFile.h"
#include "ui/classic/ClassicImageView.h"
#include "ui/classic/ClassicPopover.h"
#include "ui/classic/ClassicTabSheet.h"
#include "ui/classic/IconComposition.h"
#include "ui/classic/IconEditorController.h"
#include "ui/classic/VKBulkAppsManager.h"
#include "ui/classic/VKBulkTextFieldCell.h"
#include "ui/classic/VKCheckBoxButton.h"
#include "ui/kit/ActivitySpinner.h"

#include "platform/core/Dispatch.h"
#include "platform/gui/ColorPanel.h"
#include "platform/gui/OpenPanel.h"
#include "platform/gui/ResourceImages.h"
#include "platform/gui/Symbols.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Where a remove button keeps its row index, the tag the bulk creator reads.
constexpr char TagProperty[] = "tag";
constexpr int SymbolSide = 16;
// Serves as the label's fixed width and as the limit for shortening the path, so the shortened
// text fits the label.
constexpr int PathWidth = 150;

QColor symbolColor()
{
    return QColor(160, 210, 250);
}

// The row is drawn on the bulk creator's dark table in both appearances.
QPalette rowPalette(const QPalette& base)
{
    QPalette palette = base;
    const QColor text(Qt::white);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, ClassicColors::mainColor(base));
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, QColor(255, 255, 255, 22));
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, QColor(255, 255, 255, 30));
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Highlight, ClassicColors::accentColor(base));
        palette.setColor(group, QPalette::HighlightedText, text);
    }
    // The loop sets only the Active and Inactive groups. Disabled widgets get fainter text and
    // buttons here, and their other roles stay as in the base palette.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(255, 255, 255, 90));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(255, 255, 255, 90));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(255, 255, 255, 90));
    palette.setColor(QPalette::Disabled, QPalette::Button, QColor(255, 255, 255, 12));
    return palette;
}

// Drawn once per symbol and pixel density: every row shows the same ones.
QIcon symbolIcon(const QString& symbol, qreal devicePixelRatio)
{
    // The hash has no lock and holds pixmaps, so this belongs on the main thread. The density is
    // part of the key because a pixmap drawn for one density would look blurred or be scaled on a
    // screen of another.
    static QHash<QPair<QString, qreal>, QIcon> drawn;
    const QPair<QString, qreal> key(symbol, devicePixelRatio);
    if (const auto found = drawn.constFind(key); found != drawn.cend())
        return *found;
    QIcon icon(Symbols::pixmap(symbol, SymbolSide, symbolColor(), devicePixelRatio));
    // With its own pixmap for the disabled mode, the icon is shown in this faint white instead of
    // a grey that Qt would derive from the normal one.
    icon.addPixmap(Symbols::pixmap(symbol, SymbolSide, QColor(255, 255, 255, 70), devicePixelRatio),
                   QIcon::Disabled);
    drawn.insert(key, icon);
    return icon;
}

QIcon addTabIcon(qreal devicePixelRatio)
{
    static QHash<qreal, QIcon> drawn;
    if (const auto found = drawn.constFind(devicePixelRatio); found != drawn.cend())
        return *found;
    // The asset the classic editor's tabs button shows too.
    const QIcon icon(QPixmap::fromImage(ResourceImages::named(u"add_tab"_s).largestRepresentation()));
    drawn.insert(devicePixelRatio, icon);
    return icon;
}

// A flat button of the dark row, painted here rather than through a style sheet (a row has
// eight of them, and the table may hold hundreds of rows): hover, press and keyboard focus show.
class RowButton final : public QPushButton
{
public:
    explicit RowButton(QWidget* parent) : QPushButton(parent)
    {
        // Asks for a repaint when the pointer enters or leaves; paintEvent() reads underMouse()
        // and would otherwise show the hover late.
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        // In a dialog a push button is auto-default, and Return in one of the row's fields could
        // then click it.
        setAutoDefault(false);
    }

    QSize sizeHint() const override
    {
        const QSize icon = this->icon().isNull() ? QSize() : iconSize();
        // The 4 is the gap between icon and title, and the 12 below is 6 of padding on either
        // side. A 16 pixel symbol without text gives 16 + 0 + 12 = 28, just the minimum; the 18
        // pixel tabs icon gives 30.
        const int textWidth = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text()) + 4;
        return QSize(std::max(28, icon.width() + textWidth + 12), 28);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (isEnabled() && (isDown() || underMouse()))
            painter.fillPath(roundedPath(frame), QColor(255, 255, 255, isDown() ? 46 : 26));
        if (hasFocus()) {
            painter.setPen(QPen(ClassicColors::accentColor(palette()), 1.5));
            // The two insets of 0.5 add up to 1 pixel, more than half of the 1.5 pen, so the focus
            // ring is not cut off at the widget's edge.
            painter.drawPath(roundedPath(frame.adjusted(0.5, 0.5, -0.5, -0.5)));
        }
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        // The icon and the title, centred together.
        int x = std::max(6, (width() - (sizeHint().width() - 12)) / 2);
        // x is half of the room left beside the content, and at least 6. With a 16 pixel icon
        // alone, a button 28 wide starts it at (28 - 16) / 2 = 6 and one 40 wide at 12.
        if (!icon().isNull()) {
            const QSize side = iconSize();
            icon().paint(&painter, QRect(QPoint(x, (height() - side.height()) / 2), side), Qt::AlignCenter,
                         mode);
            x += side.width() + 4;
        }
        if (!text().isEmpty()) {
            painter.setPen(isEnabled() ? QColor(Qt::white) : QColor(255, 255, 255, 90));
            painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        }
    }

private:
    static QPainterPath roundedPath(const QRectF& rect)
    {
        QPainterPath path;
        path.addRoundedRect(rect, 6, 6);
        return path;
    }
};

VKBulkTextFieldCell* field(QWidget* parent, const QString& objectName, const QString& placeholder)
{
    auto* field = new VKBulkTextFieldCell(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    // The field has no label beside it, so the placeholder also serves as its name for screen
    // readers.
    field->setAccessibleName(placeholder);
    field->setFrame(true);
    field->awakeFromNib();
    return field;
}

} // namespace

// buildView() comes first because awakeFromNib() already writes to the path label and the tabs
// button. The record is not set yet at this point; it follows through setBulkApp(), and setup()
// then fills the fields.
VKBulkCell::VKBulkCell(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"BulkCell"_s);
    buildView();
    awakeFromNib();
}

VKBulkCell::~VKBulkCell() = default;

QPushButton* VKBulkCell::toolButton(const QString& objectName, const QString& symbol, const QString& name)
{
    auto* button = new RowButton(this);
    button->setObjectName(objectName);
    button->setIcon(symbolIcon(symbol, devicePixelRatioF()));
    button->setIconSize(QSize(SymbolSide, SymbolSide));
    button->setToolTip(name);
    button->setAccessibleName(name);
    return button;
}

void VKBulkCell::buildView()
{
    // Child widgets inherit this palette, and RowButton takes the accent colour of its focus ring
    // from it.
    setPalette(rowPalette(palette()));
    setFixedHeight(RowHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 8, 14, 8);
    layout->setSpacing(6);

    m_iconView = new ClassicImageView(this);
    m_iconView->setObjectName(u"iconView"_s);
    m_iconView->setFixedSize(IconSide, IconSide);
    m_iconButton = toolButton(u"iconButton"_s, u"app.badge.plus"_s, tr("Choose Picture"));
    m_styleButton = toolButton(u"styleButton"_s, u"paintbrush"_s, tr("Icon Style"));

    m_appNameField = field(this, u"appNameField"_s, tr("App Name"));
    m_appNameField->setFixedWidth(170);
    m_urlField = field(this, u"urlField"_s, tr("Address"));
    m_urlField->setMinimumWidth(200);
    m_pasteButton = toolButton(u"pasteButton"_s, u"doc.on.clipboard"_s, tr("Paste Address"));

    m_favButton = new RowButton(this);
    m_favButton->setObjectName(u"favButton"_s);
    m_favButton->setIcon(symbolIcon(u"arrow.down.circle"_s, devicePixelRatioF()));
    m_favButton->setIconSize(QSize(SymbolSide, SymbolSide));
    m_favButton->setToolTip(tr("Fetch Icon"));
    m_favButton->setAccessibleName(tr("Fetch Icon"));
    m_faviconIndicator = new ActivitySpinner(16, this);
    m_faviconIndicator->setObjectName(u"faviconIndicator"_s);
    m_faviconIndicator->setColor(symbolColor());
    m_faviconIndicator->setAccessibleName(tr("Fetching Icon"));
    m_faviconIndicator->hide();

    m_path = new QLabel(this);
    m_path->setObjectName(u"path"_s);
    // A folder name may contain characters that look like markup; they are to be shown as they
    // are.
    m_path->setTextFormat(Qt::PlainText);
    m_path->setFont(ClassicFonts::regular(11));
    m_path->setFixedWidth(PathWidth);
    m_folderButton = toolButton(u"folderButton"_s, u"folder"_s, tr("Choose Folder"));

    m_tabsButton = new RowButton(this);
    m_tabsButton->setObjectName(u"tabsButton"_s);
    m_tabsButton->setToolTip(tr("Tabs"));
    m_tabsButton->setAccessibleName(tr("Tabs"));
    m_removeButton = new RowButton(this);
    m_removeButton->setObjectName(u"removeButton"_s);
    m_removeButton->setIcon(symbolIcon(u"trash"_s, devicePixelRatioF()));
    m_removeButton->setIconSize(QSize(SymbolSide, SymbolSide));
    m_removeButton->setToolTip(tr("Remove App"));
    m_removeButton->setAccessibleName(tr("Remove App"));
    m_removeButton->setProperty(TagProperty, 0);

    // The first row's hidden remove button keeps its room, so the rows' fields line up.
    QSizePolicy keepRoom = m_removeButton->sizePolicy();
    // Hiding a widget normally gives its room in the layout to the others.
    keepRoom.setRetainSizeWhenHidden(true);
    m_removeButton->setSizePolicy(keepRoom);

    layout->addWidget(m_iconView);
    layout->addWidget(m_iconButton);
    layout->addWidget(m_styleButton);
    layout->addSpacing(6);
    layout->addWidget(m_appNameField);
    // The address field is the one with a stretch factor, so it takes up the spare width and gives
    // way when the hidden spinner appears.
    layout->addWidget(m_urlField, 1);
    layout->addWidget(m_pasteButton);
    layout->addWidget(m_favButton);
    layout->addWidget(m_faviconIndicator);
    layout->addSpacing(6);
    layout->addWidget(m_folderButton);
    layout->addWidget(m_path);
    layout->addWidget(m_tabsButton);
    layout->addWidget(m_removeButton);

    // textEdited reports typing but not setText(), so setup() can fill the fields without writing
    // half of them back over the record. Code that sets a field on the user's behalf has to call
    // changed() itself.
    connect(m_appNameField, &QLineEdit::textEdited, this, &VKBulkCell::changed);
    connect(m_urlField, &QLineEdit::textEdited, this, &VKBulkCell::changed);
    // editingFinished comes on Return and when the field loses focus, so it may come several times
    // for the same text; controlTextDidEndEditing() has to bear that.
    connect(m_appNameField, &QLineEdit::editingFinished, this, &VKBulkCell::controlTextDidEndEditing);
    connect(m_urlField, &QLineEdit::editingFinished, this, &VKBulkCell::controlTextDidEndEditing);
    connect(m_pasteButton, &QPushButton::clicked, this, &VKBulkCell::pasteFromCliboard);
    connect(m_favButton, &QPushButton::clicked, this, &VKBulkCell::favButtonClicked);
    connect(m_iconButton, &QPushButton::clicked, this, &VKBulkCell::browseForIcon);
    connect(m_styleButton, &QPushButton::clicked, this, [this] { showIconEditor(m_styleButton); });
    connect(m_folderButton, &QPushButton::clicked, this, &VKBulkCell::chooseCreationPath);
    connect(m_tabsButton, &QPushButton::clicked, this, &VKBulkCell::addTabs);
    // The button itself is passed on because the manager reads the row index from its tag
    // property.
    connect(m_removeButton, &QPushButton::clicked, this, [this] { removeAppAction(m_removeButton); });
}

void VKBulkCell::awakeFromNib()
{
    m_favicon = std::make_unique<VKFaviconHelper>();
    m_favicon->setIsCancelled(false);
    // The folder the generator really makes the app in when the row names none.
    setShownPath(classicApplicationsFolder());
    // Tabs belong to an address: controlTextDidEndEditing() enables the button once the address
    // field holds text, and disables it again when the field is empty.
    m_tabsButton->setEnabled(false);
    m_iconBeingFetched = false;
    updateTabsButton();
}

void VKBulkCell::setShownPath(const QString& path)
{
    // The full path is kept here and in the tool tip, since the label may show it with its middle
    // left out.
    m_shownPath = path;
    m_path->setText(m_path->fontMetrics().elidedText(path, Qt::ElideMiddle, PathWidth));
    m_path->setToolTip(path);
    m_path->setAccessibleName(path);
}

// Copies the record into the widgets. It needs setBulkApp() first and does nothing without a
// record.
void VKBulkCell::setup()
{
    const VKBulkAppPtr app = bulkApp();
    if (!app)
        return;
    m_iconView->setImage(app->appIcon());
    m_appNameField->setText(app->appName());
    m_urlField->setText(app->appURL());
}

void VKBulkCell::setRow(int row)
{
    // Every change of the table renumbers every row; most keep their number.
    if (m_rowShown && row == m_row)
        return;
    // Lets the first call through whatever m_row starts as, so that the tag and the button's
    // visibility are set at least once.
    m_rowShown = true;
    m_row = row;
    m_removeButton->setProperty(TagProperty, row);
    // Row 0 offers no removal. When the rows before this one go, it may become row 0 itself, and
    // its button is then hidden at the renumbering.
    m_removeButton->setHidden(row == 0);
}

void VKBulkCell::changed()
{
    if (const VKBulkAppPtr app = bulkApp()) {
        app->setAppName(m_appNameField->text());
        app->setAppURL(m_urlField->text());
    }
}

void VKBulkCell::pasteFromCliboard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    // An address is one line: the first one is taken.
    const QString text = data->text().section(QLatin1Char('\n'), 0, 0).trimmed();
    // Of the text "one\r\ntwo" the section is "one\r", and trimming leaves "one". A text that
    // begins with a line break gives an empty first line, and the field stays as it was.
    if (text.isEmpty())
        return;
    m_urlField->setText(text);
    // A pasted address is the user's edit as much as a typed one.
    changed();
    // setText() does not emit editingFinished, so the tabs button and the favicon search are
    // brought up to date by hand.
    controlTextDidEndEditing();
}

void VKBulkCell::addTabs()
{
    const VKBulkAppPtr app = bulkApp();
    if (!app)
        return;
    // The row may be removed while the sheet is open. The callback therefore checks the row and
    // asks it for its record again instead of holding on to app.
    const QPointer<VKBulkCell> self(this);
    ClassicTabSheet::openOver(this, app->tabsList(), app->appURL(), [self](const VKTabList& tabs) {
        const VKBulkAppPtr record = self ? self->bulkApp() : nullptr;
        if (!record)
            return;
        record->setTabsList(makeTabList(tabs));
        // An app given tabs is a tabbed app, as creation decides; the sheet hands over only
        // a list that differs from the one it opened with.
        if (!tabs.isEmpty())
            self->m_isTabbed = true;
        self->tabsUpdated();
    });
}

// Shows the number of tabs and stores the tabbed flag in the record. With 0 or 1 tabs the button
// has its icon and the flag follows m_isTabbed; with 3 it reads "3" and the flag is true whatever
// m_isTabbed says. m_isTabbed itself is left alone here.
void VKBulkCell::updateTabsButton()
{
    const VKBulkAppPtr app = bulkApp();
    const qsizetype count = app ? app->tabsList()->size() : 0;
    bool tabbed = m_isTabbed;
    if (count < 2) {
        m_tabsButton->setIcon(addTabIcon(devicePixelRatioF()));
        m_tabsButton->setIconSize(QSize(18, 18));
        m_tabsButton->setText(QString());
    } else {
        m_tabsButton->setIcon(QIcon());
        m_tabsButton->setText(QString::number(quint64(count)));
        tabbed = true;
    }
    if (app)
        app->setTabbedApp(tabbed);
}

void VKBulkCell::tabsUpdated()
{
    updateTabsButton();
}

void VKBulkCell::runFolderPanel(const std::function<void(std::optional<QString>)>& done)
{
    OpenPanel panel;
    panel.title = tr("Choose Folder");
    panel.canChooseDirectories = true;
    panel.prompt = tr("OK");
    panel.beginSheet(window(), done);
}

void VKBulkCell::chooseCreationPath()
{
    const QPointer<VKBulkCell> self(this);
    runFolderPanel([self](std::optional<QString> folder) {
        // No folder means the panel gave no choice; the shown path and the record then stay as
        // they are.
        if (!self || !folder)
            return;
        self->setShownPath(*folder);
        // Only a chosen folder reaches the record. The default folder shown at the start is never
        // written to it.
        if (const VKBulkAppPtr app = self->bulkApp())
            app->setCreationPath(self->m_shownPath);
    });
}

void VKBulkCell::getCurrURLString(QVariantMap& dictionary) const
{
    // An empty field adds no entry, so the caller finds an invalid QVariant and can tell that
    // there is no address.
    if (!m_urlField->text().isEmpty())
        dictionary.insert(u"currURLString"_s, m_urlField->text());
}

// The fetch button has two jobs: while this is true, a click cancels the running search instead of
// starting one.
void VKBulkCell::setFavButtonCancels(bool cancels)
{
    m_favButtonCancels = cancels;
}

void VKBulkCell::favButtonClicked()
{
    if (m_favButtonCancels) {
        cancelRequests();
        return;
    }
    // Asked for by name: the favicon replaces a picked picture, in the row and in the record.
    m_hasManuallySelectedIcon = false;
    getFavicon();
}

void VKBulkCell::getFavicon()
{
    QString text = m_urlField->text();
    if (text.isEmpty())
        return;
    // Keeps controlTextDidEndEditing() from queueing a second search while this one runs;
    // faviconArrived() clears it.
    m_iconBeingFetched = true;
    // The record gets the text before a scheme is put in front of it. The field and the search use
    // the completed form.
    if (const VKBulkAppPtr app = bulkApp())
        app->setAppURL(text);
    if (!text.startsWith(u"http://"_s) && !text.startsWith(u"https://"_s) && !text.startsWith(u"file://"_s))
        text = u"http://"_s + text;
    m_urlField->setText(text);
    m_lastIconURL = QUrl(text);
    // Remembered with the scheme, as the field now shows it, so that leaving the field again
    // without a change compares equal and starts no new search.
    m_lastIconText = text;
    m_faviconIndicator->show();
    setFavButtonCancels(true);
    const QPointer<VKBulkCell> self(this);
    m_favicon->getFaviconWithAppURL(QUrl(m_urlField->text()), [self](const Image& image) {
        // On a worker of the search: everything else happens on the main thread.
        Dispatch::main([self, image] {
            // The QPointer is tested here and not on the worker, because the row is deleted on the
            // main thread and could vanish between a test and its use elsewhere.
            if (self)
                self->faviconArrived(image);
        });
    });
}

// Ends a search, whether it found an icon, found none or was cancelled. Only a usable image
// replaces m_appIconImage, but the button, the spinner and the flags are put back in each case.
void VKBulkCell::faviconArrived(const Image& image)
{
    const VKBulkAppPtr app = bulkApp();
    // A row whose record has gone keeps nothing of a late result, and a picture picked
    // while the search ran stays.
    if (app && !m_favicon->isCancelled() && !image.isNull() && !m_hasManuallySelectedIcon) {
        m_appIconImage = image;
        m_iconView->setImage(getIcon());
    }
    m_faviconIndicator->hide();
    m_favButton->setText(QString());
    m_favButton->setEnabled(true);
    setFavButtonCancels(false);
    // Cleared only after the test above has read it; left set, it would make the next search count
    // as cancelled too.
    m_favicon->setIsCancelled(false);
    m_iconBeingFetched = false;
    // Runs without a new image as well: the record then gets the picture that the icon view still
    // shows.
    if (app && !m_hasManuallySelectedIcon)
        storeIcon(*app, IconComposition::getIconPicture(m_appIconImage));
}

// Only marks the search as cancelled. The button stays disabled and reads "Cancelling" until the
// search reports back and faviconArrived() restores it, so a new search cannot start over the old
// one from this button.
void VKBulkCell::cancelRequests()
{
    m_favicon->setIsCancelled(true);
    m_favButton->setText(tr("Cancelling"));
    m_favButton->setEnabled(false);
}

// Enables or disables the tabs button and decides whether the address deserves a search of its own
// accord: it must be longer than one character and differ from the last one searched, no search
// may be running and no picture may have been picked by hand. The fetch button goes past these
// tests.
void VKBulkCell::controlTextDidEndEditing()
{
    if (m_urlField->text().isEmpty()) {
        m_tabsButton->setEnabled(false);
        return;
    }
    m_tabsButton->setEnabled(true);
    // As typed: the address form would write a host in capitals small and fetch again.
    const std::optional<QString> last = m_lastIconURL ? std::optional<QString>(m_lastIconText) : std::nullopt;
    QVariantMap dictionary;
    getCurrURLString(dictionary);
    const QVariant current = dictionary.value(u"currURLString"_s);
    const bool start = current.isValid() && current.toString().size() > 1 &&
                       (!last || current.toString() != *last) && !m_iconBeingFetched &&
                       !m_hasManuallySelectedIcon;
    if (!start)
        return;
    // Set before the call is queued, so that a second end of editing in the same turn does not
    // queue another search.
    m_iconBeingFetched = true;
    // getFavicon() rewrites the address field, so it waits until the field's own signal has been
    // handled. A queued call is dropped if the row is deleted first.
    QMetaObject::invokeMethod(this, &VKBulkCell::getFavicon, Qt::QueuedConnection);
}

void VKBulkCell::browseForIcon()
{
    const std::optional<Image> picture = ClassicIconFile::choose(tr("Choose Picture"));
    if (!picture)
        return;
    m_iconView->setImage(*picture);
    // A null picture empties the icon view but leaves the earlier m_appIconImage in place.
    if (!picture->isNull())
        m_appIconImage = *picture;
    // A picked picture is the icon as it is, until a style is chosen.
    if (const VKBulkAppPtr app = bulkApp())
        storeIcon(*app, IconComposition::pictureOf(m_appIconImage, 0, std::nullopt));
    // From here on address edits start no search and a late favicon is ignored, until the fetch
    // button is clicked. A picture without content does not set this.
    if (!m_iconView->image().isNull() && !m_iconView->image().isEmpty())
        m_hasManuallySelectedIcon = true;
}

// Takes the icon from m_iconView, so callers set the new image there first. The picture passed in
// is what that image was drawn from; it is dropped when the view is empty.
void VKBulkCell::storeIcon(VKBulkApp& app, const std::optional<AppIconPicture>& picture) const
{
    app.setAppIcon(m_iconView->image());
    // The app keeps what its icon was drawn from, so that a later style is drawn over that.
    app.setIconPicture(m_iconView->image().isNull() ? std::nullopt : picture);
}

Image VKBulkCell::getIcon() const
{
    // Drawn each time from the unstyled picture, so that one style is not laid over another.
    return IconComposition::getIcon(m_appIconImage);
}

QList<ClassicPopover*> VKBulkCell::presentedPopovers(QWidget* controller)
{
    QList<ClassicPopover*> shown;
    if (!controller)
        return shown;
    // A popover that has been closed may still be a child of the window until it is deleted; the
    // visibility test leaves it out.
    for (ClassicPopover* popover :
         controller->window()->findChildren<ClassicPopover*>(Qt::FindDirectChildrenOnly))
        if (popover->isVisible())
            shown << popover;
    return shown;
}

void VKBulkCell::showIconEditor(QAbstractButton* sender)
{
    // The search covers the controller's whole window, so a popover opened by another row counts
    // too. A click while one is shown closes it and opens nothing.
    const QList<ClassicPopover*> shown = presentedPopovers(m_controller);
    if (!shown.isEmpty()) {
        shown.first()->close();
        return;
    }
    if (!m_controller || !sender)
        return;
    auto* editor = new IconEditorController;
    presentIconEditor(editor, sender, sender->rect(), sender);
    if (const VKBulkAppPtr app = bulkApp()) {
        const auto state = [](bool on) {
            return on ? VKCheckBoxButton::OnState : VKCheckBoxButton::OffState;
        };
        editor->whiteListing()->setState(state(app->whitelistingEnabled()));
        editor->incognito()->setState(state(app->incognito()));
        editor->registerAsBrowser()->setState(state(app->registerAsBrowser()));
        editor->tabbed()->setState(state(app->tabbedApp()));
    }
    const QPointer<VKBulkCell> self(this);
    // Set after the boxes are filled. iconEditorChanged() copies all four boxes at once, so a call
    // halfway through would write unset ones over the record.
    editor->setEditorChangesHandler([self, editor] {
        if (self)
            self->iconEditorChanged(editor);
    });
    installColorPickerHandler(editor, sender);
}

void VKBulkCell::presentIconEditor(IconEditorController* editor, QAbstractButton* sender, const QRect& rect,
                                   QWidget* ofView)
{
    auto* popover = new ClassicPopover(editor);
    // Ties the popover to the button that opened it, both on the first showing and when the editor
    // is shown again after the colour panel.
    popover->setToggle(sender);
    popover->showRelativeToRect(rect, ofView, ClassicPopover::RectEdge::MinX);
}

// Called for a change of style or of a check box, without telling which: the icon is drawn again
// and all four options are copied. Without a picture there is nothing to style, but the options
// are still taken.
void VKBulkCell::iconEditorChanged(IconEditorController* editor)
{
    const VKBulkAppPtr app = bulkApp();
    if (!m_appIconImage.isNull()) {
        m_iconView->setImage(getIcon());
        if (m_largeIcon)
            m_largeIcon->setImage(getIcon());
        if (app)
            storeIcon(*app, IconComposition::getIconPicture(m_appIconImage));
    }
    const auto on = [](const VKCheckBoxButton* box) {
        return box->state() == VKCheckBoxButton::OnState;
    };
    if (app) {
        app->setWhitelistingEnabled(on(editor->whiteListing()));
        app->setIncognito(on(editor->incognito()));
        app->setRegisterAsBrowser(on(editor->registerAsBrowser()));
        app->setTabbedApp(on(editor->tabbed()));
    }
    // Remembered in the row as well, because updateTabsButton() writes the record's flag anew from
    // m_isTabbed and would undo the choice for an app with fewer than two tabs.
    m_isTabbed = on(editor->tabbed());
}

// Opening the colour panel can make the popover close. The handler set here waits for that close
// and then shows the same editor in a new popover, so that the user can go on styling with the
// panel open.
void VKBulkCell::installColorPickerHandler(IconEditorController* editor, QAbstractButton* sender)
{
    const QPointer<VKBulkCell> self(this);
    const QPointer<QAbstractButton> button(sender);
    editor->setColorPickerHandler([self, editor, button] {
        ColorPanel::shared().makeKeyAndOrderFront();
        // Used once: the next time the popover leaves the screen it comes back, then no more.
        editor->setEditorCloseHandler([self, editor, button] {
            editor->setEditorCloseHandler({});
            // An editor that is still on screen needs no new popover.
            if (editor->isVisible())
                return;
            // The closing popover is deleted on a later turn; the editor moves to a new one first.
            QMetaObject::invokeMethod(
                editor,
                [self, editor, button] {
                    // If the row, its button or the controller has gone meanwhile, the editor
                    // keeps its parent and goes with the old popover.
                    if (!self || !button || !self->m_controller)
                        return;
                    // Takes the editor out of the old popover, which would otherwise delete it as
                    // its child.
                    editor->setParent(nullptr);
                    // geometry() is in the row's coordinates and so goes with the row as the view;
                    // the first showing pairs the button's own rect() with the button.
                    self->presentIconEditor(editor, button, button->geometry(), self);
                },
                Qt::QueuedConnection);
        });
    });
}

void VKBulkCell::removeAppAction(QAbstractButton* sender)
{
    // The manager takes this row out of its list and deletes it later, not at once, so the click
    // that led here can still finish in it.
    if (m_manager)
        m_manager->removeAppAction(sender);
}

// Paints what lies under the child widgets: a dashed frame in place of a missing icon, and the
// line that parts this row from the next.
void VKBulkCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_iconView->image().isNull() || m_iconView->image().isEmpty()) {
        // Where the icon goes while there is none.
        painter.setPen(QPen(QColor(160, 210, 250, 110), 1, Qt::DashLine));
        painter.drawRoundedRect(QRectF(m_iconView->geometry()).adjusted(2.5, 2.5, -2.5, -2.5), 9, 9);
    }
    painter.setPen(QColor(255, 255, 255, 20));
    // Starts and ends 14 pixels from the sides, in line with the layout's margins, on the row's
    // last pixel line.
    painter.drawLine(QPoint(14, height() - 1), QPoint(width() - 14, height() - 1));
}
