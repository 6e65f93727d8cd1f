#pragma once

/// Puts the windows behind alerts and panels in place. The application calls install() once at
/// start, before anything can show an alert; the core never links widgets itself.
class WidgetPresenters final
{
public:
    static void install();

    WidgetPresenters() = delete;
};
