// The app extension's service worker against a stand-in browser: which tabs it keeps on the
// app's sites, how, and what it sends to the host.

import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, it, mock } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { FakeBrowser } from './FakeBrowser.mjs';

const StartA = 'http://www.one.test/start-a';
const StartB = 'http://www.one.test/start-b';
const PageB = 'http://www.one.test/page-b';
const Outside = 'http://www.two.test/elsewhere';
const AllowList = { allow_rules: true, allow_all: false, allow_subdomains: true, rule_list: ['www.one.test'] };
const AllowAll = { ...AllowList, allow_all: true };

// The worker as the generator installs it: the files under their installed names, with the
// host's name beside them.
const source = fileURLToPath(new URL('../../../resources/extension.bundle/Tessavine_Extension/', import.meta.url));
const installed = mkdtempSync(join(tmpdir(), 'tessavine-extension-'));
cpSync(join(source, 'background.000'), join(installed, 'background.js'));
cpSync(join(source, 'shared.000'), join(installed, 'shared.js'));
writeFileSync(join(installed, 'nativeHost.js'), "export var nativeHost = 'com.quenzel.tessavine.helper';");
writeFileSync(join(installed, 'package.json'), '{"type":"module"}');
process.on('exit', () => rmSync(installed, { recursive: true, force: true }));

const manifest = JSON.parse(readFileSync(join(source, 'manifest.json'), 'utf8'));

let instances = 0;

/// The navigations the worker started in the tab to bring it back from an outside page.
function takenBack(browser, tabId) {
  return [...browser.callsOf('goBack', tabId), ...browser.callsOf('update', tabId)].length;
}

/// Starts a fresh worker in `browser` and answers its request for the options.
async function startWorker(browser, options) {
  globalThis.chrome = browser.api;
  await import(`${pathToFileURL(join(installed, 'background.js'))}?instance=${++instances}`);
  await browser.settle();
  const port = browser.port;
  assert.equal(port.name, 'com.quenzel.tessavine.helper');
  assert.deepEqual(port.sent.slice(0, 2), [{ options: true }, { restore: 'true' }]);
  if (options !== undefined) {
    await port.onMessage.emit({ options });
    await browser.settle();
  }
  return port;
}

describe('keeping tabs on the app sites', () => {
  it('takes a tab back once when the options arrive as its outside page commits', async () => {
    const browser = new FakeBrowser(manifest);
    const tab = browser.openTab(1, [StartA]);
    browser.openTab(1, [StartB]);
    const port = await startWorker(browser);

    // The page left before the worker knew the rules; it hears of the commit only after
    // they arrived, so both the arrival and the commit see the tab outside.
    await browser.navigate(tab, Outside, { tellWorker: false });
    await Promise.all([port.onMessage.emit({ options: AllowList }), browser.committed(tab)]);
    await browser.settle();

    assert.equal(browser.tabUrl(tab), StartA);
    assert.equal(takenBack(browser, tab), 1);
    assert.deepEqual(port.sentWith('url'), [Outside]);
  });

  it('takes a tab back again when it leaves a second time', async () => {
    const browser = new FakeBrowser(manifest);
    const tab = browser.openTab(1, [StartA]);
    const port = await startWorker(browser, AllowList);

    for (let visit = 1; visit <= 2; ++visit) {
      await browser.navigate(tab, Outside);
      await browser.settle();
      assert.equal(browser.tabUrl(tab), StartA, `visit ${visit}`);
    }
    assert.equal(takenBack(browser, tab), 2);
    assert.deepEqual(port.sentWith('url'), [Outside]);
  });

  // The start page moved on by script, and so did the next page, away from the app. The
  // browser's back step would pass over both pages, as neither moved with the user's
  // activation.
  const scriptedMoveCases = [
    {
      // By the time the worker looks at the tab for the stopped navigation, the outside
      // page has committed, and the commit takes the tab back.
      name: 'committed before its stop was handled',
      act: async (browser, tab) => {
        await browser.navigate(tab, Outside, { tellWorker: false });
        await Promise.all([browser.beforeNavigate(tab, Outside), browser.committed(tab)]);
      },
    },
    {
      // The worker stops the move by loading the page again; the move commits all the same,
      // and while the stop's navigation is still on its way the browser rejects the one that
      // takes the tab back.
      name: 'committed while its stop was on its way',
      act: async (browser, tab) => {
        await browser.beforeNavigate(tab, Outside);
        await browser.navigate(tab, Outside, { tellWorker: false });
        return { reacting: browser.committed(tab) };
      },
    },
    {
      // As above, but then the browser drops the stop's navigation, overtaken by the move:
      // nothing else brings the tab back.
      name: 'committed while its stop was on its way, which the browser then dropped',
      act: async (browser, tab) => {
        await browser.beforeNavigate(tab, Outside);
        await browser.navigate(tab, Outside, { tellWorker: false });
        const reacting = browser.committed(tab);
        await browser.idle();
        browser.dropPending(tab);
        return { reacting };
      },
    },
  ];
  for (const example of scriptedMoveCases) {
    it(`keeps a tab whose scripted navigation away ${example.name}`, async () => {
      // The worker looks at a tab again after a while; here time passes only when told.
      mock.timers.enable({ apis: ['setTimeout'] });
      try {
        const browser = new FakeBrowser(manifest);
        const tab = browser.openTab(1, [StartA]);
        browser.openTab(1, [StartB]);
        const port = await startWorker(browser, AllowList);
        await browser.navigate(tab, PageB);

        // The worker's reaction may wait for time to pass: an act may leave it unfinished.
        const { reacting } = (await example.act(browser, tab)) ?? {};
        for (let step = 0; step < 40; ++step) {
          await browser.settle();
          mock.timers.tick(250);
        }
        await reacting;
        await browser.settle();

        assert.equal(browser.tabUrl(tab), PageB);
        assert.equal(browser.tabUrl(2), StartB);
        assert.deepEqual(port.sentWith('url'), [Outside]);
      } finally {
        mock.timers.reset();
      }
    });
  }

  const takenBackCases = [
    {
      name: 'a page the user reached by a click, which then moved itself outside',
      act: async (browser) => {
        await browser.navigate(1, PageB, { userActivation: true });
        await browser.navigate(1, Outside);
      },
      url: PageB,
    },
    {
      name: 'a page that changed its own address before it moved itself outside',
      act: async (browser) => {
        await browser.changeAddressInPage(1, StartA + '#inbox');
        await browser.navigate(1, Outside);
      },
      url: StartA + '#inbox',
    },
    {
      // Without rules every page is inside; the rules decide which page was the app's.
      name: 'a page that left before the rules arrived',
      options: null,
      act: async (browser, port) => {
        await browser.navigate(1, Outside, { userActivation: true });
        await port.onMessage.emit({ options: AllowList });
      },
      url: StartA,
    },
    {
      name: 'a tab that was already outside when the worker started',
      history: [StartA, Outside],
      act: (browser) => browser.committed(1),
      url: StartA,
    },
  ];
  for (const example of takenBackCases) {
    it(`takes back to the app page it showed: ${example.name}`, async () => {
      const browser = new FakeBrowser(manifest);
      browser.openTab(1, example.history ?? [StartA]);
      browser.openTab(1, [StartB]);
      const port = await startWorker(browser, example.options === null ? undefined : AllowList);
      await example.act(browser, port);
      await browser.settle();
      assert.equal(browser.tabUrl(1), example.url);
      assert.equal(browser.tabUrl(2), StartB);
    });
  }

  const cases = [
    {
      name: 'a link stopped before it leaves keeps the page shown',
      tabs: [[StartA], [StartB]],
      act: (browser) => browser.beforeNavigate(1, Outside),
      urls: { 1: StartA, 2: StartB },
      sent: [Outside],
    },
    {
      name: 'a tab that only ever showed an outside page closes',
      tabs: [[StartA], [Outside]],
      act: (browser) => browser.committed(2),
      urls: { 1: StartA, 2: undefined },
      sent: [Outside],
    },
    {
      name: 'the last tab shows a blank page instead of closing',
      tabs: [[Outside]],
      act: (browser) => browser.committed(1),
      urls: { 1: 'about:blank' },
      sent: [Outside],
    },
    {
      name: 'with every site allowed an outside page stays',
      options: AllowAll,
      tabs: [[StartA]],
      act: (browser) => browser.navigate(1, Outside),
      urls: { 1: Outside },
      sent: [],
    },
  ];
  for (const example of cases) {
    it(example.name, async () => {
      const browser = new FakeBrowser(manifest);
      for (const history of example.tabs) {
        browser.openTab(1, history);
      }
      const port = await startWorker(browser, example.options ?? AllowList);
      await example.act(browser);
      await browser.settle();
      for (const [tabId, url] of Object.entries(example.urls)) {
        assert.equal(browser.tabUrl(Number(tabId)), url, `tab ${tabId}`);
      }
      assert.deepEqual(port.sentWith('url'), example.sent);
    });
  }
});

describe('content script', () => {
  it('is run in the web pages open when the worker starts and in each web page that commits', async () => {
    const browser = new FakeBrowser(manifest);
    const page = browser.openTab(1, [StartA]);
    const browserPage = browser.openTab(1, ['chrome://newtab/']);
    await startWorker(browser, AllowList);
    const scripted = () => browser.calls.filter((call) => call.name === 'executeScript').map((call) => call.tabId);
    assert.deepEqual(scripted(), [page]);
    assert.deepEqual(browser.callsOf('executeScript', page)[0].files, ['shared.js', 'content.js']);

    await browser.navigate(browserPage, StartB);
    await browser.navigate(page, 'chrome://settings/');
    await browser.settle();
    assert.deepEqual(scripted(), [page, browserPage]);
  });
});

describe('links the content script asks to send out', () => {
  const cases = [
    { name: 'an outside page', address: Outside, sent: [Outside] },
    { name: 'a page of the app', address: StartB, sent: [] },
    { name: 'a local file', address: 'file:///etc/passwd', sent: [] },
  ];
  for (const example of cases) {
    it(`sends ${example.name} only when it leaves the app`, async () => {
      const browser = new FakeBrowser(manifest);
      browser.openTab(1, [StartA]);
      const port = await startWorker(browser, AllowList);
      await browser.api.runtime.onMessage.emit({ type: 'openOutside', url: example.address }, { tab: { id: 1 } }, () => {});
      await browser.settle();
      assert.deepEqual(port.sentWith('url'), example.sent);
    });
  }
});
