/*
 * Builds the list of exportable apps, lets the user mark rows and passes the marked ones to the
 * exporter. Showing the widget makes a new data source, and reloadData() fills it from the app
 * tracker before the table is told to reload. Export reads the marks back from the cells, matching
 * row numbers with the data source's keys, and shows an alert for each outcome except a cancelled
 * one. Both buttons and a rejected dialog meet in stopModal(), which ends the enclosing dialog
 * with one shared code.
 */
#include "VKExporterController.h"

#include "ClassicTableView.h"
#include "VKAppListDataSource.h"
#include "VKCheckBoxButton.h"
#include "VKExtentionCell.h"

#include "engine/AppConfigFile.h"
#include "engine/TypedValue.h"
#include "engine/VKAppTracker.h"
#include "engine/VKExporter.h"
#include "engine/VeskAlert.h"

#include "platform/gui/Alert.h"
#include "platform/gui/SystemFont.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal HeadingSize = 15;
constexpr QSize WindowSize(420, 460);

/// The window of the export list; it answers its close box and Escape through the list.
class ExporterWindow final : public QDialog
{
public:
    explicit ExporterWindow(QWidget* parent) : QDialog(parent)
    {
        setObjectName(u"VKExporterWindow"_s);
        // This class has no Q_OBJECT and so no translation context of its own; the title uses the
        // controller's.
        setWindowTitle(VKExporterController::tr("Export Apps"));
        setAttribute(Qt::WA_DeleteOnClose);
        // The controller must live inside this dialog: stopModal() finds the dialog to end through
        // window().
        m_controller = new VKExporterController(this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_controller);
        resize(WindowSize);
    }

    void reject() override
    {
        // QDialog comes here for Escape and for its close box. The base version would end with 0,
        // so the controller ends the dialog through done(1) instead, which does not call reject()
        // again.
        if (m_controller)
            m_controller->windowShouldClose();
    }

private:
    QPointer<VKExporterController> m_controller;
};

} // namespace

VKExporterController::VKExporterController(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"VKExporterController"_s);

    auto* heading = new QLabel(tr("Choose the apps to export"), this);
    heading->setObjectName(u"heading"_s);
    heading->setFont(SystemFont::font(HeadingSize, QFont::DemiBold));

    m_exctentionslist = new ClassicTableView(this);
    m_exctentionslist->setObjectName(u"exctentionslist"_s);
    // The identifier must be registered before the first reload, because rows are made by that
    // name.
    m_exctentionslist->registerPrototype(VKExtentionCell::Identifier, [] { return new VKExtentionCell; });
    m_exctentionslist->setFrameShape(QFrame::StyledPanel);
    m_exctentionslist->viewport()->setBackgroundRole(QPalette::Base);
    m_exctentionslist->viewport()->setAutoFillBackground(true);

    // Laid over the empty table; the rows are placed by the table itself.
    m_emptyLabel = new QLabel(tr("No app with a saved configuration was found."));
    m_emptyLabel->setObjectName(u"emptyLabel"_s);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setWordWrap(true);
    m_emptyLabel->setForegroundRole(QPalette::PlaceholderText);
    m_emptyLabel->hide();
    // The layout belongs to the viewport, so it adopts the parentless label and keeps it centred
    // as the table is resized.
    auto* emptyLayout = new QVBoxLayout(m_exctentionslist->viewport());
    emptyLayout->addWidget(m_emptyLabel);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancelButton = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(u"cancel"_s);
    QPushButton* exportButton = buttons->addButton(tr("Export"), QDialogButtonBox::AcceptRole);
    exportButton->setObjectName(u"exportButton"_s);
    exportButton->setDefault(true);
    connect(cancelButton, &QPushButton::clicked, this, &VKExporterController::cancel);
    connect(exportButton, &QPushButton::clicked, this, &VKExporterController::exportButtonClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(heading);
    layout->addWidget(m_exctentionslist, 1);
    layout->addWidget(buttons);
}

QDialog* VKExporterController::makeWindow(QWidget* parent)
{
    return new ExporterWindow(parent);
}

int VKExporterController::runModal()
{
    QDialog* window = makeWindow();
    window->setWindowModality(Qt::ApplicationModal);
    // exec() runs its own event loop and deletes a WA_DeleteOnClose dialog before it returns, so
    // the window must not be touched afterwards. The code 1 equals QDialog::Accepted and does not
    // tell an export from a cancel.
    return window->exec();
}

void VKExporterController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Rebuilding the list then would lose the marks made so far.
    if (!event->spontaneous())
        viewDidAppear();
}

void VKExporterController::viewDidAppear()
{
    delete m_datasource;
    m_datasource = new VKAppListDataSource(this);
    m_datasource->setDelegate(this);
    m_exctentionslist->setDataSource(m_datasource);
    reloadData();
}

void VKExporterController::reloadData()
{
    m_appList.clear();
    const QVariantMap registry = VKAppTracker::getTracker();
    QSet<QString> seenBundles;
    // The map is walked in appID order, so of two records with the same path the one whose appID
    // sorts first is taken. With "a1" and "b2" on one bundle, "a1" is examined and "b2" is
    // skipped, even when "a1" turns out to have no configuration file.
    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        const QString appPath = TypedValue::string(it.value().toMap(), u"appPath"_s);
        if (appPath.isEmpty() || seenBundles.contains(appPath))
            continue;
        seenBundles.insert(appPath);
        if (!QFileInfo::exists(appPath))
            continue;
        // An appID that is not one of ours names no configuration file, so it gets no row.
        const QVariantMap row = VKExporter::exportEntry(QFileInfo(appPath).fileName(), it.key(), appPath);
        const QString file = row.value(u"file"_s).toString();
        if (file.isEmpty() || !QFileInfo::exists(file))
            continue;
        m_appList.insert(it.key(), row);
    }
    // The source gets its rows before the table reloads from it. It is null until the first
    // appearance, whose own reload then fills it.
    if (m_datasource)
        m_datasource->setApps(m_appList);
    m_exctentionslist->reloadData();
    m_emptyLabel->setVisible(m_appList.isEmpty());
}

void VKExporterController::exportButtonClick()
{
    QVariantList selection;
    if (m_datasource) {
        const QStringList keys = m_datasource->keys();
        // Row numbers index the sorted keys, so a mark in row 2 selects the record of keys.at(2).
        // The size test keeps at() within range should table and source differ in length.
        for (int row = 0; row < m_exctentionslist->numberOfRows(); ++row) {
            auto* cell = qobject_cast<VKExtentionCell*>(m_exctentionslist->viewAtRow(row, true));
            if (cell && cell->checkbox()->state() != VKCheckBoxButton::OffState && row < keys.size())
                selection << m_datasource->apps().value(keys.at(row));
        }
    }
    // The alerts count what the file holds, not the rows that were checked.
    VKExporter::Report report;
    // An empty selection is passed on as well; the outcome decides what the user is told.
    switch (VKExporter::exportConfig(selection, &report)) {
    case VKExporter::Outcome::Written: {
        Alert alert;
        alert.style = Alert::Style::Informational;
        alert.messageText = tr("Exporter");
        alert.informativeText = tr("%1 App(s) exported successfully").arg(report.written);
        if (!report.skipped.isEmpty())
            alert.informativeText += u"\n"_s + VKExporter::skippedText(report.skipped);
        alert.addButtonWithTitle(tr("Ok"));
        alert.runModal();
        break;
    }
    case VKExporter::Outcome::Cancelled:
        break;
    case VKExporter::Outcome::Failed:
        VeskAlert::veskErrorAlertWithMessage(tr("The export file could not be written.")).runModal();
        break;
    case VKExporter::Outcome::NothingToWrite:
        VeskAlert::veskErrorAlertWithMessage(VKExporter::nothingWrittenText(report.skipped)).runModal();
        break;
    }
    // Each outcome ends here, a failed or cancelled export included, so another try needs a new
    // window.
    stopModal();
}

void VKExporterController::cancel()
{
    stopModal();
}

bool VKExporterController::windowShouldClose()
{
    stopModal();
    return true;
}

void VKExporterController::stopModal()
{
    // window() is the topmost enclosing widget. Outside a dialog there is no result code to set,
    // so that window is simply closed.
    if (auto* dialog = qobject_cast<QDialog*>(window()))
        dialog->done(ResponseCode);
    else
        window()->close();
}
