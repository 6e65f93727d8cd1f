#pragma once

#include "MoveWindowProtocol.h"

#include "engine/VKAppItem.h"
#include "engine/VKEditorItem.h"
#include "platform/gui/Image.h"

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class ActivitySpinner;
class ClassicBrowserTile;
class ClassicFaviconFetch;
class ClassicImageView;
class ClassicPopover;
class IconEditorController;
class VKFaviconHelper;

class QAbstractButton;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

/// The classic editor of one app, as a page: its icon, name, address, destination folder,
/// tabs and options. In install mode it creates the app; in edit mode it saves the changes
/// to the existing app and refreshes the listed app. A second page, the browser panel,
/// slides over it to choose the app's browser. When done the page takes itself out of its
/// window and tells its delegate.
///
/// The presenting code sets appEditorItem, isInstall, appItem (edit mode), presenter and
/// delegate before the page is shown.
class VKAppEditor : public QWidget, public MoveWindowProtocol
{
    Q_OBJECT

public:
    static constexpr int PageWidth = 640;
    static constexpr int PageHeight = 400;
    static constexpr int IconWellSide = 128;
    /// The browser tiles: their size, their distance from the panel's bottom and their corners.
    static constexpr int TileWidth = 88;
    static constexpr int TileHeight = 104;
    static constexpr int TileBottom = 12;
    static constexpr qreal TileCornerRadius = 16;

    explicit VKAppEditor(QWidget* parent = nullptr);
    ~VKAppEditor() override;
    Q_DISABLE_COPY_MOVE(VKAppEditor)

    // The page.
    void configureAppUI();
    void setup();
    void installButtonClick();
    void backButtonClick();
    /// Copies the name and address fields into the record.
    void changed();
    void pasteFromCliboard();
    void chooseCreationPath();
    void updateTabsButton();
    void tabsUpdated();
    /// Opens the tab sheet over the page; its "Save" gives the app those tabs.
    void addTabs();
    /// The first steps of installButtonClick: the generator's browser kind from the record's
    /// token, else from the saved type, else Google Chrome, with the log lines of each.
    void applyInstallBrowserKind();
    /// The browser token recorded for the existing app: its configuration's "browserType",
    /// else what its launcher names; null when neither says.
    QString loadSavedBrowserType() const;

    // The icon.
    void browseForIcon();
    void getFavicon();
    void getFaviconMain();
    void cancelRequests();
    /// The address field's text, or nothing when it is empty.
    std::optional<QString> getCurrURLString() const;
    void showIconEditor(QWidget* sender);
    Image getIcon() const;

    // The browser panel.
    void browserSelect();
    void backBrowserSelect();
    void setupSelectableBrowsers();
    void chromeSelected();
    void canarySelected();
    void braveSelected();
    void edgeSelected();
    void operaSelected();
    void chromiumSelected();
    void updateWarningLabel();
    void showBrowserDownload(QWidget* sender);
    void chromeDownload();
    void canaryDownload();
    void braveDownload();
    void edgeDownload();
    void operaDownload();
    /// A menu item's browser becomes the app's; nothing else changes.
    void selectBrowser(const QString& token);
    static QColor browserSelectedLabelColor();
    static QColor browserLabelColor();
    static QColor browserSelectionBackgroundColor();

    /// The frames of `count` tiles of `tile` size in a row centred on a panel `panelWidth`
    /// wide, from the panel's lower left, in single precision as the row was always laid out.
    static QList<QRectF> browserTileFrames(float panelWidth, QSizeF tile, int count);
    /// A frame from the lower left of a panel `panelHeight` high, in the panel's own
    /// coordinates.
    static QRect panelFrame(const QRectF& fromLowerLeft, int panelHeight);

    // MoveWindowProtocol: a child page slid over this one is done.
    void viewWasRemovedFromSuperView(QWidget* view) override;
    void viewMoveToMain(QWidget* view) override;

    // Fields.
    bool isInstall() const { return m_isInstall; }
    void setIsInstall(bool install) { m_isInstall = install; }
    bool iconBeingFetched() const;
    void setIconBeingFetched(bool fetching);
    bool isTabbed() const { return m_isTabbed; }
    void setIsTabbed(bool tabbed) { m_isTabbed = tabbed; }
    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    VKEditorItemPtr appEditorItem() const { return m_appEditorItem; }
    void setAppEditorItem(VKEditorItemPtr item) { m_appEditorItem = std::move(item); }
    /// The record the editor's fields write to; null without an item.
    VKBulkAppPtr editedRecord() const { return m_appEditorItem ? m_appEditorItem->appItem() : nullptr; }
    VKAppItemPtr appItem() const { return m_appItem; }
    void setAppItem(VKAppItemPtr item) { m_appItem = std::move(item); }
    QWidget* presenter() const { return m_presenter; }
    void setPresenter(QWidget* presenter) { m_presenter = presenter; }
    QWidget* controller() const { return m_controller; }
    void setController(QWidget* controller) { m_controller = controller; }
    QUrl lastIconURL() const;
    void setLastIconURL(const QUrl& url);
    Image appIconImage() const { return m_appIconImage; }
    void setAppIconImage(const Image& image) { m_appIconImage = image; }
    VKFaviconHelper* favicon() const;

    // Outlets.
    ClassicImageView* iconView() const { return m_iconView; }
    /// The page has one icon well; no larger preview.
    ClassicImageView* largeIcon() const { return nullptr; }
    QLineEdit* appNameField() const { return m_appNameField; }
    QLineEdit* urlField() const { return m_urlField; }
    QLineEdit* path() const { return m_path; }
    ActivitySpinner* faviconIndicator() const { return m_faviconIndicator; }
    QPushButton* favButton() const { return m_favButton; }
    QLabel* viewTitle() const { return m_viewTitle; }
    QPushButton* removeButton() const { return m_removeButton; }
    QPushButton* tabsButton() const { return m_tabsButton; }
    QPushButton* installButton() const { return m_installButton; }
    QPushButton* backButton() const { return m_backButton; }
    QPushButton* browserButton() const { return m_browserButton; }
    QPushButton* styleButton() const { return m_styleButton; }
    QPushButton* choosePathButton() const { return m_choosePathButton; }
    QWidget* browserSelectView() const { return m_browserSelectView; }
    ClassicBrowserTile* wrapperView(const QString& token) const;
    QWidget* containerView(const QString& token) const;
    QLabel* label(const QString& token) const;
    QLabel* foundInstalledBrowsersLabel() const { return m_foundInstalledBrowsersLabel; }
    QLabel* noInstalledBrowsersLabel() const { return m_noInstalledBrowsersLabel; }
    QLabel* warningNote() const { return m_warningNote; }
    QLabel* chromeNote() const { return m_chromeNote; }
    /// The notes on the page and on the panel that an edited app's browser is not installed.
    QLabel* missingBrowserNote() const { return m_missingBrowserNote; }
    QLabel* panelMissingBrowserNote() const { return m_panelMissingBrowserNote; }
    QPushButton* downloadButton() const { return m_downloadButton; }
    /// The download menu while it is open.
    QMenu* downloadMenu() const;
    /// The icon style popover while it is open.
    ClassicPopover* iconPopover() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Tile
    {
        QString token;
        ClassicBrowserTile* wrapper = nullptr;
    };

    void buildPage();
    void buildBrowserPanel();
    void leave();
    bool saveEdit();
    bool refuseAddress(const QString& address) const;
    void showFavicon(const Image& image);
    /// Hands the shown icon, and what it was drawn from, to the record.
    void storeIcon();
    void faviconFetched(const Image& image);
    void setFavButtonFetching(bool fetching);
    void favButtonClicked();
    void editorChanged(IconEditorController* popover);
    void selectTile(const QString& token);
    void downloadBrowser(const QString& token);
    void updateBrowserButton();
    void refreshAppItem();

    bool m_isInstall = false;
    bool m_isTabbed = false;
    bool m_favButtonCancels = false;
    bool m_configured = false;
    QPointer<QObject> m_delegate;
    VKEditorItemPtr m_appEditorItem;
    VKAppItemPtr m_appItem;
    QPointer<QWidget> m_presenter;
    QPointer<QWidget> m_controller;
    Image m_appIconImage;
    ClassicFaviconFetch* m_faviconFetch = nullptr;

    ClassicImageView* m_iconView = nullptr;
    QLineEdit* m_appNameField = nullptr;
    QLineEdit* m_urlField = nullptr;
    QLineEdit* m_path = nullptr;
    ActivitySpinner* m_faviconIndicator = nullptr;
    QPushButton* m_favButton = nullptr;
    QLabel* m_viewTitle = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_tabsButton = nullptr;
    QPushButton* m_installButton = nullptr;
    QPushButton* m_backButton = nullptr;
    QPushButton* m_browserButton = nullptr;
    QLabel* m_missingBrowserNote = nullptr;
    QPushButton* m_styleButton = nullptr;
    QPushButton* m_choosePathButton = nullptr;

    QPointer<QWidget> m_browserSelectView;
    QList<Tile> m_tiles;
    QLabel* m_foundInstalledBrowsersLabel = nullptr;
    QLabel* m_noInstalledBrowsersLabel = nullptr;
    QLabel* m_warningNote = nullptr;
    QLabel* m_chromeNote = nullptr;
    QLabel* m_panelMissingBrowserNote = nullptr;
    QPushButton* m_downloadButton = nullptr;
    QPointer<QMenu> m_downloadMenu;
    QPointer<ClassicPopover> m_popover;
};
