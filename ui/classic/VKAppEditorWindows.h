#pragma once

class VKAppEditor;

/// The classic editor in a window of its own, as Debug ▸ "Classic Windows" opens it.
namespace VKAppEditorWindows {

/// Install mode over a blank app whose browser is the one remembered for new apps.
VKAppEditor* showNewApp();
/// Asks for a generated app, then opens edit mode over it (an error alert when the chosen
/// folder is no generated app).
void showEditApp();

} // namespace VKAppEditorWindows
