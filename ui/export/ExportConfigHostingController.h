#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

/// Opens export windows. Every request opens a new window with its own list and selection;
/// the controller belongs to its window, and closing the window frees both.
class ExportConfigHostingController final : public QObject
{
    Q_OBJECT

public:
    static const QString FrameAutosaveName; ///< "TessavineExportWindow"
    static const QString WindowObjectName;  ///< "ExportWindow"

    /// Opens one more export window, centred (or where the last one was left), in front.
    static void showExportWindow();

    ExportConfigHostingController();

    /// Builds the window with its content and shows it; replaces a window built before.
    void buildExportWindow();
    QWidget* window() const { return m_window; }

private:
    QPointer<QWidget> m_window;
};
