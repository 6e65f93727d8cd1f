#pragma once

/// The way in to the About window for the application's menu.
class AboutHostingController final
{
public:
    /// Opens a new About window; one opened earlier stays open beside it.
    static void showAboutWindow();

    AboutHostingController() = delete;
};
