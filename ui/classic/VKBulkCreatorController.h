#pragma once

#include "platform/core/OneShotTimer.h"

#include <QPointer>
#include <QWidget>

class ClassicPageHost;
class BulkTableView;
class ParticleView;
class QAbstractButton;
class QLabel;
class QMenu;
class QPushButton;
class VKBulkAppsManager;

/// The bulk app creator's page: the table of rows, the buttons of its actions, the browser
/// the apps are made for and "Create". Creation checks every row, hands the records to the
/// generator, plays the creation effect on the icons of the made rows in view, says how many
/// apps were made and drops their rows; when every app was made it starts again from one
/// empty row.
class VKBulkCreatorController : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize PageSize{1040, 560};

    explicit VKBulkCreatorController(QWidget* parent = nullptr);
    ~VKBulkCreatorController() override;

    /// Opens the bulk creator in a new window of its own.
    static ClassicPageHost* showBulkCreator();

    VKBulkAppsManager* manager() const { return m_manager; }
    BulkTableView* tableView() const { return m_tableView; }
    ParticleView* particleEffectsView() const { return m_particles; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* removeSelectedButton() const { return m_removeSelectedButton; }
    QPushButton* removeAllButton() const { return m_removeAllButton; }
    QPushButton* browserButton() const { return m_browserButton; }
    QMenu* browserMenu() const { return m_browserMenu; }
    QLabel* browserNotice() const { return m_browserNotice; }
    QPushButton* createButton() const { return m_createButton; }
    bool isCreating() const { return m_creating; }

    /// The browser the apps are made for. The page opens on an installed one: the remembered
    /// "SELECTED_BROWSER" when it is installed, else the first installed browser of the
    /// pickers' order (classicPreferredBrowserToken).
    QString selectedBrowserToken() const;
    /// Makes the apps for the browser, remembers it under "SELECTED_BROWSER" and shows its
    /// notice, if it has one. A token that names no classic browser changes nothing.
    void chooseBrowser(const QString& token);

    /// Checks the rows, then creates their apps on the next turn of the event loop.
    void createApps();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildView();
    void buildBrowserMenu();
    void updateBrowserButton();
    /// The first refusal of the rows, as the alert's message; nothing when all may be made.
    std::optional<QString> refusal() const;
    void setCreating(bool creating);
    void runCreation();
    /// The creation effect for the made rows in view, the message, then the made rows go
    /// (all of them: one empty row is left).
    void celebrate(const QList<qsizetype>& madeRows, bool all);

    VKBulkAppsManager* m_manager = nullptr;
    BulkTableView* m_tableView = nullptr;
    ParticleView* m_particles = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_removeSelectedButton = nullptr;
    QPushButton* m_removeAllButton = nullptr;
    QPushButton* m_browserButton = nullptr;
    QMenu* m_browserMenu = nullptr;
    QLabel* m_browserNotice = nullptr;
    QPushButton* m_createButton = nullptr;
    QWidget* m_tablePanel = nullptr;
    QString m_browserToken;
    OneShotTimer m_creationTimer;
    OneShotTimer m_resetTimer;
    bool m_creating = false;
};
