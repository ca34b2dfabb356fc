// Opens the page the way a user does, from its file, in a fresh browser
// context (so with empty storage), and drives its controls.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';

import { recordRequests } from './browser.mjs';
import { pagePath } from './environment.mjs';

export const pageUrl = pathToFileURL(pagePath).href;

// Downloads of one browser context, each saved under its own id in a folder
// of the context's own: what each tab of the context has begun, as the page
// named it, and which are complete. The browser reports every download to
// every session, so only those from the context's tabs are kept.
async function watchDownloads(browser, context) {
  const folder = mkdtempSync(join(tmpdir(), 'tiklar-downloads-'));
  const session = await browser.target().createCDPSession();
  const tabs = new Set();
  const begun = new Map(); // guid → { tab, name, state, taken }
  session.on('Browser.downloadWillBegin', ({ guid, frameId, suggestedFilename }) => {
    if (tabs.has(frameId))
      begun.set(guid, { tab: frameId, name: suggestedFilename, state: 'inProgress', taken: false });
  });
  session.on('Browser.downloadProgress', ({ guid, state }) => {
    const download = begun.get(guid);
    if (download) download.state = state;
  });
  try {
    await session.send('Browser.setDownloadBehavior',
      { behavior: 'allowAndName', downloadPath: folder, browserContextId: context.id,
        eventsEnabled: true });
  } catch (error) {
    await session.detach().catch(() => {});
    rmSync(folder, { recursive: true, force: true });
    throw error;
  }
  const unfinished = () =>
    [...begun.values()].filter((d) => d.state === 'inProgress').map((d) => d.name);
  return {
    async addTab(page) {
      const client = await page.createCDPSession();
      const { frameTree } = await client.send('Page.getFrameTree');
      await client.detach();
      tabs.add(frameTree.frame.id);
      return frameTree.frame.id;
    },
    // The tab's downloads not yet taken, oldest first.
    of: (tab) => [...begun.entries()].filter(([, d]) => d.tab === tab && !d.taken),
    async finished(guid, what) {
      const download = begun.get(guid);
      await waitUntil(() => download.state !== 'inProgress', () => `${what} did not finish`);
      if (download.state !== 'completed') throw new Error(`${what} was ${download.state}`);
      download.taken = true;
      const file = join(folder, guid);
      const bytes = readFileSync(file);
      rmSync(file);
      return bytes;
    },
    // Nothing writes into the folder once every download has ended and the
    // context is closed.
    async close() {
      try {
        await waitUntil(() => unfinished().length === 0,
          () => `downloads still unfinished when the page closed: ${unfinished().join(', ')}`);
      } finally {
        try {
          await context.close();
          await waitUntil(() => unfinished().length === 0,
            () => `downloads not cancelled when the context closed: ${unfinished().join(', ')}`);
        } finally {
          await session.detach().catch(() => {});
          rmSync(folder, { recursive: true, force: true });
        }
      }
    },
  };
}

// Waits until check() holds, looking every 20 ms; after timeout ms fails with
// what describe() says did not come.
export async function waitUntil(check, describe, timeout = 10000) {
  for (const deadline = Date.now() + timeout; !check();) {
    if (Date.now() > deadline) throw new Error(`${describe()} within ${timeout / 1000} s`);
    await sleep(20);
  }
}

// A tab of its own, or one more tab beside those in tabOf's context (the same
// storage and the same downloads folder, as two tabs of one browser share them).
export async function openPage(browser, { seed, width = 800, height = 600, beforeLoad, tabOf } = {}) {
  const context = tabOf ? tabOf.context : await browser.createBrowserContext();
  let downloads = tabOf?.watch;
  let page;
  // A tab beside another closes alone; the first tab closes the context.
  const close = async () => {
    if (tabOf) await page?.close();
    else if (downloads) await downloads.close();
    else await context.close();
  };
  const errors = [];
  const url = seed === undefined ? pageUrl : `${pageUrl}?seed=${encodeURIComponent(seed)}`;
  let tab;
  let requests;
  try {
    downloads ??= await watchDownloads(browser, context);
    page = await context.newPage();
    tab = await downloads.addTab(page);
    // Every step is a matter of milliseconds; a page that never gets ready
    // should fail its test soon, with its errors.
    page.setDefaultTimeout(10000);
    page.on('pageerror', (error) => errors.push(error.message));
    // The page's policy blocks a request before it starts, and says so here.
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(message.text());
    });
    requests = recordRequests(page, url);
    await page.setViewport({ width, height });
    if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
    await page.goto(url);
    await page.waitForSelector('body[data-ready]');
  } catch (error) {
    await close();
    throw new Error(`the page did not get ready: ${errors.join('; ') || error.message}`);
  }
  return {
    page,
    context,
    watch: downloads,
    requests,
    errors,
    close,
    // The oldest download of the tab not yet taken, named so, as bytes once it is whole.
    async download(name) {
      const names = () => downloads.of(tab).map(([, d]) => d.name);
      let found;
      await waitUntil(() => (found = downloads.of(tab).find(([, d]) => d.name === name)),
        () => `no download "${name}" began (begun: ${names().join(', ') || 'none'})`);
      return downloads.finished(found[0], `the download "${name}"`);
    },
    // Every download of the tab not yet taken, oldest first, once each is whole.
    async downloads(count) {
      await waitUntil(() => downloads.of(tab).length >= count,
        () => `${count} downloads did not begin (${downloads.of(tab).length} did)`);
      const all = [];
      for (const [guid, { name }] of downloads.of(tab))
        all.push(await downloads.finished(guid, `the download "${name}"`));
      return all;
    },
    // The names of the tab's downloads begun and not yet taken.
    downloaded: () => downloads.of(tab).map(([, d]) => d.name),
  };
}

// Which controls are enabled, as the desktop window's tests write it.
export async function controlStates(page) {
  return page.evaluate(() => ['cmdTask', 'cmbLPr', 'cmdAnswer', 'cmdFile', 'txtAnswer', 'cmdAbout']
    .map((id) => `${id}${document.getElementById(id).disabled ? '-' : '+'}`).join(' '));
}
export const IDLE = 'cmdTask+ cmbLPr+ cmdAnswer- cmdFile- txtAnswer+ cmdAbout+';
export const TASK_OPEN = 'cmdTask- cmbLPr- cmdAnswer+ cmdFile+ txtAnswer+ cmdAbout+';

// The open message box: its title, its text as shown (one element a line),
// its buttons.
export async function openBox(page) {
  await page.waitForSelector('#box[open]');
  return page.evaluate(() => ({
    title: document.getElementById('boxTitle').textContent,
    text: [...document.getElementById('boxText').children].map((line) => line.textContent).join('\n'),
    buttons: [...document.querySelectorAll('#boxButtons button')].map((b) => b.textContent),
  }));
}

export async function answerBox(page, caption) {
  await page.waitForSelector('#box[open]');
  const buttons = await page.$$('#boxButtons button');
  for (const button of buttons)
    if (await button.evaluate((b) => b.textContent) === caption) {
      await button.click();
      await settle(page);
      return;
    }
  throw new Error(`the box has no button "${caption}"`);
}

// Lets the page finish what a click started: the handlers go on in promise
// callbacks, which have all run once a timer fires, and in work under the
// storage's lock, which is done once no tab holds it or asks for it.
export function settle(page) {
  return page.evaluate(async () => {
    await new Promise((resolve) => setTimeout(resolve, 0));
    for (;;) {
      const { held, pending } = await navigator.locks.query();
      if (![...held, ...pending].some(({ name }) => name === 'tiklar.storage')) return;
      await new Promise((resolve) => setTimeout(resolve, 5));
    }
  });
}

export async function click(page, selector) {
  await page.click(selector);
  await settle(page);
}

export async function typeAnswer(page, text) {
  await page.$eval('#txtAnswer', (field) => { field.value = ''; });
  await page.type('#txtAnswer', text);
}

export function shownTask(page) {
  return page.evaluate(() => ({
    prose: document.getElementById('taskProse').textContent,
    listing: document.getElementById('taskListing').textContent,
  }));
}

export function stored(page, key) {
  return page.evaluate((k) => window.localStorage.getItem(k), key);
}

// Where the open box stands on the screen, and every line of its text that
// wraps leaving a single word on a line of its own.
export async function boxLayout(page) {
  await page.waitForSelector('#box[open]');
  return page.evaluate(() => {
    const box = document.getElementById('box').getBoundingClientRect();
    const lonely = [];
    for (const line of document.querySelectorAll('#boxText .line')) {
      const text = line.firstChild;
      if (!text) continue;
      const words = [...text.data.matchAll(/\S+/g)];
      const perRow = new Map();
      for (const word of words) {
        const range = document.createRange();
        range.setStart(text, word.index);
        range.setEnd(text, word.index + word[0].length);
        const top = Math.round(range.getClientRects()[0].top);
        perRow.set(top, [...(perRow.get(top) ?? []), word[0]]);
      }
      if (words.length > 1)
        for (const row of perRow.values()) if (row.length === 1) lonely.push(`${row[0]} in "${text.data}"`);
    }
    return { left: box.left, right: window.innerWidth - box.right, lonely };
  });
}

export const focused = (page) => page.evaluate(() => document.activeElement.id || document.activeElement.textContent);
