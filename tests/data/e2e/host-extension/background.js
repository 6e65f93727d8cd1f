// Asks the host for the options, then proves it got them by sending them back inside a
// restore message, followed by the tabs of a real window.
const port = chrome.runtime.connectNative("com.quenzel.tessavine.helper");

port.onMessage.addListener(async (message) => {
  if (!("options" in message)) {
    return;
  }
  port.postMessage({ restore: "options:" + JSON.stringify(message.options) });
  const windows = await chrome.windows.getAll();
  const windowId = windows.length > 0 ? String(windows[0].id) : "nowindow";
  port.postMessage({ tabs: { [windowId]: ["https://a.com/x"] } });
});

port.postMessage({ options: true });
