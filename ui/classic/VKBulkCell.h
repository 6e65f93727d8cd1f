#pragma once

#include "ui/classic/ClassicImageView.h"
#include "ui/classic/VKBulkAppsManager.h"

#include "engine/VKBulkApp.h"
#include "engine/VKFaviconHelper.h"

#include "platform/gui/Image.h"

#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ActivitySpinner;
class ClassicPopover;
class IconEditorController;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;

/// One row of the bulk app creator: the editor of one app record. It shows the app's icon,
/// name, address, creation folder and tab count, finds the site's icon when the address has
/// been edited, lets the user pick a picture instead, and opens the icon style popover, whose
/// choices it composes into the icon and copies into the record.
///
/// The record is held weakly: the bulk creator's list owns it, and a row whose record is gone
/// changes nothing (a favicon arriving for it is dropped).
class VKBulkCell : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 64;
    static constexpr int IconSide = 44;

    explicit VKBulkCell(QWidget* parent = nullptr);
    ~VKBulkCell() override;

    /// The state the row starts in; run once, by the constructor.
    void awakeFromNib();
    /// Shows the record's icon, name and address.
    void setup();
    int row() const { return m_row; }
    /// The remove button carries the index as its tag and is hidden on the first row.
    void setRow(int row);

    // Actions.
    void changed();
    void pasteFromCliboard();
    /// Opens the tab sheet over the row's window; its "Save" gives the record those tabs.
    void addTabs();
    void updateTabsButton();
    void tabsUpdated();
    void chooseCreationPath();
    /// Stores the address field's text under "currURLString" when there is one.
    void getCurrURLString(QVariantMap& dictionary) const;
    void getFavicon();
    void cancelRequests();
    void browseForIcon();
    void showIconEditor(QAbstractButton* sender);
    /// Hands the shown icon, drawn from the picture, to the record.
    void storeIcon(VKBulkApp& app, const std::optional<AppIconPicture>& picture) const;
    /// The composed icon of the current source picture.
    Image getIcon() const;
    void removeAppAction(QAbstractButton* sender);
    /// The end of editing in any of the row's fields.
    void controlTextDidEndEditing();

    // Fields.
    bool iconBeingFetched() const { return m_iconBeingFetched; }
    bool hasManuallySelectedIcon() const { return m_hasManuallySelectedIcon; }
    bool isTabbed() const { return m_isTabbed; }
    VKBulkAppPtr bulkApp() const { return m_bulkApp.lock(); }
    void setBulkApp(const VKBulkAppPtr& app) { m_bulkApp = app; }
    ClassicImageView* iconView() const { return m_iconView; }
    QLineEdit* appNameField() const { return m_appNameField; }
    QLineEdit* urlField() const { return m_urlField; }
    /// The widget the icon style popover is presented from (its window holds the popover).
    QWidget* controller() const { return m_controller; }
    void setController(QWidget* controller) { m_controller = controller; }
    VKBulkAppsManager* manager() const { return m_manager; }
    void setManager(VKBulkAppsManager* manager) { m_manager = manager; }
    ActivitySpinner* faviconIndicator() const { return m_faviconIndicator; }
    QPushButton* favButton() const { return m_favButton; }
    std::optional<QUrl> lastIconURL() const { return m_lastIconURL; }
    VKFaviconHelper& favicon() const { return *m_favicon; }
    /// An optional large preview of the composed icon; none in this row.
    ClassicImageView* largeIcon() const { return m_largeIcon; }
    void setLargeIcon(ClassicImageView* view) { m_largeIcon = view; }
    const Image& appIconImage() const { return m_appIconImage; }
    QLabel* path() const { return m_path; }
    QPushButton* removeButton() const { return m_removeButton; }
    QPushButton* tabsButton() const { return m_tabsButton; }
    QPushButton* iconButton() const { return m_iconButton; }
    QPushButton* styleButton() const { return m_styleButton; }
    QPushButton* pasteButton() const { return m_pasteButton; }
    QPushButton* folderButton() const { return m_folderButton; }
    /// Whether the fetch button cancels now rather than fetches.
    bool favButtonCancels() const { return m_favButtonCancels; }

    /// The popovers the controller's window presents now.
    static QList<ClassicPopover*> presentedPopovers(QWidget* controller);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildView();
    QPushButton* toolButton(const QString& objectName, const QString& symbol, const QString& name);
    void setFavButtonCancels(bool cancels);
    void favButtonClicked();
    void faviconArrived(const Image& image);
    void presentIconEditor(IconEditorController* editor, QAbstractButton* sender, const QRect& rect,
                           QWidget* ofView);
    void installColorPickerHandler(IconEditorController* editor, QAbstractButton* sender);
    void iconEditorChanged(IconEditorController* editor);
    /// The folder chooser, a sheet of the row's window.
    void runFolderPanel(const std::function<void(std::optional<QString>)>& done);
    void setShownPath(const QString& path);

    bool m_iconBeingFetched = false;
    bool m_hasManuallySelectedIcon = false;
    bool m_isTabbed = false;
    std::weak_ptr<VKBulkApp> m_bulkApp;
    ClassicImageView* m_iconView = nullptr;
    QLineEdit* m_appNameField = nullptr;
    QLineEdit* m_urlField = nullptr;
    QPointer<QWidget> m_controller;
    QPointer<VKBulkAppsManager> m_manager;
    ActivitySpinner* m_faviconIndicator = nullptr;
    QPushButton* m_favButton = nullptr;
    int m_row = 0;
    bool m_rowShown = false;
    std::optional<QUrl> m_lastIconURL;
    /// The last searched address as the field showed it.
    QString m_lastIconText;
    std::unique_ptr<VKFaviconHelper> m_favicon;
    QPointer<ClassicImageView> m_largeIcon;
    Image m_appIconImage;
    QLabel* m_path = nullptr;
    QString m_shownPath;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_tabsButton = nullptr;
    QPushButton* m_iconButton = nullptr;
    QPushButton* m_styleButton = nullptr;
    QPushButton* m_pasteButton = nullptr;
    QPushButton* m_folderButton = nullptr;
    bool m_favButtonCancels = false;
};
