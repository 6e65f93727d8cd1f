#pragma once

// Typing as a person types. QTest::keyClicks delivers every key before the event loop runs
// once, so work that a key queues for the next turn (a check, an alert it raises) sees only
// the finished text and a fault that shows at one key in the middle goes unseen. Include
// this only in test programs that link QtWidgets and QtTest.

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

namespace PersonTyping {

/// Turns of the event loop between two keys: enough for a check queued by a key and for
/// what that check queues in its turn. A person's keys are a tenth of a second apart, far
/// more than that.
inline constexpr int TurnsBetweenKeys = 4;

/// Lets the event loop run as it does between two keys.
inline void pauseBetweenKeys()
{
    for (int turn = 0; turn < TurnsBetweenKeys; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

/// Types text into a widget one key at a time with the event loop running between keys.
/// A key goes where it would on screen: to the widget, unless a modal window (an alert)
/// came up meanwhile, which then takes it.
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar character : text) {
        QWidget* target = widget;
        if (QWidget* modal = QApplication::activeModalWidget())
            target = modal->focusWidget() ? modal->focusWidget() : modal;
        QTest::keyClicks(target, QString(character));
        pauseBetweenKeys();
    }
}

} // namespace PersonTyping
