#pragma once

#include "VKExtensionProtocol.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class ClassicTableView;
class QDialog;
class QLabel;
class VKAppListDataSource;

/// The classic export list: every generated app with a saved configuration, one check box
/// each; Export hands the checked ones to the exporter. It lives in a modal window that every
/// way out (Export, Cancel, the close box, Escape) ends with the code 1.
class VKExporterController final : public QWidget, public VKExtensionProtocol
{
    Q_OBJECT

public:
    /// The code every way out of the window ends it with.
    static constexpr int ResponseCode = 1;

    explicit VKExporterController(QWidget* parent = nullptr);

    /// A new, unshown window holding a new export list; it deletes itself when closed.
    static QDialog* makeWindow(QWidget* parent = nullptr);
    /// Shows a new window application-modal and returns its code when it has ended.
    static int runModal();

    ClassicTableView* exctentionslist() const { return m_exctentionslist; }
    void setExctentionslist(ClassicTableView* table) { m_exctentionslist = table; }
    VKAppListDataSource* datasource() const { return m_datasource; }
    /// appID to row record, as the last reload found them.
    QVariantMap appList() const { return m_appList; }

    /// Lists the registered apps: the first record of each existing bundle, when its
    /// configuration file exists.
    void reloadData();
    /// Exports the checked rows in row order, reports the outcome and ends the window.
    void exportButtonClick();
    /// Ends the window.
    void cancel();
    /// The window is closing: ends it. Always true.
    bool windowShouldClose();

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// Made anew at each appearance, with a new data source: marks do not outlive the window.
    void viewDidAppear();
    void stopModal();

    ClassicTableView* m_exctentionslist = nullptr;
    VKAppListDataSource* m_datasource = nullptr;
    QVariantMap m_appList;
    QLabel* m_emptyLabel = nullptr;
};
