// The editor's icon: from an image file, from the site's favicon and from the icon style
// popover, always composed by the icon composition.

#include "VKAppEditor.h"

#include "ClassicImageView.h"
#include "ClassicPopover.h"
#include "IconComposition.h"
#include "IconEditorController.h"
#include "VKCheckBoxButton.h"

#include "engine/VKFaviconHelper.h"
#include "engine/VeskAlert.h"
#include "platform/core/Dispatch.h"
#include "platform/gui/ColorPanel.h"
#include "platform/gui/ImageLoader.h"
#include "platform/gui/OpenPanel.h"
#include "ui/kit/ActivitySpinner.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

bool isOn(const VKCheckBoxButton* box)
{
    return box && box->state() == 1;
}

void setOn(VKCheckBoxButton* box, bool on)
{
    if (box)
        box->setState(on ? 1 : 0);
}

} // namespace

Image VKAppEditor::getIcon() const
{
    return IconComposition::getIcon(m_appIconImage);
}

void VKAppEditor::showFavicon(const Image& image)
{
    m_iconView->setImage(image);
    if (const VKBulkAppPtr record = m_appEditorItem ? m_appEditorItem->appItem() : nullptr)
        record->setAppIcon(m_iconView->image());
}

void VKAppEditor::browseForIcon()
{
    OpenPanel panel;
    panel.allowedFileTypes = {u"jpg"_s, u"gif"_s, u"icns"_s, u"png"_s, u"tiff"_s};
    const std::optional<QString> path = panel.runModal();
    if (!path || path->isEmpty())
        return;
    const Image image = ImageLoader::fromFile(*path);
    if (image.isNull()) {
        // Nothing usable was read: the app keeps the icon it has.
        VeskAlert::veskErrorAlertWithMessage(tr("The image could not be opened.")).runModal();
        return;
    }
    const QSize size = image.largestRepresentation().size();
    if (size.width() != size.height()) {
        VeskAlert::veskErrorAlertWithMessage(tr("The image you provided is not square.")).runModal();
        showFavicon(Image());
        return;
    }
    m_appIconImage = image;
    showFavicon(getIcon());
}

void VKAppEditor::favButtonClicked()
{
    if (m_favButtonCancels)
        cancelRequests();
    else
        getFavicon();
}

void VKAppEditor::setFavButtonFetching(bool fetching)
{
    m_favButtonCancels = fetching;
    m_favButton->setText(fetching ? tr("Stop") : tr("Get Favicon"));
    m_favButton->setAccessibleName(m_favButton->text());
    m_faviconIndicator->setVisible(fetching);
}

std::optional<QString> VKAppEditor::getCurrURLString() const
{
    const QString text = m_urlField->text();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

void VKAppEditor::getFavicon()
{
    // Each press looks once: a new address starts a fetch; the same address, or a fetch
    // still running, starts nothing.
    const std::optional<QString> current = getCurrURLString();
    if (!current || current->isEmpty() || iconBeingFetched())
        return;
    if (!m_lastIconURL.isEmpty() && m_lastIconURL.toString() == *current)
        return;
    getFaviconMain();
}

void VKAppEditor::getFaviconMain()
{
    if (m_urlField->text().isEmpty())
        return;
    setIconBeingFetched(true);
    QString address = m_urlField->text();
    if (!address.startsWith(u"http://"_s) && !address.startsWith(u"https://"_s) &&
        !address.startsWith(u"file://"_s)) {
        address = u"http://"_s + address;
        m_urlField->setText(address);
    }
    m_lastIconURL = QUrl(address);
    setFavButtonFetching(true);
    QPointer<VKAppEditor> self(this);
    // The search answers on a thread of its own; a page that has gone meanwhile drops it.
    m_favicon->getFaviconWithAppURL(QUrl(m_urlField->text()), [self](const Image& image) {
        Dispatch::main([self, image] {
            if (self)
                self->faviconFetched(image);
        });
    });
}

void VKAppEditor::faviconFetched(const Image& image)
{
    if (!m_favicon->isCancelled() && !image.isNull()) {
        m_appIconImage = image;
        m_iconView->setImage(getIcon());
    } else {
        m_iconView->setImage(Image());
    }
    setFavButtonFetching(false);
    m_favButton->setEnabled(true);
    m_favicon->setIsCancelled(false);
    if (const VKBulkAppPtr record = m_appEditorItem ? m_appEditorItem->appItem() : nullptr)
        record->setAppIcon(m_iconView->image());
    setIconBeingFetched(false);
}

void VKAppEditor::cancelRequests()
{
    m_favicon->setIsCancelled(true);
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
    const QRect anchor =
        record->tabbedApp() ? sender->rect() : QRect(sender->mapTo(this, QPoint(0, 0)), sender->size());
    popover->showRelativeToRect(anchor, record->tabbedApp() ? sender : static_cast<QWidget*>(this),
                                ClassicPopover::RectEdge::MinX);

    setOn(editor->whiteListing(), record->whitelistingEnabled());
    setOn(editor->incognito(), record->incognito());
    setOn(editor->registerAsBrowser(), record->registerAsBrowser());
    setOn(editor->tabbed(), record->tabbedApp());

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
        weakEditor->setEditorCloseHandler([self, weakSender, fired] {
            if (*fired)
                return;
            *fired = true;
            if (self && weakSender && !(self->m_popover && self->m_popover->isVisible())) {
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
    const VKBulkAppPtr record = m_appEditorItem ? m_appEditorItem->appItem() : nullptr;
    if (!record)
        return;
    if (!m_appIconImage.isNull()) {
        m_iconView->setImage(getIcon());
        record->setAppIcon(m_iconView->image());
    }
    record->setWhitelistingEnabled(isOn(popover->whiteListing()));
    record->setIncognito(isOn(popover->incognito()));
    record->setRegisterAsBrowser(isOn(popover->registerAsBrowser()));
    record->setTabbedApp(isOn(popover->tabbed()));
    m_isTabbed = isOn(popover->tabbed());
    if (!m_isTabbed && record->tabsList())
        record->tabsList()->clear();
    updateTabsButton();
}
