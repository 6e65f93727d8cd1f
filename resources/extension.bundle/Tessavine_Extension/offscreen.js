// Offscreen document of the app's own extension.
