// Opens the page the way a user does, from its file, in a fresh browser
// context (so with empty storage), and drives its controls.
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';

import { recordRequests } from './browser.mjs';
import { pagePath } from './environment.mjs';

export const pageUrl = pathToFileURL(pagePath).href;

// A tab of its own, or one more tab beside those in tabOf's context (the same
// storage, as two tabs of one browser share it).
export async function openPage(browser, { seed, width = 800, height = 600, beforeLoad, tabOf } = {}) {
  const context = tabOf ? tabOf.context : await browser.createBrowserContext();
  const page = await context.newPage();
  // Every step is a matter of milliseconds; a page that never gets ready
  // should fail its test soon, with its errors.
  page.setDefaultTimeout(10000);
  const downloads = mkdtempSync(join(tmpdir(), 'tiklar-downloads-'));
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior',
    { behavior: 'allow', downloadPath: downloads, browserContextId: context.id });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  // The page's policy blocks a request before it starts, and says so here.
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  const url = seed === undefined ? pageUrl : `${pageUrl}?seed=${encodeURIComponent(seed)}`;
  const requests = recordRequests(page, url);
  await page.setViewport({ width, height });
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  await page.goto(url);
  try {
    await page.waitForSelector('body[data-ready]');
  } catch (error) {
    await context.close();
    throw new Error(`the page did not get ready: ${errors.join('; ') || error.message}`);
  }
  return {
    page,
    context,
    requests,
    errors,
    async close() {
      if (tabOf) await page.close();
      else await context.close();
      await session.detach();
      rmSync(downloads, { recursive: true, force: true });
    },
    // The one file downloaded since the last call, as bytes, once it is whole.
    async download(name) {
      const file = join(downloads, name);
      for (let tries = 0; tries < 100; ++tries) {
        const partial = readdirSync(downloads).some((entry) => entry.endsWith('.crdownload'));
        if (existsSync(file) && !partial) {
          const bytes = readFileSync(file);
          rmSync(file);
          return bytes;
        }
        await sleep(50);
      }
      throw new Error(`no download "${name}"; the folder holds: ${readdirSync(downloads).join(', ')}`);
    },
    downloaded: () => readdirSync(downloads),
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
