#pragma once

#include "Error.h"

#include <QUrl>

/// The desktop's handlers for links and documents.
class Workspace final
{
public:
    /// Opens an http, https or mailto link with the user's default handler (xdg-open,
    /// started detached and never through a shell). Other schemes are refused.
    static bool openURL(const QUrl& url, Error* error = nullptr);

    /// The tool that hands links to the desktop.
    static QString openTool();

    Workspace() = delete;
};
