/*
 * Builds an edit form for one generated app and writes its values back into the app's bundle. The
 * widgets are created once; each show that the program itself causes refills them from m_appItem,
 * which has to be set before that. Pasting, choosing a picture and fetching a favicon change only
 * the widgets. saveApp checks the fields, then runs the launcher, configuration, icon and name
 * steps in that order, and each step reports through a bool and an Error while bringing m_appItem
 * up to date.
 */
#include "VKEditAppController.h"

#include "ClassicAppChooser.h"
#include "ClassicFaviconFetch.h"
#include "ClassicIconButtons.h"
#include "ClassicIconFile.h"
#include "ClassicImageView.h"
#include "ClassicPageButton.h"
#include "ClassicPageHost.h"
#include "ClassicPageSlide.h"
#include "Functions.h"
#include "VKIconPlaceHolder.h"

#include "engine/AppAddressRules.h"
#include "engine/AppConfigFile.h"
#include "engine/AppIconPicture.h"
#include "engine/ClassicLauncherConversion.h"
#include "engine/GeneratedAppParts.h"
#include "engine/LauncherReader.h"
#include "engine/VKAppEditHelper.h"
#include "engine/VeskAlert.h"
#include "engine/VeskError.h"
#include "platform/core/Log.h"
#include "ui/kit/AccessibleRole.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString FrameName = u"ClassicEditAppController"_s;

void showError(const QString& message)
{
    VeskAlert::veskErrorAlertWithMessage(message).runModal();
}

} // namespace

VKEditAppController::VKEditAppController(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"VKEditAppController"_s);
    setAutoFillBackground(true);
    resize(PageWidth, PageHeight);
    buildPage();
}

VKEditAppController::~VKEditAppController() = default;

// Runs once, from the constructor. The widgets made here with new hang off the page or the icon
// well, so Qt's parent ownership deletes them and the raw member pointers own nothing.
void VKEditAppController::buildPage()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 20);
    layout->setSpacing(18);

    auto* header = new QHBoxLayout;
    auto* back = classicPageButton(u"backButton"_s, tr("Back"), this);
    connect(back, &QPushButton::clicked, this, &VKEditAppController::backButtonClick);
    auto* title = new QLabel(tr("Edit Name, Address and Icon"), this);
    title->setObjectName(u"viewTitle"_s);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setPixelSize(15);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    m_saveButton = classicPageButton(u"saveButton"_s, tr("Save"), this);
    m_saveButton->setDefault(true);
    connect(m_saveButton, &QPushButton::clicked, this, &VKEditAppController::saveApp);
    header->addWidget(back);
    header->addWidget(title, 1);
    header->addWidget(m_saveButton);
    layout->addLayout(header);

    auto* body = new QHBoxLayout;
    body->setSpacing(24);
    auto* iconColumn = new QVBoxLayout;
    iconColumn->setSpacing(8);
    // The frame picture lies under the icon view and shows through while there is no icon.
    auto* well = new QWidget(this);
    // The well has no layout, so its two children are placed by hand; its fixed size has to match
    // the side they use.
    well->setFixedSize(VKIconPlaceHolder::Side, VKIconPlaceHolder::Side);
    m_iconPlaceHolder = new VKIconPlaceHolder(well);
    m_iconPlaceHolder->setObjectName(u"iconPlaceHolder"_s);
    // Made after the placeholder, because Qt stacks a later sibling above an earlier one. In the
    // other order the frame would cover the icon.
    m_appIcon = new ClassicImageView(well);
    m_appIcon->setObjectName(u"appIcon"_s);
    m_appIcon->setGeometry(0, 0, VKIconPlaceHolder::Side, VKIconPlaceHolder::Side);
    AccessibleRole::set(m_appIcon, QAccessible::Graphic);
    m_appIcon->setAccessibleName(tr("App Icon"));
    iconColumn->addWidget(well, 0, Qt::AlignHCenter);
    const ClassicIconButtons iconButtons =
        ClassicIconButtons::addTo(iconColumn, this, u"fetchFaviconButton"_s, tr("Get Favicon"));
    QPushButton* chooseIcon = iconButtons.chooseIcon;
    connect(chooseIcon, &QPushButton::clicked, this, &VKEditAppController::browseForIcon);
    m_fetchButton = iconButtons.favicon;
    connect(m_fetchButton, &QPushButton::clicked, this, &VKEditAppController::fetchFavicon);
    m_faviconIndicator = iconButtons.indicator;
    iconColumn->addStretch();
    body->addLayout(iconColumn);

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(14);
    // An accessory sits in column 2; without one the field spans columns 1 and 2. So the name
    // field reaches as far right as the Paste button that follows the address field.
    const auto addRow = [&](int row, const QString& text, QLineEdit* field, QWidget* accessory) {
        auto* label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        label->setBuddy(field);
        form->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        form->addWidget(field, row, 1, 1, accessory ? 1 : 2);
        if (accessory)
            form->addWidget(accessory, row, 2);
        field->setAccessibleName(text);
    };
    m_appName = new QLineEdit(this);
    m_appName->setObjectName(u"appName"_s);
    m_appName->setPlaceholderText(tr("App Name"));
    addRow(0, tr("Name"), m_appName, nullptr);
    m_appURL = new QLineEdit(this);
    m_appURL->setObjectName(u"appURL"_s);
    m_appURL->setPlaceholderText(tr("https://example.com"));
    auto* paste = classicPageButton(u"pasteButton"_s, tr("Paste"), this);
    connect(paste, &QPushButton::clicked, this, &VKEditAppController::pasteFromCliboard);
    addRow(1, tr("Address"), m_appURL, paste);
    // The empty row 2 takes the spare height and keeps the two field rows together at the top.
    form->setRowStretch(2, 1);
    body->addLayout(form, 1);
    layout->addLayout(body, 1);

    // Return in a field saves, as the highlighted button says.
    for (QLineEdit* field : {m_appName, m_appURL})
        connect(field, &QLineEdit::returnPressed, m_saveButton, &QPushButton::click);

    // Tab order follows the page from the fields to the icon and then to the page's buttons.
    setTabOrder(m_appName, m_appURL);
    // Each call begins with the widget the previous call ended on. Qt links the widgets pair by
    // pair, so these calls have to stay in sequence for the chain to hold.
    setTabOrder(m_appURL, paste);
    setTabOrder(paste, chooseIcon);
    setTabOrder(chooseIcon, m_fetchButton);
    setTabOrder(m_fetchButton, m_saveButton);
    setTabOrder(m_saveButton, back);
    // Has to come after the last button is made. The search is recursive, so buttons inside nested
    // widgets get a name as well.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAccessibleName(button->text());

    // Takes the address field and the spinner as pointers, so it can be made only once both
    // members are set.
    m_faviconFetch = new ClassicFaviconFetch(m_appURL, m_faviconIndicator, this);
    m_faviconFetch->setResultHandler([this](const Image& icon) { faviconArrived(icon); });
}

// The item is set before the page is handed to the host, so the first show event already finds it
// and fills the fields. Focus goes to the name field last, when the page is in its window.
VKEditAppController* VKEditAppController::showForApp(VKAppItemPtr appItem)
{
    auto* page = new VKEditAppController;
    page->setAppItem(std::move(appItem));
    ClassicPageHost* host = ClassicPageHost::open(page, FrameName, tr("Edit Name, Address and Icon"));
    page->setDelegate(host);
    page->m_appName->setFocus();
    return page;
}

void VKEditAppController::showEditAppController()
{
    chooseGeneratedApp(nullptr, [](VKAppItemPtr appItem) { showForApp(std::move(appItem)); });
}

// configureAppUI overwrites the fields and the icon, so refilling on a spontaneous show would
// throw away edits that are not saved yet.
void VKEditAppController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each time the page appears, not when its window comes back from the taskbar.
    if (!event->spontaneous())
        configureAppUI();
}

void VKEditAppController::configureAppUI()
{
    // Without an item the widgets keep what they hold; they are not cleared.
    if (!m_appItem)
        return;
    m_appName->setText(m_appItem->name());
    // The page edits one address. constFirst needs a list with at least one entry, hence the test
    // for an empty one.
    const QStringList urls = m_appItem->urls();
    m_appURL->setText(urls.isEmpty() ? QString() : urls.constFirst());
    // A long address shows its beginning, where its site is.
    m_appURL->setCursorPosition(0);
    m_appIcon->setImage(m_appItem->appIcon());
}

// Writes nothing itself; saveApp ends here too, so both ways out of the page take the same path.
// m_delegate is a QPointer, so a delegate that was destroyed meanwhile is passed on as null.
void VKEditAppController::backButtonClick()
{
    leavePage(this, m_delegate);
}

void VKEditAppController::pasteFromCliboard()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    // The first of the strings on the clipboard: its first line.
    const QString text = data->text().section(QLatin1Char('\n'), 0, 0);
    if (!text.isEmpty())
        m_appURL->setText(text);
}

// An empty optional leaves the present icon alone; a held picture, null or not, replaces it. The
// bundle is untouched until saveApp.
void VKEditAppController::browseForIcon()
{
    // A refused picture comes as a null one and empties the icon.
    if (const std::optional<Image> picture = ClassicIconFile::choose())
        m_appIcon->setImage(*picture);
}

void VKEditAppController::fetchFavicon()
{
    // The picture is not returned here; it comes through the handler set in buildPage, which calls
    // faviconArrived.
    m_faviconFetch->fetchNewAddress();
}

VKFaviconHelper& VKEditAppController::favicon() const
{
    return m_faviconFetch->helper();
}

bool VKEditAppController::iconBeingFetched() const
{
    return m_faviconFetch->isFetching();
}

QUrl VKEditAppController::lastIconURL() const
{
    return m_faviconFetch->lastURL();
}

// The view is updated before the signal goes out, so a slot connected to it can already read the
// new picture from appIcon().
void VKEditAppController::faviconArrived(const Image& icon)
{
    m_appIcon->setImage(icon);
    Q_EMIT faviconFetched();
}

// Asks the same function as the first check in saveApp, so the two agree on a name.
bool VKEditAppController::validateAppName(const QString& name) const
{
    return !Functions::appNameRefusal(name);
}

// Dereferences m_appItem, so callers must make sure there is one. Only the address is taken from
// the fields here; callers pass the new name to VKAppEditHelper as an argument of its own.
VKEditorItemPtr VKEditAppController::editorItem() const
{
    VKEditorItemPtr item = VKEditorItem::initWithAppItem(*m_appItem);
    item->appItem()->setAppURL(m_appURL->text());
    return item;
}

// Returns true when something was refused, which means the caller must stop. The name is checked
// first and one message is shown at most. The address is judged as typed, before saveApp completes
// it.
bool VKEditAppController::refuseFields()
{
    Error error;
    if (!VKAppEditHelper::canRenameTo(*editorItem(), m_appName->text(), &error)) {
        showError(error.localizedDescription);
        return true;
    }
    if (!AppAddressRules::isValidAddress(m_appURL->text())) {
        showError(tr("Please enter a valid URL"));
        return true;
    }
    return false;
}

// The checks come before the first write, so a refused field leaves the bundle as it was and the
// page open for correction.
void VKEditAppController::saveApp()
{
    // One answer both decides and gives the words: a refusal is never shown without them.
    if (const std::optional<QString> refusal = Functions::appNameRefusal(m_appName->text())) {
        showError(*refusal);
        return;
    }
    // The null test has to come first: refuseFields calls editorItem, which dereferences the item.
    if (!m_appItem || refuseFields())
        return;
    // The launcher gets a whole address, as creation writes it: without a scheme the engine
    // would open its new-tab page instead of the site.
    m_appURL->setText(VKBulkApp::modifyURL(m_appURL->text()));

    // Every step runs whatever the earlier ones achieved; the first failure is shown.
    std::optional<Error> first;
    // The error is taken by reference, so it is read only after the call that fills it has
    // returned, in whatever order the arguments are evaluated. The first failure is copied,
    // because later steps reuse the same object: if icon and name both fail, the icon's error is
    // the one shown.
    const auto step = [&first](bool succeeded, const Error& error) {
        if (!succeeded && !first)
            first = error;
    };
    Error error;
    const QString bundle = m_appItem->path();
    // The launcher's style is told by its script file: a bundle that has one is converted, a
    // bundle without one is patched the old way.
    const bool relaunched = QFileInfo::exists(LauncherReader::scriptPath(bundle))
                                ? updateNewAppData(bundle, &error)
                                : updateAppData(bundle, &error);
    step(relaunched, error);
    // The configuration names the address only once the launcher opens it.
    if (relaunched)
        step(recordAddress(&error), error);
    step(changeAppIcon(&error), error);
    // The rename runs last because it can move the bundle, and the path read into bundle above
    // holds only until then.
    step(changeAppName(&error), error);
    if (first)
        showError(first->localizedDescription);
    backButtonClick();
}

bool VKEditAppController::updateNewAppData(const QString& bundlePath, Error* error)
{
    const QString address = m_appURL->text();
    // Name and address come from the fields, while the browser stays the one the item already
    // names.
    if (!ClassicLauncherConversion::updateNewAppData(
            bundlePath, {m_appName->text(), m_appItem->browserName(), address}, error))
        return false;
    m_appItem->setUrls({address});
    return true;
}

bool VKEditAppController::updateAppData(const QString& bundlePath, Error* error)
{
    VKEditorItemPtr item = editorItem();
    // The patch goes to the bundle the caller named, whatever path the item was built with.
    item->setPath(bundlePath);
    VKAppEditHelper::OldStylePatch patch;
    patch.tabbed = false;
    patch.logMissingEngineLine = false;
    patch.braveStepBrowser = m_appItem->browserName();
    if (!VKAppEditHelper::patchOldStyleLauncher(*item, m_appName->text(), patch, error))
        return false;
    m_appItem->setUrls({m_appURL->text()});
    return true;
}

bool VKEditAppController::recordAddress(Error* error)
{
    const QString appID = m_appItem->appId();
    const QString path = AppConfigFile::configPath(appID);
    // The tests run left to right, so saving is tried only for a configuration file that exists,
    // and none is created here. An error arises only when that file is there and the save fails.
    if (path.isEmpty() || !QFileInfo::exists(path) ||
        AppConfigFile::saveEditedAddress(appID, m_appURL->text()))
        return true;
    setError(error,
             VeskError::veskErrorWithCode(0, tr("The configuration \"%1\" could not be updated.").arg(path)));
    return false;
}

bool VKEditAppController::changeAppIcon(Error* error)
{
    const Image image = m_appIcon->image();
    if (image.isNull())
        return true;
    // An unchanged icon is written again as well; only the stored AppIconPicture depends on the
    // picture being different.
    const bool written =
        convertImagesWithSourceImage(image, m_appItem->path() + u"/Contents/Resources"_s, error);
    if (written)
        Log::nslog(u"Images successfully converted."_s);
    // A new picture is the icon as it is; the old one's picture would bring the old icon back.
    if (written && !(image == m_appItem->appIcon()))
        AppIconPicture::replace(m_appItem->appId(), AppIconPicture{image, {}, {}});
    // Has to follow the comparison above, which still needs the former icon.
    m_appItem->setAppIcon(image);
    return written;
}

bool VKEditAppController::changeAppName(Error* error)
{
    VKEditorItemPtr item = editorItem();
    const bool renamed = VKAppEditHelper::changeAppName(*item, m_appName->text(), error);
    // The record follows the bundle to where it really is.
    m_appItem->setPath(item->path());
    // Path and name are copied back after a failed rename too, so the item holds what the helper
    // left in the edited record and not simply the field's text.
    m_appItem->setName(item->appItem()->appName());
    return renamed;
}

std::optional<Error> VKEditAppController::replaceChromeWithAppName(const QString& folder) const
{
    VKBulkApp app;
    // The helper gets the old name in this throwaway record and the new one as plain text. Unlike
    // editorItem, this also runs without an app item.
    app.setAppName(m_appItem ? m_appItem->name() : QString());
    return VKAppEditHelper::replaceChromeWithAppName(folder, app, m_appName->text());
}

bool VKEditAppController::convertImagesWithSourceImage(const Image& image,
                                                       const QString& destinationDirectory,
                                                       Error* error) const
{
    return GeneratedAppParts::writeIconFile(image, destinationDirectory, error);
}

QList<QImage> VKEditAppController::refsFromImage(const Image& image)
{
    return VKAppEditHelper::refsFromImage(image);
}

Image VKEditAppController::imageWithRepICNSCompatFromImage(const Image& image)
{
    return VKAppEditHelper::imageWithRepICNSCompatFromImage(image);
}
