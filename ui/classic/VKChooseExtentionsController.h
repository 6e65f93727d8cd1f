#pragma once

#include "MoveWindowProtocol.h"
#include "VKExtensionProtocol.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class ApplicationManager;
class ClassicTableView;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class VKExtentionsDataSource;
class VKProfileViewController;
class VKSegmentedControl;
class VKUserDataSource;

/// The page shown just before the generator creates the apps it holds: which web-store
/// extensions of a source browser profile go into the new app (the combo box picks the
/// profile) and which browser profiles are copied into it. Confirm hands the choice to the
/// generator with the creation; the page keeps it for another try (after Cancel at the
/// replace question), and nothing of it stays in the generator. Back leaves without creating.
class VKChooseExtentionsController final : public QWidget,
                                           public MoveWindowProtocol,
                                           public VKExtensionProtocol
{
    Q_OBJECT

public:
    /// The page's own colour, in both appearances: red 33, green 34, blue 36.
    static QColor backgroundColor() { return QColor(33, 34, 36); }

    /// Works with the process's generator unless another one is given (tests).
    explicit VKChooseExtentionsController(QWidget* parent = nullptr, ApplicationManager* manager = nullptr);
    ~VKChooseExtentionsController() override;

    /// Opens a new chooser over the process's generator in a page window of its own, which
    /// is its delegate; returns the chooser.
    static VKChooseExtentionsController* showInWindow();

    // Outlets and fields.
    QPushButton* selectDeselect() const { return m_selectDeselect; }
    VKExtentionsDataSource* datasource() const { return m_datasource; }
    QComboBox* userCombobox() const { return m_userCombobox; }
    /// Told when the page leaves (MoveWindowProtocol); not owned.
    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    VKUserDataSource* usersDatasource() const { return m_usersDatasource; }
    void setUsersDatasource(VKUserDataSource* users) { m_usersDatasource = users; }
    ClassicTableView* exctentionslist() const { return m_exctentionslist; }
    /// The source profile's Secure Preferences as read, whatever is checked.
    std::optional<QVariantMap> settingsJson() const { return m_settingsJson; }
    /// The key of the profile whose extensions are listed; empty when none is chosen.
    QString sourceProfileKey() const { return m_sourceProfileKey; }
    QStackedWidget* tabView() const { return m_tabView; }
    QWidget* footerView() const { return m_footerView; }
    VKSegmentedControl* segControl() const { return m_segControl; }
    VKProfileViewController* profileController() const { return m_profileController; }
    ClassicTableView* profileTable() const { return m_profileTable; }

    /// The browser's data folder, below the real home, for the generator's browser kind.
    QString settingsPath() const;
    /// Loads the profiles and the source profile's extensions through the generator's
    /// readers; the tables are refreshed on the next turn of the event loop. When the source
    /// profile's preferences cannot be read, the extension list and the page's preferences
    /// are cleared at once and the page says so; the profiles stay as they were. A browser
    /// without a Local State has no profile, which the page says without an alert; one whose
    /// Local State cannot be read gets the alert. While a creation runs the generator's
    /// fields are that creation's: nothing is read.
    void reloadData();

    // Actions.
    void segAction();
    /// The combo box picked the profile at the index as the source of the extensions.
    void comboBoxSelectionDidChange(int index);
    /// "Select all" / "Deselect all": every row, made or not, takes the button's state.
    void selectButtonClick();
    /// Hands the choice to the generator and creates the apps it holds; the page leaves
    /// when the generator reports the creation.
    void appWindowButtonClick();
    /// Leaves without creating; the page forgets what it read and chose.
    void backButtonClick();

    // Its own delegate operations, for a page that was over it.
    /// Slides back to (0, 0).
    void viewWasRemovedFromSuperView(QWidget* view) override;
    /// Shows itself, leaves as Back does and tells its own delegate it moved to the main page.
    void viewMoveToMain(QWidget* view) override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void viewDidLoad();
    void viewDidAppear();
    /// The reload's last step, a turn later: profile table, rows, combo box.
    void refreshViews(const std::optional<QVariantMap>& infoCache);
    void reloadComboBox(const std::optional<QVariantMap>& infoCache);
    void updateEmptyStates();
    static QString noExtensionsText();
    static QString noProfileText();
    /// The source profile's preferences with only the chosen extensions left in them.
    std::optional<QVariantMap> withOnlyChosenExtensions(const QStringList& chosen) const;
    /// Takes the page out of its parent and tells the delegate.
    void leave();
    /// Confirm has nothing to create while the generator holds no app records.
    void updateCreateButton();
    static QVariantMap listedExtensions(const QVariantMap& preferences);

    ApplicationManager& m_manager;
    QPushButton* m_selectDeselect = nullptr;
    VKExtentionsDataSource* m_datasource = nullptr;
    QComboBox* m_userCombobox = nullptr;
    QPointer<QObject> m_delegate;
    VKUserDataSource* m_usersDatasource = nullptr;
    ClassicTableView* m_exctentionslist = nullptr;
    QStackedWidget* m_tabView = nullptr;
    QWidget* m_footerView = nullptr;
    VKSegmentedControl* m_segControl = nullptr;
    VKProfileViewController* m_profileController = nullptr;
    ClassicTableView* m_profileTable = nullptr;
    QLabel* m_noExtensions = nullptr;
    QLabel* m_noProfiles = nullptr;
    QPushButton* m_createButton = nullptr;
    /// What the page read of the source profile, kept here rather than in the shared
    /// generator, so that only this page's creations get it.
    QString m_sourceProfileKey;
    std::optional<QVariantMap> m_settingsJson;
};
