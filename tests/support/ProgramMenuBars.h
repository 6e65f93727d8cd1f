#pragma once

#include "shell/MainMenu.h"
#include "shell/WindowMenuBars.h"

/// While it lives, every window a test shows gets the menu bar the running program gives it,
/// so that a picture or a size check sees the window as a user does. The test program links
/// the shell.
class ProgramMenuBars final
{
public:
    ProgramMenuBars() : m_bars(m_menu) {}
    ProgramMenuBars(const ProgramMenuBars&) = delete;
    ProgramMenuBars& operator=(const ProgramMenuBars&) = delete;

private:
    MainMenu m_menu;
    WindowMenuBars m_bars;
};
