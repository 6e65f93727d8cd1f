// Offscreen document of the app's own extension. The worker stays alive through its port to
// the native-messaging host and needs no document of its own, so nothing opens this one;
// it is kept so that every app carries the same set of files.
