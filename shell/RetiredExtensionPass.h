#pragma once

#include <QString>

#include <functional>

/// The start-up pass that rebuilds every registered generated app whose Contents/Resources
/// still holds a folder of the retired form of its extension (RetiredExtension).
class RetiredExtensionPass final
{
public:
    /// The rebuild of one app by its bundle path.
    using Rebuilder = std::function<bool(const QString& bundlePath)>;

    /// Runs the pass over the registry on the calling thread; returns the number of rebuilds
    /// started. Each bundle path is looked at once, however many records name it; an app
    /// whose data has no "appName" is left alone. Every folder whose name carries the
    /// identifier and that still exists when its turn comes starts one rebuild.
    static int run(const Rebuilder& rebuild);

    RetiredExtensionPass() = delete;
};
