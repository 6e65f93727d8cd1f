// A small stand-in for the browser's extension API, enough to run the app extension's
// service worker outside a browser: tabs with a back history, navigations that commit only
// when the test lets them, one native port, and local storage.
//
// Navigations behave as the browser's do in the points the worker depends on: a tab's url is
// its committed address, going back while a step back is still pending counts from that
// pending entry, and going back from a tab's first page fails. Going back also skips what
// the browser's history intervention skips: a page that added an entry by script, without
// the user's activation, is passed over, and when every earlier page is such a page going
// back fails as from a first page. A navigation to the address that another navigation of
// the tab is still on its way to is rejected, as the browser was seen to do; the browser may
// also drop a navigation that is on its way (`dropPending`).

class FakeEvent {
  constructor() {
    this.listeners = [];
  }

  addListener(listener) {
    this.listeners.push(listener);
  }

  emit(...args) {
    return Promise.all(this.listeners.map((listener) => listener(...args)));
  }
}

function tick() {
  return new Promise((resolve) => setImmediate(resolve));
}

export class FakePort {
  constructor(name) {
    this.name = name;
    this.sent = [];
    this.onMessage = new FakeEvent();
    this.onDisconnect = new FakeEvent();
  }

  postMessage(message) {
    this.sent.push(structuredClone(message));
  }

  /// What the worker sent to the host under one key ("url", "tabs", …), in order.
  sentWith(key) {
    return this.sent.filter((message) => key in message).map((message) => message[key]);
  }
}

// Whether a match pattern of a manifest ("https://*/*", "*://*.example.com/*", "<all_urls>")
// covers the address; paths are not narrowed.
function patternCovers(pattern, address) {
  const url = new URL(address);
  if (pattern === '<all_urls>') {
    return true;
  }
  const parts = /^(\*|https?):\/\/(\*|\*\.[^/]+|[^/*]+)\/.*$/.exec(pattern);
  if (parts === null) {
    return false;
  }
  const [, scheme, host] = parts;
  const schemeMatches = scheme === '*' ? ['http:', 'https:'].includes(url.protocol) : url.protocol === scheme + ':';
  const hostMatches =
    host === '*' ||
    url.hostname === host ||
    (host.startsWith('*.') && (url.hostname === host.slice(2) || url.hostname.endsWith(host.slice(1))));
  return schemeMatches && hostMatches;
}

export class FakeBrowser {
  /// `manifest` is the extension's manifest: the browser grants only what it asks for.
  constructor(manifest) {
    this.manifest = manifest;
    this.nextTabId = 1;
    this.tabs = new Map();
    this.windows = new Set();
    this.ports = [];
    this.stored = {};
    this.calls = [];
    this.api = this.makeApi();
  }

  /// Opens a tab whose history is `addresses`, showing the last one.
  openTab(windowId, addresses) {
    const tab = {
      id: this.nextTabId++,
      windowId,
      history: [...addresses],
      skipped: new Set(),
      current: addresses.length - 1,
      pending: null,
    };
    this.windows.add(windowId);
    this.tabs.set(tab.id, tab);
    return tab.id;
  }

  tabUrl(tabId) {
    const tab = this.tabs.get(tabId);
    return tab === undefined ? undefined : tab.history[tab.current];
  }

  get port() {
    return this.ports[this.ports.length - 1];
  }

  callsOf(name, tabId) {
    return this.calls.filter((call) => call.name === name && call.tabId === tabId);
  }

  /// A navigation the page started itself, committed at once: by script unless the user
  /// clicked (`userActivation`). The worker hears of it through onCommitted, unless the test
  /// tells it later (`committed`).
  async navigate(tabId, address, { tellWorker = true, userActivation = false } = {}) {
    const tab = this.tabs.get(tabId);
    if (!userActivation) {
      tab.skipped.add(tab.current);
    }
    this.addEntry(tab, address);
    if (tellWorker) {
      await this.committed(tabId);
    }
  }

  /// A new entry after the current one, as a navigation that is not a step in the history
  /// adds it.
  addEntry(tab, address) {
    tab.history.splice(tab.current + 1, Infinity, address);
    for (const index of tab.skipped) {
      if (index > tab.current) {
        tab.skipped.delete(index);
      }
    }
    tab.current = tab.history.length - 1;
  }

  /// A change of address within the page shown (its history API), by script unless the
  /// user clicked.
  changeAddressInPage(tabId, address, { userActivation = false } = {}) {
    const tab = this.tabs.get(tabId);
    if (!userActivation) {
      tab.skipped.add(tab.current);
    }
    this.addEntry(tab, address);
    return this.api.webNavigation.onHistoryStateUpdated.emit({ tabId, frameId: 0, url: address });
  }

  committed(tabId) {
    return this.api.webNavigation.onCommitted.emit({ tabId, frameId: 0, url: this.tabUrl(tabId) });
  }

  /// The navigation the tab is on its way to ends without committing, as the browser drops
  /// one that another navigation has overtaken.
  dropPending(tabId) {
    this.tabs.get(tabId).pending = null;
  }

  beforeNavigate(tabId, address) {
    return this.api.webNavigation.onBeforeNavigate.emit({ tabId, frameId: 0, url: address });
  }

  /// Lets the worker go on with what it does, committing nothing.
  async idle() {
    for (let i = 0; i < 20; ++i) {
      await tick();
    }
  }

  /// Lets every pending navigation commit and the worker react, until nothing moves.
  async settle() {
    for (let round = 0; round < 50; ++round) {
      for (let i = 0; i < 20; ++i) {
        await tick();
      }
      const pending = [...this.tabs.values()].filter((tab) => tab.pending !== null);
      if (pending.length === 0) {
        return;
      }
      for (const tab of pending) {
        if (tab.pending.kind === 'history') {
          tab.current = tab.pending.index;
        } else if (tab.pending.address !== tab.history[tab.current]) {
          // Loading the page shown again reloads it; anything else is a new entry.
          this.addEntry(tab, tab.pending.address);
        }
        tab.pending = null;
        await this.api.webNavigation.onCommitted.emit({
          tabId: tab.id,
          frameId: 0,
          url: tab.history[tab.current],
        });
      }
    }
    throw new Error('the worker kept navigating');
  }

  snapshot(tab) {
    const pending = tab.pending;
    return {
      id: tab.id,
      windowId: tab.windowId,
      index: [...this.tabs.values()].filter((t) => t.windowId === tab.windowId).indexOf(tab),
      url: tab.history[tab.current],
      pendingUrl: pending === null ? undefined : pending.kind === 'new' ? pending.address : tab.history[pending.index],
    };
  }

  existingTab(tabId) {
    const tab = this.tabs.get(tabId);
    if (tab === undefined) {
      throw new Error(`No tab with id: ${tabId}.`);
    }
    return tab;
  }

  makeApi() {
    const browser = this;
    const event = () => new FakeEvent();
    return {
      runtime: {
        lastError: undefined,
        onMessage: event(),
        connectNative(name) {
          const port = new FakePort(name);
          browser.ports.push(port);
          return port;
        },
      },
      scripting: {
        async executeScript(injection) {
          await tick();
          const tab = browser.existingTab(injection.target.tabId);
          const address = tab.history[tab.current];
          const hosts = browser.manifest.host_permissions ?? [];
          if (!browser.manifest.permissions.includes('scripting')) {
            throw new TypeError("Cannot read properties of undefined (reading 'executeScript')");
          }
          if (!hosts.some((pattern) => patternCovers(pattern, address))) {
            throw new Error(
              `Cannot access contents of url "${address}". ` +
                'Extension manifest must request permission to access this host.',
            );
          }
          browser.calls.push({ name: 'executeScript', tabId: injection.target.tabId, files: injection.files });
        },
      },
      storage: {
        local: {
          async get(keys) {
            await tick();
            const wanted = Array.isArray(keys) ? keys : [keys];
            return Object.fromEntries(
              wanted.filter((key) => key in browser.stored).map((key) => [key, browser.stored[key]]),
            );
          },
          async set(values) {
            await tick();
            Object.assign(browser.stored, structuredClone(values));
          },
        },
      },
      tabs: {
        onCreated: event(),
        onUpdated: event(),
        onMoved: event(),
        onAttached: event(),
        onDetached: event(),
        onReplaced: event(),
        onRemoved: event(),
        async get(tabId) {
          await tick();
          return browser.snapshot(browser.existingTab(tabId));
        },
        async query(filter) {
          await tick();
          return [...browser.tabs.values()]
            .filter((tab) => filter.windowId === undefined || tab.windowId === filter.windowId)
            .map((tab) => browser.snapshot(tab));
        },
        async goBack(tabId) {
          await tick();
          const tab = browser.existingTab(tabId);
          browser.calls.push({ name: 'goBack', tabId });
          const from = tab.pending !== null && tab.pending.kind === 'history' ? tab.pending.index : tab.current;
          let to = from - 1;
          while (to >= 0 && tab.skipped.has(to)) {
            --to;
          }
          if (to < 0) {
            throw new Error('Cannot find a next page in history.');
          }
          tab.pending = { kind: 'history', index: to };
        },
        async update(tabId, properties) {
          await tick();
          const tab = browser.existingTab(tabId);
          browser.calls.push({ name: 'update', tabId, url: properties.url });
          if (tab.pending !== null && tab.pending.kind === 'new' && tab.pending.address === properties.url) {
            throw new Error('Navigation rejected.');
          }
          tab.pending = { kind: 'new', address: properties.url };
          return browser.snapshot(tab);
        },
        async remove(tabId) {
          await tick();
          const tab = browser.existingTab(tabId);
          browser.calls.push({ name: 'remove', tabId });
          browser.tabs.delete(tabId);
          await browser.api.tabs.onRemoved.emit(tabId, { windowId: tab.windowId, isWindowClosing: false });
        },
      },
      windows: {
        WINDOW_ID_NONE: -1,
        onRemoved: event(),
        async getAll() {
          await tick();
          return [...browser.windows].map((id) => ({ id }));
        },
      },
      webNavigation: {
        onBeforeNavigate: event(),
        onCommitted: event(),
        onHistoryStateUpdated: event(),
        onReferenceFragmentUpdated: event(),
      },
    };
  }
}
