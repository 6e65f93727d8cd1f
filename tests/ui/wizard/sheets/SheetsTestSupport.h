#pragma once

#include "TestEnvironment.h"
#include "tests/ui/kit/KitTestSupport.h"
#include "tests/ui/wizard/store/WizardStoreTestSupport.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/SystemStyleButton.h"
#include "ui/kit/TessavineButton.h"
#include "ui/wizard/sheets/CustomSetupRowInline.h"
#include "ui/wizard/sheets/DraggableTabRow.h"
#include "ui/wizard/sheets/QuickSetupSheet.h"
#include "ui/wizard/sheets/TabRowList.h"
#include "ui/wizard/sheets/WizardQuickSetupOption.h"
#include "ui/wizard/sheets/WizardTabConfigurationSheet.h"
#include "ui/wizard/store/AppCreationWizardStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

/// Replaces a field's text as the user does: select all, then type key by key.
inline void typeOver(QLineEdit* field, const QString& text)
{
    ASSERT_NE(field, nullptr);
    field->selectAll();
    const bool hasControls = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c < u' '; });
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else if (hasControls) // pasted, as keys cannot type them
        field->insert(text);
    else
        QTest::keyClicks(field, text);
}

/// Runs an animation to its end, as time would.
inline void finish(QVariantAnimation* animation)
{
    if (animation->state() == QAbstractAnimation::Running)
        animation->setCurrentTime(animation->totalDuration());
}

/// Lets queued work (moves, deletes, deferred deletions) run, and layouts settle: a change
/// of size climbs one level of nested layouts per round of the event loop.
inline void settle()
{
    constexpr int Rounds = 8;
    for (int round = 0; round < Rounds; ++round)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// The row of the sheet at a position.
inline DraggableTabRow* tabRow(const WizardTabConfigurationSheet& sheet, int index)
{
    const QList<DraggableTabRow*> rows = sheet.tabRows()->rows();
    return index < rows.size() ? rows.at(index) : nullptr;
}

/// The titles of the quick-setup card's options, in order.
inline QStringList optionTitles(const WizardTabConfigurationSheet& sheet)
{
    QStringList titles;
    for (const WizardQuickSetupOption* option : sheet.quickSetupOptions())
        titles << option->title();
    return titles;
}

/// The names of the managing card's rows, in order.
inline QStringList rowNames(const WizardTabConfigurationSheet& sheet)
{
    QStringList names;
    for (const CustomSetupRowInline* row : sheet.setupRows())
        names << row->setup().name;
    return names;
}

/// A press, moves and a release with the left button, as the window system delivers them
/// to the widget under the pointer at the press (which keeps them while the button is
/// down), whatever moves meanwhile. Positions are global.
class PointerDrag
{
public:
    PointerDrag(QWidget* target, QPointF start) : m_target(target), m_start(start), m_position(start)
    {
        send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    }

    void moveBy(QPointF travel) { moveTo(m_start + travel); }
    void moveTo(QPointF position)
    {
        m_position = position;
        send(QEvent::MouseMove, position, Qt::NoButton, Qt::LeftButton);
    }
    /// Moves there in steps of at most 20 points, as a hand does, and releases there.
    void dragBy(QPointF travel)
    {
        const int steps = std::max(1, int(std::ceil(std::hypot(travel.x(), travel.y()) / 20)));
        for (int i = 1; i <= steps; ++i)
            moveBy(travel * (qreal(i) / steps));
    }
    void release() { send(QEvent::MouseButtonRelease, m_position, Qt::LeftButton, Qt::NoButton); }

private:
    void send(QEvent::Type type, QPointF global, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        if (!m_target)
            return;
        QMouseEvent event(type, m_target->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_target, &event);
    }

    QPointer<QWidget> m_target;
    QPointF m_start;
    QPointF m_position;
};

/// The global centre of a widget's drag handle, where a drag of its row starts.
inline QPointF handleCentre(const DraggableTabRow& row)
{
    return QPointF(row.handle()->mapToGlobal(row.handle()->rect().center()));
}
