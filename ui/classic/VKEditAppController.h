#pragma once

#include "engine/VKAppItem.h"
#include "engine/VKEditorItem.h"

#include "platform/core/Error.h"
#include "platform/gui/Image.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class ActivitySpinner;
class ClassicFaviconFetch;
class ClassicImageView;
class QLineEdit;
class QPushButton;
class VKFaviconHelper;
class VKIconPlaceHolder;

/// The classic page that edits one generated app in place: its name, its address and its
/// icon. The presenter sets appItem and delegate before the page is shown; the page fills its
/// fields from appItem each time it appears. Saving changes the bundle (launcher, icon, then
/// name) and closes the page; Back closes it without saving. A closed page takes itself out
/// of its parent and tells its delegate.
class VKEditAppController : public QWidget
{
    Q_OBJECT

public:
    static constexpr int PageWidth = 520;
    static constexpr int PageHeight = 240;

    explicit VKEditAppController(QWidget* parent = nullptr);
    ~VKEditAppController() override;
    Q_DISABLE_COPY_MOVE(VKEditAppController)

    /// Opens a page for the app in a window of its own.
    static VKEditAppController* showForApp(VKAppItemPtr appItem);
    /// Asks for a generated app and opens a page for it (Debug ▸ "Classic Windows").
    static void showEditAppController();

    // Outlets.
    QLineEdit* appName() const { return m_appName; }
    QLineEdit* appURL() const { return m_appURL; }
    ClassicImageView* appIcon() const { return m_appIcon; }
    ActivitySpinner* faviconIndicator() const { return m_faviconIndicator; }
    VKIconPlaceHolder* iconPlaceHolder() const { return m_iconPlaceHolder; }

    /// The page's favicon searcher.
    VKFaviconHelper& favicon() const;
    /// Told when the page is done; not owned.
    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    /// The app being edited; the save changes its path, name, addresses and icon.
    VKAppItemPtr appItem() const { return m_appItem; }
    void setAppItem(VKAppItemPtr appItem) { m_appItem = std::move(appItem); }
    /// A favicon search is running.
    bool iconBeingFetched() const;
    /// The address of the last favicon search.
    QUrl lastIconURL() const;

    /// The fields from appItem: its name, its first address (empty when it has none), its icon.
    void configureAppUI();
    /// Closes the page without saving.
    void backButtonClick();
    /// The address field takes the first text on the clipboard; without text it stays.
    void pasteFromCliboard();
    /// An icon from an image file; a picture that is not square is refused and empties the icon.
    void browseForIcon();
    /// Looks for the site's icon once per press: a new address starts a search, the same
    /// address or a search still running starts nothing.
    void fetchFavicon();
    /// Whether the text can be the app's name (a usable bundle name).
    bool validateAppName(const QString& name) const;
    /// Checks the name and the address, then changes the launcher, the icon and the name and
    /// closes the page. The first step that failed is shown before the page closes.
    void saveApp();

    /// Converts the new-style launcher of the bundle; the addresses follow only once it is written.
    bool updateNewAppData(const QString& bundlePath, Error* error = nullptr);
    /// Patches the old-style launcher of the bundle as a single-site app with the fields' values.
    bool updateAppData(const QString& bundlePath, Error* error = nullptr);
    /// Records the address field's text as the app's address in its configuration, which the
    /// export window lists; an app without a configuration has nothing to record.
    bool recordAddress(Error* error = nullptr);
    /// Writes the icon view's image as the bundle's icon; an empty view changes nothing.
    bool changeAppIcon(Error* error = nullptr);
    /// Renames the app to the name field's text.
    bool changeAppName(Error* error = nullptr);
    /// Puts the name field's text in place of the app's name in an engine copy's display names
    /// (folder: the copy's Contents/Resources); the first error.
    std::optional<Error> replaceChromeWithAppName(const QString& folder) const;
    /// The generator's icon writer: <folder>/icon.icns.
    bool convertImagesWithSourceImage(const Image& image, const QString& destinationDirectory,
                                      Error* error = nullptr) const;
    static QList<QImage> refsFromImage(const Image& image);
    static Image imageWithRepICNSCompatFromImage(const Image& image);

Q_SIGNALS:
    /// A favicon search has ended (its image shown, or the icon emptied).
    void faviconFetched();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildPage();
    void faviconArrived(const Image& icon);
    /// The record the engine edits: the app as listed, with the fields' name and address.
    VKEditorItemPtr editorItem() const;
    /// The first refusal of the fields, shown; nothing written then.
    bool refuseFields();

    QLineEdit* m_appName = nullptr;
    QLineEdit* m_appURL = nullptr;
    ClassicImageView* m_appIcon = nullptr;
    ActivitySpinner* m_faviconIndicator = nullptr;
    VKIconPlaceHolder* m_iconPlaceHolder = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_fetchButton = nullptr;

    ClassicFaviconFetch* m_faviconFetch = nullptr;
    QPointer<QObject> m_delegate;
    VKAppItemPtr m_appItem;
};
