// The editor's icon: from an image file, from the site's favicon and from the icon style
// popover, always composed by the icon composition.

#include "VKAppEditor.h"

#include "ClassicFaviconFetch.h"
#include "ClassicIconFile.h"
#include "ClassicImageView.h"
#include "ClassicPopover.h"
#include "IconComposition.h"
#include "IconEditorController.h"
#include "VKCheckBoxButton.h"

#include "platform/gui/ColorPanel.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Keeps three things in step: the source picture in m_appIconImage, the composed icon shown in the
// icon well, and the copy of both in the edited record. A chosen file or a fetched favicon
// replaces the source, getIcon composes it, and storeIcon reads the well and writes the record, so
// the well must be set before storeIcon is called. The style popover is filled from the record by
// showIconEditor, and editorChanged carries its changes back, composing the icon again from the
// unchanged source.
bool isOn(const VKCheckBoxButton* box)
{
    return box && box->state() == 1;
}

// A missing box is skipped here and read as off by isOn, which also counts any state other than 1
// as off.
void setOn(VKCheckBoxButton* box, bool on)
{
    if (box)
        box->setState(on ? 1 : 0);
}

} // namespace

// Composes anew on each call and leaves m_appIconImage as it is, so styles do not pile up on one
// another.
Image VKAppEditor::getIcon() const
{
    return IconComposition::getIcon(m_appIconImage);
}

// Takes an icon that is already composed. For a new picture m_appIconImage must be set first,
// since storeIcon derives the record's source picture from it.
void VKAppEditor::showFavicon(const Image& image)
{
    m_iconView->setImage(image);
    storeIcon();
}

// Takes the icon from the well rather than from a parameter. An empty well also clears the
// record's source picture, and without a record nothing is stored.
void VKAppEditor::storeIcon()
{
    if (const VKBulkAppPtr record = editedRecord()) {
        const Image icon = m_iconView->image();
        record->setAppIcon(icon);
        // The app keeps what its icon was drawn from, so a later style is drawn over that.
        record->setIconPicture(icon.isNull() ? std::nullopt
                                             : IconComposition::getIconPicture(m_appIconImage));
    }
}

void VKAppEditor::browseForIcon()
{
    const std::optional<Image> picture = ClassicIconFile::choose();
    // No value means that no file was chosen, and everything stays as it was; a null image is a
    // different result, handled next.
    if (!picture)
        return;
    if (picture->isNull()) {
        // A refused picture leaves the app without an icon.
        showFavicon(Image());
        return;
    }
    m_appIconImage = *picture;
    showFavicon(getIcon());
}

void VKAppEditor::favButtonClicked()
{
    if (m_favButtonCancels)
        cancelRequests();
    else
        getFavicon();
}

// The flag and the caption change together, because favButtonClicked goes by the flag to decide
// whether a click starts or stops a fetch.
void VKAppEditor::setFavButtonFetching(bool fetching)
{
    m_favButtonCancels = fetching;
    m_favButton->setText(fetching ? tr("Stop") : tr("Get Favicon"));
    m_favButton->setAccessibleName(m_favButton->text());
}

// Only an empty field counts as nothing; the text is not trimmed, so a field of blanks is returned
// as it is.
std::optional<QString> VKAppEditor::getCurrURLString() const
{
    const QString text = m_urlField->text();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// The fetch state, the last address and the helper live in m_faviconFetch, which must exist before
// this and the accessors below are called.
bool VKAppEditor::iconBeingFetched() const
{
    return m_faviconFetch->isFetching();
}

void VKAppEditor::setIconBeingFetched(bool fetching)
{
    m_faviconFetch->setFetching(fetching);
}

QUrl VKAppEditor::lastIconURL() const
{
    return m_faviconFetch->lastURL();
}

void VKAppEditor::setLastIconURL(const QUrl& url)
{
    m_faviconFetch->setLastURL(url);
}

VKFaviconHelper* VKAppEditor::favicon() const
{
    return &m_faviconFetch->helper();
}

void VKAppEditor::getFavicon()
{
    m_faviconFetch->fetchNewAddress();
}

void VKAppEditor::getFaviconMain()
{
    m_faviconFetch->fetch();
}

// A null image means no favicon and empties the well. The button returns to "Get Favicon" and is
// enabled in both cases, which also undoes the disabling by cancelRequests.
void VKAppEditor::faviconFetched(const Image& icon)
{
    if (!icon.isNull()) {
        m_appIconImage = icon;
        m_iconView->setImage(getIcon());
    } else {
        m_iconView->setImage(Image());
    }
    setFavButtonFetching(false);
    m_favButton->setEnabled(true);
    storeIcon();
}

// Disabling the button prevents a second click while the fetch winds down; faviconFetched enables
// it again.
void VKAppEditor::cancelRequests()
{
    m_faviconFetch->cancel();
    m_favButton->setEnabled(false);
}

void VKAppEditor::showIconEditor(QWidget* sender)
{
    if (!sender || !m_appEditorItem || !m_appEditorItem->appItem())
        return;
    const VKBulkAppPtr record = m_appEditorItem->appItem();
    const bool open = m_popover && m_popover->isVisible();
    if (record->tabbedApp() && open) {
        // The control toggles the popover of a tabbed app.
        m_popover->close();
        return;
    }
    if (open)
        m_popover->close();
    auto* editor = new IconEditorController;
    editor->setObjectName(u"IconEditorController"_s);
    auto* popover = new ClassicPopover(editor);
    popover->setWindowTitle(tr("Icon Style"));
    popover->setToggle(sender);
    m_popover = popover;
    // The rectangle must be in the coordinates of the widget passed with it: the sender's own for
    // a tabbed app, otherwise the page's. A sender of 100 by 30 at (20, 50) on the page gives (0,
    // 0, 100, 30) or (20, 50, 100, 30).
    const QRect anchor =
        record->tabbedApp() ? sender->rect() : QRect(sender->mapTo(this, QPoint(0, 0)), sender->size());
    popover->showRelativeToRect(anchor, record->tabbedApp() ? sender : static_cast<QWidget*>(this),
                                ClassicPopover::RectEdge::MinX);

    // The boxes are filled before the change handler is set. editorChanged copies all four at
    // once, so a change reported halfway would overwrite options not yet shown, and an unfilled
    // tabbed box would clear the app's tabs.
    setOn(editor->whiteListing(), record->whitelistingEnabled());
    setOn(editor->incognito(), record->incognito());
    setOn(editor->registerAsBrowser(), record->registerAsBrowser());
    setOn(editor->tabbed(), record->tabbedApp());

    // The handlers hold guarded pointers because the page, the popover's editor or the sender may
    // be gone by the time they run.
    QPointer<VKAppEditor> self(this);
    QPointer<IconEditorController> weakEditor(editor);
    editor->setEditorChangesHandler([self, weakEditor] {
        if (self && weakEditor)
            self->editorChanged(weakEditor);
    });
    QPointer<QWidget> weakSender(sender);
    editor->setColorPickerHandler([self, weakEditor, weakSender] {
        ColorPanel::shared().makeKeyAndOrderFront();
        if (!weakEditor)
            return;
        // Once: when the popover has gone while the colour panel was used, it opens again
        // by the same control.
        auto fired = std::make_shared<bool>(false);
        // Set only once the colour panel has been asked for, so closing the popover without using
        // it does not bring it back.
        weakEditor->setEditorCloseHandler([self, weakSender, fired] {
            if (*fired)
                return;
            *fired = true;
            if (self && weakSender && !(self->m_popover && self->m_popover->isVisible())) {
                // Queued so that the closing finishes before a new popover is built; the pointers
                // are tested again because either widget may go in between.
                QMetaObject::invokeMethod(
                    self,
                    [self, weakSender] {
                        if (self && weakSender)
                            self->showIconEditor(weakSender);
                    },
                    Qt::QueuedConnection);
            }
        });
    });
}

void VKAppEditor::editorChanged(IconEditorController* popover)
{
    const VKBulkAppPtr record = editedRecord();
    if (!record)
        return;
    // Without a source picture there is nothing to compose, and only the options below are saved.
    if (!m_appIconImage.isNull()) {
        m_iconView->setImage(getIcon());
        storeIcon();
    }
    record->setWhitelistingEnabled(isOn(popover->whiteListing()));
    record->setIncognito(isOn(popover->incognito()));
    record->setRegisterAsBrowser(isOn(popover->registerAsBrowser()));
    record->setTabbedApp(isOn(popover->tabbed()));
    m_isTabbed = isOn(popover->tabbed());
    // Turning tabs off discards the list, so ticking the box again starts without tabs. The tabs
    // button is updated last, when the record and its list are final.
    if (!m_isTabbed && record->tabsList())
        record->tabsList()->clear();
    updateTabsButton();
}
