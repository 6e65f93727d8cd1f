#pragma once

#include "platform/gui/AlertSheet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

/// Records every alert sheet while it lives, in place of showing it, and lets a test press a
/// sheet's button at any moment. Each change of a sheet is one state. For tests; the
/// recorded states may be read from any thread, the rest only on the main thread.
class AlertSheetRecorder final
{
public:
    struct State
    {
        QString messageText;
        QString informativeText;
        /// The accessory view's "value" property (a progress bar's value); invalid without one.
        QVariant accessoryValue;
        bool open = true;
    };

    AlertSheetRecorder();
    ~AlertSheetRecorder();
    AlertSheetRecorder(const AlertSheetRecorder&) = delete;
    AlertSheetRecorder& operator=(const AlertSheetRecorder&) = delete;

    /// Every state of every sheet, in order.
    QList<State> states() const;
    /// The informative texts of the recorded states, in order (repeats included).
    QStringList texts() const;
    /// How often a sheet was put on screen (a sheet shown again counts again).
    int sheetsShown() const;
    /// How many sheets are on screen now.
    int openSheets() const;
    /// How often an open sheet was brought to the front.
    int raises() const;
    /// Presses the button of that title on the latest open sheet; false when no open sheet
    /// has it.
    bool press(const QString& buttonTitle);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
