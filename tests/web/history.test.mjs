// «Мои успехи» in the page: every checked answer kept in the browser's
// storage in the trainer's history format, through a reload, saved as a file
// that the desktop's tiklar-sheet reads, and read back into an emptied page.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { launchBrowser } from './browser.mjs';
import { answerOf, desktopSheet, entries } from './desktopSheet.mjs';
import { sheetProgram } from './environment.mjs';
import { click, openBox, openPage, settle, stored, typeAnswer } from './pageDriver.mjs';

const HISTORY_FILE = 'История ответов.txt';

let chromium;

before(async () => {
  chromium = await launchBrowser();
});
after(() => chromium?.close());

async function panelSummary(page) {
  await page.waitForSelector('#progress[open]');
  return page.$eval('#progressSummary', (p) => p.textContent);
}

test('answers are kept through a reload, saved as a file the trainer reads, and read back', async () => {
  const tab = await openPage(chromium.browser, { seed: 33 });
  const folder = mkdtempSync(join(tmpdir(), 'tiklar-history-'));
  try {
    const { page } = tab;
    const [first, second] = entries(desktopSheet(33, 2, 'pascal', true)).map(answerOf);
    await click(page, '#cmdTask');
    await typeAnswer(page, first);
    await click(page, '#cmdAnswer');
    assert.deepEqual((await openBox(page)).buttons, ['ОК', 'Разбор', 'Мои успехи']);
    await page.keyboard.press('Enter');
    await settle(page);
    await click(page, '#cmdTask');
    await typeAnswer(page, String(Number(second) + 1));
    await click(page, '#cmdAnswer');
    await openBox(page);
    await page.keyboard.press('Enter');
    await settle(page);
    // Not a number: asked again, nothing remembered.
    await click(page, '#cmdTask');
    await typeAnswer(page, 'пять');
    await click(page, '#cmdAnswer');
    await openBox(page);
    await page.keyboard.press('Enter');
    await settle(page);

    const history = await stored(page, 'tiklar.history');
    const lines = history.split('\r\n');
    assert.equal(lines[0], 'tiklar-history 1');
    assert.equal(lines.length, 4, `the header and two records: ${JSON.stringify(history)}`);
    assert.match(lines[1], /\tright\t/);
    assert.match(lines[2], /\twrong\t/);

    const summary = 'Проверено ответов: 2, из них верных: 1 (50 %).';
    await page.keyboard.press('F8');
    assert.equal(await panelSummary(page), summary);
    assert.ok(await page.$('#progressChart svg .series0 circle'), 'no chart');
    assert.ok((await page.$$('#progressFamilies tbody tr')).length >= 1);

    await page.reload();
    await page.waitForSelector('body[data-ready]');
    assert.equal(await stored(page, 'tiklar.history'), history);
    await click(page, '#cmdProgress');
    assert.equal(await panelSummary(page), summary);

    await click(page, '#cmdHistorySave');
    const bytes = await tab.download(HISTORY_FILE);
    assert.equal(bytes.toString('utf8'), history);
    // The desktop's sheet program reads the page's file as a history.
    const saved = join(folder, HISTORY_FILE);
    writeFileSync(saved, bytes);
    execFileSync(sheetProgram, ['--weights', saved, '--seed', '5', '-n', '3'], { cwd: folder });

    await page.evaluate(() => window.localStorage.removeItem('tiklar.history'));
    await page.reload();
    await page.waitForSelector('body[data-ready]');
    await click(page, '#cmdProgress');
    await page.waitForSelector('#progress[open]');
    assert.equal(await page.$eval('#progressEmpty', (p) => p.hidden), false);
    const input = await page.$('#historyFileInput');
    await input.uploadFile(saved);
    assert.equal((await openBox(page)).text, 'Добавлено ответов: 2.');
    await page.keyboard.press('Enter');
    await settle(page);
    assert.equal(await panelSummary(page), summary);
    assert.equal(await stored(page, 'tiklar.history'), history);
    assert.deepEqual(tab.errors, []);
    assert.deepEqual(tab.requests, []);
  } finally {
    await tab.close();
    rmSync(folder, { recursive: true, force: true });
  }
});
