#pragma once

#include "ui/model/BrowserType.h"

#include <QSet>
#include <QtGlobal>

#include <utility>

/// Replaces, while it lives, the test of whether a browser is installed for one view or
/// store (Owner) that looks up the installed kinds. For tests: each owner has a test of its
/// own, so a probe for one leaves the others looking at the disk.
template <typename Owner> class BrowserInstalledProbe final
{
public:
    explicit BrowserInstalledProbe(BrowserType::ExistenceTest exists) { test() = std::move(exists); }
    ~BrowserInstalledProbe() { test() = {}; }
    Q_DISABLE_COPY_MOVE(BrowserInstalledProbe)

    /// The installed kinds as the owner sees them: through the living probe, else on disk.
    static QSet<BrowserType> installedTypes() { return BrowserType::installedTypes(test()); }

private:
    static BrowserType::ExistenceTest& test()
    {
        static BrowserType::ExistenceTest current;
        return current;
    }
};
