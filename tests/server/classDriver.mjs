// Drives the class pages as a teacher and students do: each in a browser
// context of its own (own cookies, as on separate machines), by typing,
// clicking and pressing Enter.
import assert from 'node:assert/strict';
import { after, afterEach, before } from 'node:test';

import { closeEvery, launchBrowser } from '../web/browser.mjs';
import { PASSWORD, startServer } from './classServer.mjs';

// How long a page may take to show what the server sent. On a quiet machine it
// is a second or two; with the machine loaded many times over its cores,
// Chromium's renderers and the server get a fraction of a core each, and ten
// seconds were seen to run out.
export const PAGE_DEADLINE_MS = 30000;

export async function openPage(browser, url, { width = 1000, height = 800 } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.setDefaultTimeout(PAGE_DEADLINE_MS);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  // The content-security policy reports a refused script or style here; the
  // server's refusals (4xx) are the API's answers, which the page shows.
  const refusal = /^Failed to load resource: the server responded with a status of 4\d\d/;
  page.on('console', (message) => {
    if (message.type() === 'error' && !refusal.test(message.text())) errors.push(message.text());
  });
  await page.setViewport({ width, height });
  await page.goto(url);
  return { page, context, errors, close: () => context.close() };
}

// Waits until the page, which follows the server, satisfies the predicate;
// checked every 100 ms, as what it waits for comes over the network. A page
// that does not get there fails naming what it waited for.
export async function until(page, predicate, arg, timeout = PAGE_DEADLINE_MS) {
  try {
    return await page.waitForFunction(predicate, { polling: 100, timeout }, arg);
  } catch (error) {
    throw new Error(`${page.url()} did not come to ${predicate}${arg === undefined ? '' : ` (${JSON.stringify(arg)})`} ` +
      `within ${timeout} ms: ${error.message}`, { cause: error });
  }
}

export async function loginTeacher(browser, server) {
  const teacher = await openPage(browser, `${server.url}/teacher`);
  await teacher.page.waitForSelector('#loginPassword', { visible: true });
  await teacher.page.type('#loginPassword', PASSWORD);
  await teacher.page.keyboard.press('Enter');
  await teacher.page.waitForSelector('#createForm', { visible: true });
  return teacher;
}

// Creates a work from the form and returns its join code once it is shown.
export async function createWork(page, { title, count, lang, mode, minutes = '' }) {
  if (await page.$('#works[hidden]')) {
    await page.click('a[href="#"]');
    await page.waitForSelector('#createForm', { visible: true });
  }
  await page.type('#newTitle', title);
  await page.$eval('#newCount', (field, value) => { field.value = value; }, String(count));
  await page.select('#newLang', String(lang));
  await page.click(`input[name="newMode"][value="${mode}"]`);
  await page.$eval('#newTime', (field, value) => { field.value = value; }, String(minutes));
  await page.click('#cmdCreate');
  await until(page, () => !document.getElementById('work').hidden &&
    document.getElementById('workCode').textContent.length === 6);
  return page.$eval('#workCode', (code) => code.textContent);
}

export async function joinWork(browser, server, code, who, options) {
  const student = await openPage(browser, `${server.url}/`, options);
  await fillJoinForm(student.page, code, who);
  await student.page.waitForSelector('#attempt', { visible: true });
  return student;
}

export async function fillJoinForm(page, code, { surname, name, className, lang = 0 }) {
  await page.waitForSelector('#joinCode', { visible: true });
  await page.$$eval('#joinForm input', (fields) => fields.forEach((field) => { field.value = ''; }));
  await page.type('#joinCode', code.toLowerCase());
  await page.type('#joinSurname', surname);
  await page.type('#joinName', name);
  await page.type('#joinClass', className);
  await page.select('#joinLang', String(lang));
  await page.click('#cmdJoin');
}

// Types the answer and presses Enter; resolves once the page has shown the
// server's acknowledgement or its refusal.
export async function answer(page, task, text) {
  await page.click(`#answer${task}`, { clickCount: 3 });
  await page.type(`#answer${task}`, text);
  await page.keyboard.press('Enter');
  await until(page, (n) => {
    const card = document.getElementById(`task${n}`);
    return card.querySelector('.verdict').textContent !== '' || card.querySelector('.error').textContent !== '';
  }, task);
}

// What a task card shows: the verdict line, the error, «Разбор» when offered,
// and whether the answer can still be given.
export function shownTask(page, task) {
  return page.$eval(`#task${task}`, (card) => ({
    verdict: card.querySelector('.verdict').textContent,
    error: card.querySelector('.error').textContent,
    explanation: card.querySelector('details').hidden ? null : card.querySelector('details pre').textContent,
    open: !card.querySelector('input').disabled,
    answer: card.querySelector('input').value,
  }));
}

// The class table as the teacher sees it: per student the five fields, the
// marks with the answer each shows on hover, and the total; then the share row.
export function classTable(page) {
  return page.evaluate(() => ({
    rows: [...document.querySelectorAll('#liveRows tr')].map((row) => ({
      who: [...row.cells].slice(0, 3).map((cell) => cell.textContent).join(' '),
      finished: row.cells[4].textContent !== '',
      marks: [...row.querySelectorAll('.mark')].map((mark) => `${mark.textContent} ${mark.title}`),
      total: row.querySelector('.total').textContent,
    })),
    share: [...document.querySelectorAll('#liveShare .share')].map((cell) => cell.textContent),
  }));
}

// The sheet command the teacher's page shows for a student.
export async function sheetCommandOf(page, surname) {
  const handle = await until(page, (who) => {
    const item = [...document.querySelectorAll('#commandList li')]
      .find((entry) => entry.querySelector('label').textContent.startsWith(`${who} `));
    return item?.querySelector('input').value;
  }, surname);
  return handle.jsonValue();
}

// Retries an assertion until it holds, as the teacher's table and the
// students' pages follow the server within a few seconds (more on a busy machine).
export async function eventually(check, timeout = PAGE_DEADLINE_MS) {
  const start = Date.now();
  for (;;) {
    try {
      return await check();
    } catch (error) {
      if (Date.now() - start > timeout) throw error;
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
  }
}

// Presses a button that asks first, and says yes in the dialog; returns the question.
export async function confirmed(page, button) {
  await page.click(button);
  await page.waitForSelector('#confirmDialog[open]', { visible: true });
  const question = await page.$eval('#confirmText', (text) => text.textContent);
  await page.click('#cmdConfirmYes');
  await until(page, () => !document.getElementById('confirmDialog').open);
  return question;
}

// The summary by task family as the teacher sees it, a row of cells each.
export function familyTable(page) {
  return page.$$eval('#familyRows tr', (rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
}

// One Chromium and one tiklar-class for a file of tests, started before its
// first test and stopped after its last. The pages a test opens through track
// are closed after it (or before a server of its own stops), and no script
// may have failed nor a style or script been refused on any of them.
export function classSession() {
  let chromium;
  let opened = [];
  const session = {
    browser: undefined,
    server: undefined,
    async track(promise) {
      const page = await promise;
      opened.push(page);
      return page;
    },
    async closeOpened() {
      const pages = opened;
      opened = [];
      await closeEvery(pages, (page) => assert.deepEqual(page.errors, [], `errors in ${page.page.url()}`));
    },
    // Runs body against a tiklar-class of its own (startServer's options); the
    // pages close before it stops, so that no poll of theirs meets a closed port.
    async withOwnServer(options, body) {
      const own = await startServer(undefined, options);
      try {
        await body(own);
      } finally {
        try {
          await session.closeOpened();
        } finally {
          await own.stop();
          own.remove();
        }
      }
    },
  };
  before(async () => {
    chromium = await launchBrowser();
    session.browser = chromium.browser;
    session.server = await startServer();
  });
  after(async () => {
    try {
      await session.server?.stop();
      session.server?.remove();
    } finally {
      await chromium?.close();
    }
  });
  afterEach(() => session.closeOpened());
  return session;
}
