#pragma once

#include "platform/core/OneShotTimer.h"

#include <QObject>

#include <chrono>

class AppCreationWizardStore;

/// The pause between the last change of a wizard's address and the search for the site's
/// icon. There is one per store and it lives as long as the store, not the basics step: a
/// search scheduled just before the user leaves the step still runs, on the store, and a
/// closed wizard searches nothing.
class FaviconLoadTimer final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds Delay{1000};

    /// The store's timer, made on first use.
    static FaviconLoadTimer& of(AppCreationWizardStore& store);

    /// Replaces a pending search with one Delay from now.
    void schedule();
    bool isPending() const { return m_timer.isActive(); }

private:
    explicit FaviconLoadTimer(AppCreationWizardStore& store);

    AppCreationWizardStore& m_store;
    OneShotTimer m_timer;
};
