/*
 * Connects the shared ColorPanel to a single Qt colour dialog, in both directions. install() hands
 * the panel callbacks to show, recolour and hide the dialog; the dialog reports picked colours and
 * its hiding back to the panel. A flag separates colours set by the program from those picked by
 * the user.
 */
#include "ColorPanelWindow.h"

#include "platform/gui/ColorPanel.h"

#include <QColorDialog>
#include <QEvent>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Tells the panel when the user closes the window, by any means.
class CloseWatcher final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            ColorPanel::shared().userClosed();
        return QObject::eventFilter(watched, event);
    }
};

QPointer<QColorDialog>& window()
{
    // Becomes null if the dialog is destroyed, so the next show builds a new one.
    static QPointer<QColorDialog> dialog;
    return dialog;
}

// Set while the program, not the user, changes the dialog's colour.
bool& settingColor()
{
    static bool setting = false;
    return setting;
}

void setDialogColor(QColorDialog& dialog, const QColor& color)
{
    // setCurrentColor() emits currentColorChanged before it returns, so the flag must be up around
    // the call; otherwise the panel's own colour would come back to it as a user's pick.
    settingColor() = true;
    dialog.setCurrentColor(color);
    settingColor() = false;
}

QColorDialog& ensureWindow(const QColor& color)
{
    if (!window()) {
        auto* dialog = new QColorDialog(color);
        dialog->setObjectName(u"sharedColorPanel"_s);
        dialog->setWindowTitle(QColorDialog::tr("Colors"));
        dialog->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        dialog->setModal(false);
        // The dialog owns the watcher, so both go together.
        dialog->installEventFilter(new CloseWatcher(dialog));
        QObject::connect(dialog, &QColorDialog::currentColorChanged, dialog, [](const QColor& picked) {
            if (!settingColor())
                ColorPanel::shared().userChangedColor(picked);
        });
        window() = dialog;
    }
    return *window();
}

} // namespace

void ColorPanelWindow::install()
{
    ColorPanel::setPresenter({
        [](const QColor& color) {
            QColorDialog& dialog = ensureWindow(color);
            setDialogColor(dialog, color);
            dialog.show();
            dialog.raise();
            dialog.activateWindow();
        },
        [](const QColor& color) {
            // A colour change before the first show creates no window; the show callback passes
            // the colour itself.
            if (window())
                setDialogColor(*window(), color);
        },
        [] {
            if (window())
                window()->hide();
        },
    });
}

QColorDialog* ColorPanelWindow::dialog()
{
    return window();
}
