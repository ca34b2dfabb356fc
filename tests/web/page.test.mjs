// The page in the system's Chromium, driven as a user drives it: the same
// controls, texts, states and files as the desktop window, and not one
// request that leaves the page.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, afterEach, before, test } from 'node:test';

import { closeEvery, launchBrowser } from './browser.mjs';
import { sheetProgram, sourceDir } from './environment.mjs';
import { answerOf, decoded, desktopKey, desktopSheet, entries } from './desktopSheet.mjs';
import {
  answerBox, boxLayout, click, controlStates, focused, IDLE, openBox, openPage, settle, shownTask,
  stored, TASK_OPEN, typeAnswer,
} from './pageDriver.mjs';

const TASKS_FILE = 'Задания Тиклар - Vuvovoroz azavurod.txt';
const LOG_LINE = /^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d Тиклар - ответ (верный|НЕВЕРНЫЙ)\.$/;

let chromium;
let opened = [];

before(async () => {
  chromium = await launchBrowser();
});
after(() => chromium?.close());

async function open(options) {
  const page = await openPage(chromium.browser, options);
  opened.push(page);
  return page;
}

// Whatever a test did, nothing may have reached out, and no script failed.
afterEach(async () => {
  // Tabs beside another close before it.
  const pages = opened.reverse();
  opened = [];
  await closeEvery(pages, (page) => {
    assert.deepEqual(page.requests, [], 'requests that left the page');
    assert.deepEqual(page.errors, [], 'errors in the page');
  });
});

test('the page starts Idle, with the window\'s texts, and the about box in either state', async () => {
  const { page } = await open({ seed: 1 });
  assert.equal(await page.title(), 'Тиклар - Vuvovoroz azavurod');
  const captions = await page.evaluate(() => Object.fromEntries(
    ['lblLPr', 'cmdTask', 'cmdFile', 'lblAnswer', 'cmdAnswer', 'cmdAbout']
      .map((id) => [id, document.getElementById(id).textContent])));
  assert.deepEqual(captions, {
    lblLPr: 'Язык', cmdTask: 'Новое задание', cmdFile: 'В файл', lblAnswer: 'Ответ',
    cmdAnswer: 'Проверить', cmdAbout: 'О программе',
  });
  assert.equal(await controlStates(page), IDLE);
  assert.equal(await page.$eval('#cmbLPr', (box) => box.value), 'Pascal');
  assert.deepEqual(await shownTask(page), { prose: '', listing: '' });
  assert.equal(await page.evaluate(() => document.activeElement.id), 'txtAnswer');
  const tabbed = [];
  for (let n = 0; n < 4; ++n) {
    await page.keyboard.press('Tab');
    tabbed.push(await page.evaluate(() => document.activeElement.id));
  }
  // Disabled controls are skipped, as in the window.
  assert.deepEqual(tabbed, ['cmdTask', 'cmdAbout', 'cmbLPr', 'chkAnswers']);
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'ru');

  for (const state of [IDLE, TASK_OPEN]) {
    await click(page, '#cmdAbout');
    const box = await openBox(page);
    assert.equal(box.title, 'О программе');
    assert.deepEqual(box.buttons, ['ОК']);
    const lines = box.text.split('\n');
    assert.equal(lines[0], 'Программа "Тиклар - Vuvovoroz azavurod"');
    assert.equal(lines[4], 'Другие типы заданий можно найти на сайте:');
    assert.equal(lines.length, 9);
    await answerBox(page, 'ОК');
    assert.equal(await controlStates(page), state);
    await click(page, '#cmdTask');
  }
});

test('a new task shows the seeded task of the desktop in the chosen language, and locks the language', async () => {
  const { page } = await open({ seed: 21 });
  const [pascal, python] = entries(desktopSheet(21, 2, 'all', false));
  await typeAnswer(page, '12'); // typed while Idle, kept into the task
  await click(page, '#cmdTask');
  assert.equal(await controlStates(page), TASK_OPEN);
  assert.equal(await page.$eval('#txtAnswer', (field) => field.value), '12');
  const shown = await shownTask(page);
  const [intro, prompt] = pascal.split('\r\n');
  assert.equal(shown.prose,
    `${intro}\n${prompt} (Программа приводится на языке Pascal):`);
  assert.ok(pascal.includes(`      Язык Pascal:\r\n${shown.listing.replaceAll('\n', '\r\n')}\r\n`),
    `the shown listing is not the Pascal block of the sheet:\n${shown.listing}`);

  await page.$eval('#cmbLPr', (box) => box.focus());
  await page.keyboard.press('ArrowDown'); // disabled: nothing happens
  assert.equal(await page.$eval('#cmbLPr', (box) => box.value), 'Pascal');

  await typeAnswer(page, '0');
  await click(page, '#cmdAnswer');
  await answerBox(page, 'ОК');
  await page.click('#cmbLPrOpen');
  await page.click('#cmbLPrEntry4');
  assert.equal(await page.$eval('#cmbLPr', (box) => box.value), 'Python');
  assert.ok(!(await shownTask(page)).prose.includes('Python'), 'the shown task changed');
  await click(page, '#cmdTask');
  const next = await shownTask(page);
  assert.ok(next.prose.endsWith('(Программа приводится на языке Python):'));
  assert.ok(python.includes(`      Язык Python:\r\n${next.listing.replaceAll('\n', '\r\n')}\r\n`));
});

test('a right and a wrong answer: the verdicts, the log in storage newest first, and its download', async () => {
  const { page, download } = await open({ seed: 33 });
  const [first, second] = entries(desktopSheet(33, 2, 'pascal', true)).map(answerOf);
  await click(page, '#cmdTask');
  await typeAnswer(page, ` +0${first.trim()} `);
  await click(page, '#cmdAnswer');
  assert.deepEqual(await openBox(page), {
    title: 'Проверка ответа', text: `Ваш ответ: ${first}, ответ правильный`, buttons: ['ОК', 'Разбор', 'Мои успехи'],
  });
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'ОК');
  await page.keyboard.press('Enter');
  await settle(page);
  assert.equal(await controlStates(page), IDLE);
  assert.equal(await page.$eval('#txtAnswer', (field) => field.value), '');

  await click(page, '#cmdTask');
  const wrong = String(Number(second) + 1);
  await typeAnswer(page, wrong);
  await click(page, '#cmdAnswer');
  const verdict = await openBox(page);
  assert.equal(verdict.text, `Вы ответили неправильно, правильный ответ: ${second}`);
  await page.keyboard.press('Escape'); // closes with OK, as on the desktop
  await settle(page);
  assert.equal(await controlStates(page), IDLE);

  const log = await stored(page, 'tiklar.results');
  const lines = log.split('\r\n');
  assert.equal(lines.length, 3, `two lines, each ended by CR LF: ${JSON.stringify(log)}`);
  assert.match(lines[0], LOG_LINE);
  assert.ok(lines[0].endsWith('НЕВЕРНЫЙ.') && lines[1].endsWith('верный.'), log);
  assert.match(lines[1], LOG_LINE);

  await click(page, '#cmdResults');
  const bytes = await download('Результаты.txt');
  assert.equal(decoded(bytes), log);
  assert.ok(bytes.includes(Buffer.from('\xd2\xe8\xea\xeb\xe0\xf0', 'latin1')), 'not Windows-1251');
});

test('the log keeps its newest 499 lines, whatever wrote them', async () => {
  const old = Array.from({ length: 600 }, (_, n) => `line ${n + 1}`).join('\n');
  const { page } = await open({ seed: 2 });
  await page.evaluate((text) => window.localStorage.setItem('tiklar.results', text), old);
  await click(page, '#cmdTask');
  await typeAnswer(page, '1');
  await click(page, '#cmdAnswer');
  await answerBox(page, 'ОК');
  const lines = (await stored(page, 'tiklar.results')).split('\r\n');
  assert.equal(lines.length, 500);
  assert.match(lines[0], LOG_LINE);
  assert.deepEqual([lines[1], lines[498], lines[499]], ['line 1', 'line 498', '']);
});

test('an empty answer or one that is not a number leaves the task open and nothing stored', async () => {
  const { page } = await open({ seed: 4 });
  await click(page, '#cmdTask');
  const cases = [
    ['', 'Не введен ответ'],
    ['семь', 'Ответ должен быть числом, записанным цифрами,\nнапример 25 или -3.'],
    ['1 000', 'Ответ должен быть числом, записанным цифрами,\nнапример 25 или -3.'],
  ];
  for (const [typed, text] of cases) {
    await typeAnswer(page, typed);
    await click(page, '#cmdAnswer');
    assert.deepEqual(await openBox(page), { title: 'Ошибка!', text, buttons: ['ОК'] }, typed);
    await answerBox(page, 'ОК');
    assert.equal(await controlStates(page), TASK_OPEN, typed);
    assert.equal(await page.$eval('#txtAnswer', (field) => field.value), typed);
  }
  assert.equal(await stored(page, 'tiklar.results'), null);
});

test('«В файл» asks the desktop\'s questions and downloads the stored tasks with the new entry', async () => {
  const { page, download, downloaded } = await open({ seed: 45 });
  const [one] = entries(desktopSheet(45, 1, 'pascal', false));
  const allWithAnswer = entries(desktopSheet(45, 2, 'all', true))[1];
  // Typing into the language box changes its text alone: the task is still
  // drawn in Pascal, and the question repeats what was typed.
  await page.$eval('#cmbLPr', (box) => { box.value = ''; });
  await page.type('#cmbLPr', 'Питон');
  await click(page, '#cmdTask');
  await click(page, '#cmdFile');
  const first = await openBox(page);
  assert.deepEqual(first, {
    title: 'Сохранение задания',
    text: 'Файл для добавления задания\n"Задания Тиклар - Vuvovoroz azavurod"\n\n' +
      'Сохранить текст задания для языка Питон?',
    buttons: ['Да', 'Нет', 'Отмена'],
  });
  await answerBox(page, 'Отмена');
  assert.equal(await controlStates(page), TASK_OPEN);
  assert.deepEqual(downloaded(), []);

  await click(page, '#cmdFile');
  await answerBox(page, 'Да');
  assert.equal(await controlStates(page), IDLE);
  const firstFile = await download(TASKS_FILE);
  assert.equal(decoded(firstFile), one, 'the one-language entry, without its answer');
  assert.ok(firstFile.equals(desktopSheet(45, 1, 'pascal', false)), 'not the bytes of the sheet');

  await page.click('#chkAnswers');
  await click(page, '#cmdTask');
  await click(page, '#cmdFile');
  await answerBox(page, 'Нет');
  assert.deepEqual(await openBox(page), {
    title: 'Сохранение задания',
    text: 'Сохранить текст задания для языков\nPascal, Алгоритмический, Basic, C++ и Python?',
    buttons: ['Да', 'Нет'],
  });
  await answerBox(page, 'Да');
  const both = await download(TASKS_FILE);
  assert.equal(decoded(both), one + allWithAnswer);
  assert.equal(await stored(page, 'tiklar.tasks'), one + allWithAnswer);
  assert.equal(await stored(page, 'tiklar.withAnswers'), '1');
});

test('«Разбор» after a check explains that task with the user\'s answer', async () => {
  const { page } = await open({ seed: 8 });
  const answer = answerOf(entries(desktopSheet(8, 1, 'pascal', true))[0]);
  await click(page, '#cmdTask');
  await typeAnswer(page, answer.trim());
  await click(page, '#cmdAnswer');
  await answerBox(page, 'Разбор');
  assert.equal(await controlStates(page), IDLE);
  assert.match(await stored(page, 'tiklar.results'), /верный\.\r\n$/);
  const shown = await page.evaluate(() => ({
    open: document.getElementById('explanation').open,
    title: document.getElementById('explanationTitle').textContent,
    text: document.getElementById('explanationText').textContent,
  }));
  assert.ok(shown.open);
  assert.equal(shown.title, 'Разбор задания');
  assert.ok(shown.text.startsWith('Программа на языке Pascal:\n'), shown.text);
  assert.ok(shown.text.includes(`правильный ответ: ${answer.trim()}\n`), shown.text);
  assert.ok(shown.text.includes(`Ваш ответ: ${answer.trim()}, ответ правильный`), shown.text);
  // A right answer gets no diagnosis.
  assert.equal(await page.$eval('#explanationDiagnosis', (p) => p.hidden), true);
  // It stays with its task while the next one is drawn.
  await click(page, '#cmdTask');
  assert.equal(await page.$eval('#explanationText', (pre) => pre.textContent), shown.text);
  await page.click('#explanationTitle');
  await page.keyboard.press('Escape');
  assert.equal(await page.$eval('#explanation', (dialog) => dialog.open), false);
});

// A seeded task in C++ checked and explained; its steps are shown.
async function explainedSteps(seed, size = {}) {
  const { page } = await open({ seed, ...size });
  await click(page, '#cmbLPrOpen');
  await click(page, '#cmbLPrEntry3');
  await click(page, '#cmdTask');
  // An answer no misreading gives: the steps open at the first.
  await typeAnswer(page, '9999');
  await click(page, '#cmdAnswer');
  await answerBox(page, 'Разбор');
  return page;
}

function shownStep(page) {
  return page.evaluate(() => ({
    sentence: document.getElementById('stepSentence').textContent,
    c: document.getElementById('stepC').textContent,
    position: document.getElementById('stepPosition').textContent,
    runs: [...document.querySelectorAll('#stepListing .condition, #stepListing .runs')].map((row) => row.textContent.trim()),
  }));
}

test('the panel steps through the passes the desktop\'s key shows, with their verdicts and c', async () => {
  // Seed 37 adds differences and exchanges equal values.
  const passes = [...desktopKey(37, 'cpp').matchAll(/^ ?(\d+) {2}(.*?)\? (да|нет) +c = (\S+(?: [-+=] \S+)*)/gm)];
  assert.ok(passes.length >= 8, 'the key should hold one row per pass');
  const page = await explainedSteps(37);
  for (const [n, [, i, , verdict, change]] of passes.entries()) {
    const step = await shownStep(page);
    assert.equal(step.position, `Шаг ${n + 1} из ${passes.length}`);
    assert.ok(step.sentence.startsWith(`i = ${i}: `), step.sentence);
    assert.ok(step.sentence.includes(`? ${verdict} — `), step.sentence);
    assert.ok(step.sentence.includes(verdict === 'да' ? `c = ${change}, ` : `c не меняется: c = ${change}`),
      `${step.sentence} / ${change}`);
    assert.equal(step.c.match(/(-?\d+)(, не меняется)?$/)[1], change.split(' = ').pop(), step.c);
    assert.ok(step.runs[0].startsWith('if ('), step.runs.join('|'));
    assert.equal(step.runs.length, verdict === 'да' ? 5 : 1);
    await page.keyboard.press('ArrowRight');
  }
  await page.keyboard.press('Home');
  assert.equal((await shownStep(page)).position, `Шаг 1 из ${passes.length}`);
  await page.keyboard.press('End');
  assert.equal((await shownStep(page)).position, `Шаг ${passes.length} из ${passes.length}`);
  await page.keyboard.press('ArrowLeft');
  assert.equal((await shownStep(page)).position, `Шаг ${passes.length - 1} из ${passes.length}`);
  await click(page, '#tabTable');
  assert.equal(await page.$eval('#explanationText', (pre) => pre.hidden), false);
  assert.equal(await page.$eval('#stepView', (view) => view.hidden), true);
});

test('a wrong answer a misreading gives is diagnosed above both tabs, the steps open where it parts', async () => {
  // Seed 37: c after the sixth pass, which the seventh changes again.
  const cs = [...desktopKey(37, 'cpp').matchAll(/^ ?\d+ {2}.*?\? (?:да|нет) +c = (\S+(?: [-+=] \S+)*)/gm)]
    .map(([, change]) => change.split(' = ').pop());
  const { page } = await open({ seed: 37 });
  await click(page, '#cmbLPrOpen');
  await click(page, '#cmbLPrEntry3');
  await click(page, '#cmdTask');
  await typeAnswer(page, cs[5]);
  await click(page, '#cmdAnswer');
  await answerBox(page, 'Разбор');
  const diagnosis = await page.$eval('#explanationDiagnosis', (p) => ({ hidden: p.hidden, text: p.textContent }));
  assert.equal(diagnosis.hidden, false);
  assert.ok(diagnosis.text.startsWith(`Ваш ответ ${cs[5]} получается, если вы `), diagnosis.text);
  const position = await page.$eval('#stepPosition', (p) => p.textContent);
  const parting = await page.$eval('#stepParting', (p) => ({ hidden: p.hidden, text: p.textContent }));
  assert.equal(parting.hidden, false);
  const step = Number(position.match(/^Шаг (\d+) из/)[1]);
  assert.ok(parting.text.startsWith(`Здесь ваше решение расходится с программой: в программе c = ${cs[step - 1]}, а у вас c = `),
    parting.text);
  await page.keyboard.press('ArrowRight');
  assert.equal(await page.$eval('#stepParting', (p) => p.hidden), true);
  await click(page, '#tabTable');
  assert.equal(await page.$eval('#explanationDiagnosis', (p) => p.hidden), false);

  // The next «Разбор» opens step by step again, though the table was shown
  // last: at the first step, for an answer no misreading gives.
  await click(page, '#cmdExplanationClose');
  await click(page, '#cmdTask');
  await typeAnswer(page, '99999');
  await click(page, '#cmdAnswer');
  await answerBox(page, 'Разбор');
  assert.equal(await page.$eval('#tabSteps', (tab) => tab.getAttribute('aria-selected')), 'true');
  assert.equal(await page.$eval('#stepView', (view) => view.hidden), false);
  assert.equal(await page.$eval('#explanationText', (pre) => pre.hidden), true);
  assert.match(await page.$eval('#stepPosition', (p) => p.textContent), /^Шаг 1 из/);
});

test('«Проверь себя» in the panel scores the guesses, asks again for a text that is not a number, and stores nothing', async () => {
  const page = await explainedSteps(37);
  const storedBefore = await page.evaluate(() => JSON.stringify(window.localStorage));
  await click(page, '#chkSelfCheck');
  assert.equal(await page.$eval('#stepSentence', (p) => p.hidden), true);
  assert.equal(await page.$eval('#cmdNext', (b) => b.disabled), true);
  await click(page, '#optYes');
  await page.type('#txtC', 'пять');
  await click(page, '#cmdGuess');
  assert.equal(await page.$eval('#stepVerdict', (p) => p.textContent),
    'Ответ должен быть числом, записанным цифрами,\nнапример 25 или -3.');
  assert.equal(await page.$eval('#box', (box) => box.open), false);

  const count = await page.evaluate(() => document.getElementById('stepPosition').textContent.split(' ').pop());
  let right = 0;
  for (let n = 0; n < Number(count); ++n) {
    // The first guess on the condition is always да: right where it held.
    await page.$eval('#txtC', (field) => { field.value = ''; });
    await click(page, n === 0 ? '#optYes' : '#optNo');
    await page.type('#txtC', '0');
    await page.keyboard.press('Enter');
    await settle(page);
    const verdict = await page.$eval('#stepVerdict', (p) => p.textContent);
    assert.match(verdict, /^Условие: (да|нет) — (верно|неверно.*)\. c = 0 — (верно|неверно, правильно: c = -?\d+)\.$/);
    if (!verdict.includes('неверно')) ++right;
    await page.keyboard.press('ArrowRight');
  }
  assert.equal(await page.$eval('#stepScore', (p) => p.textContent), `Верно решено шагов: ${right} из ${count}.`);
  assert.equal(await page.evaluate(() => JSON.stringify(window.localStorage)), storedBefore);
});

test('no text is cut: the condition\'s frame clears its glyphs, the answer stays on its line, at 1×, 2× and 360 pixels', async () => {
  for (const [width, scales] of [[1024, [1, 2]], [1280, [1, 2]], [360, [2]]]) {
    const page = await explainedSteps(37, { width, height: 800 });
    for (const deviceScaleFactor of scales) {
      await page.setViewport({ width, height: 800, deviceScaleFactor });
      await settle(page);
      const at = `${width} px at ${deviceScaleFactor}×`;
      const shown = await page.evaluate(() => {
        const box = (element) => {
          const { left, top, right, bottom } = element.getBoundingClientRect();
          return { left, top, right, bottom };
        };
        const row = document.querySelector('#stepListing .condition');
        const glyphs = document.createRange();
        glyphs.selectNodeContents(row.firstChild);
        const frame = parseFloat(getComputedStyle(row).outlineWidth);
        return {
          row: box(row), glyphs: box(glyphs), frame,
          answer: ['lblAnswer', 'txtAnswer', 'cmdAnswer'].map((id) => box(document.getElementById(id))),
          controls: [...document.querySelectorAll('.controls button, .controls label, .controls input')]
            .filter((element) => element.offsetParent !== null).map(box),
        };
      });
      // The frame is drawn inside the row's edge, its width deep.
      assert.ok(shown.glyphs.top >= shown.row.top + shown.frame - 0.01, `${at}: ${JSON.stringify(shown)}`);
      assert.ok(shown.glyphs.bottom <= shown.row.bottom - shown.frame + 0.01, `${at}: ${JSON.stringify(shown)}`);
      if (width === 360) continue;
      // «Ответ», its box and «Проверить» side by side on one line.
      const [label, box, button] = shown.answer;
      assert.ok(label.right <= box.left && box.right <= button.left, `${at}: ${JSON.stringify(shown.answer)}`);
      assert.ok(label.top < box.bottom && box.top < label.bottom && button.top < box.bottom, `${at}: ${JSON.stringify(shown.answer)}`);
      // From 1280 pixels on the whole row of controls is one line beside the panel.
      if (width >= 1280) {
        const tops = shown.controls.map((control) => control.top);
        const bottoms = shown.controls.map((control) => control.bottom);
        assert.ok(Math.max(...tops) < Math.min(...bottoms), `${at}: ${JSON.stringify(shown.controls)}`);
      }
    }
  }
});

test('at 1280 pixels the panel stands beside the task, and its table scrolls inside it', async () => {
  const page = await explainedSteps(37, { width: 1280, height: 800 });
  const rect = (id) => page.$eval(id, (element) => {
    const { left, top, right, bottom } = element.getBoundingClientRect();
    return { left, top, right, bottom };
  });
  for (const id of ['#lblTask', '.controls']) {
    const task = await rect(id);
    const panel = await rect('#explanation');
    assert.ok(panel.left >= task.right || panel.top >= task.bottom,
      `${id} ${JSON.stringify(task)} under the panel ${JSON.stringify(panel)}`);
  }
  await click(page, '#tabTable');
  const table = await page.$eval('#explanationText', (pre) => ({
    scrolls: pre.scrollWidth > pre.clientWidth, inside: pre.getBoundingClientRect().right <=
      document.getElementById('explanation').getBoundingClientRect().right,
    overflow: getComputedStyle(pre).overflowX,
  }));
  assert.deepEqual(table, { scrolls: table.scrolls, inside: true, overflow: 'auto' });
});

test('at 360 pixels the compared cells of every step are in view of the strip, clear of its captions', async () => {
  const page = await explainedSteps(37, { width: 360, height: 740 });
  const count = Number((await shownStep(page)).position.split(' ').pop());
  for (let n = 0; n < count; ++n) {
    const seen = await page.evaluate(() => {
      const strip = document.getElementById('stepCells').getBoundingClientRect();
      const captions = document.querySelector('#stepArray th').getBoundingClientRect().right;
      return [...document.querySelectorAll('#stepArray td.compared')].map((cell) => {
        const { left, right } = cell.getBoundingClientRect();
        return left >= captions - 0.5 && right <= strip.right + 0.5;
      });
    });
    assert.ok(seen.length > 0 && seen.every(Boolean), `step ${n + 1}: ${seen}`);
    await page.keyboard.press('ArrowRight');
  }
  const listing = await page.$eval('#stepListing', (pre) => ({
    scrolls: getComputedStyle(pre).overflowX, page: document.documentElement.scrollWidth <= 360,
  }));
  assert.deepEqual(listing, { scrolls: 'auto', page: true });
});

test('storage that refuses to take more gets a Russian message and loses nothing', async () => {
  const { page, download } = await open({
    seed: 9,
    beforeLoad: () => {
      window.localStorage.setItem('tiklar.results', 'old line\r\n');
      window.localStorage.setItem('tiklar.tasks', 'old task\r\n\r\n');
      Storage.prototype.setItem = () => {
        throw new DOMException('full', 'QuotaExceededError');
      };
    },
  });
  await click(page, '#cmdTask');
  await typeAnswer(page, '1');
  await click(page, '#cmdAnswer');
  assert.equal((await openBox(page)).title, 'Проверка ответа');
  await answerBox(page, 'ОК');
  const logBox = await openBox(page);
  assert.equal(logBox.title, 'Ошибка!');
  assert.match(logBox.text, /^Результат не сохранён в памяти браузера/);
  await answerBox(page, 'ОК');
  assert.equal(await controlStates(page), IDLE);
  assert.equal(await stored(page, 'tiklar.results'), 'old line\r\n');

  await click(page, '#cmdTask');
  await click(page, '#cmdFile');
  await answerBox(page, 'Да');
  const taskBox = await openBox(page);
  assert.equal(taskBox.title, 'Ошибка!');
  assert.match(taskBox.text, /^Задание не сохранено в памяти браузера/);
  assert.equal(await stored(page, 'tiklar.tasks'), 'old task\r\n\r\n');
  assert.ok(decoded(await download(TASKS_FILE)).startsWith('old task\r\n\r\nНиже приведён'));
});

test('at 360 pixels the controls stack under the task and nothing is cut off', async () => {
  const { page } = await open({ seed: 3, width: 360, height: 740 });
  await page.click('#cmbLPrOpen');
  await page.click('#cmbLPrEntry3'); // C++ has the widest rows
  await click(page, '#cmdTask');
  const layout = await page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect();
    const ids = ['lblTask', 'lblLPr', 'cmbLPr', 'cmdTask', 'cmdFile', 'lblAnswer', 'txtAnswer',
      'cmdAnswer', 'cmdAbout', 'chkAnswers', 'cmdResults'];
    const listing = document.getElementById('taskListing');
    return {
      pageWidth: document.documentElement.scrollWidth,
      outside: ids.filter((id) => box(id).left < 0 || box(id).right > window.innerWidth),
      belowTask: ids.slice(1).every((id) => box(id).top >= box('lblTask').bottom),
      listingScrolls: getComputedStyle(listing).whiteSpace === 'pre' &&
        getComputedStyle(listing).overflowX === 'auto',
      listingLines: listing.textContent.split('\n').length,
      listingHeight: listing.clientHeight,
      lineHeight: parseFloat(getComputedStyle(listing).lineHeight),
    };
  });
  assert.equal(layout.pageWidth, 360);
  assert.deepEqual(layout.outside, []);
  assert.ok(layout.belowTask, 'a control beside the task');
  assert.ok(layout.listingScrolls, 'the listing neither wraps nor scrolls sideways');
  // Unwrapped: one line of height per row (a scroll bar may add one more).
  assert.ok(layout.listingHeight <= (layout.listingLines + 1) * layout.lineHeight,
    `${layout.listingLines} rows in ${layout.listingHeight} px`);
});

// Clicks the button of the open box in every tab at one and the same moment,
// as two students in two tabs might, and waits until every tab has finished
// what the click started.
async function answerAllAtOnce(pages, caption) {
  for (const page of pages) await page.waitForSelector('#box[open]');
  const at = Date.now() + 150;
  await Promise.all(pages.map((page) => page.evaluate((text, when) => new Promise((resolve) => {
    const button = [...document.querySelectorAll('#boxButtons button')]
      .find((b) => b.textContent === text);
    setTimeout(() => { button.click(); resolve(); }, when - Date.now());
  }), caption, at)));
  for (const page of pages) await settle(page);
}

// How many items the stored text holds, once the other tab's last write has
// reached this one (storage reaches the other tabs a moment later).
async function storedCount(page, key, separator, expected) {
  for (const deadline = Date.now() + 5000; ;) {
    const count = ((await stored(page, key)) ?? '').split(separator).length - 1;
    if (count >= expected || Date.now() > deadline) return count;
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

test('two tabs checking and exporting at the same instant keep both lines and both entries', async () => {
  const first = await open({ seed: 11 });
  const second = await open({ seed: 12, tabOf: first });
  const pages = [first.page, second.page];
  const rounds = 20;
  for (let round = 1; round <= rounds; ++round) {
    // A tab in the background is not clicked into; each comes to the front for its click.
    for (const page of pages) {
      await page.bringToFront();
      await click(page, '#cmdTask');
      await typeAnswer(page, '1');
      await page.click('#cmdAnswer');
    }
    await answerAllAtOnce(pages, 'ОК');
    assert.equal(await storedCount(first.page, 'tiklar.results', '\r\n', 2 * round), 2 * round,
      `round ${round}: a log line was lost`);

    for (const page of pages) {
      await page.bringToFront();
      await click(page, '#cmdTask');
      await page.click('#cmdFile');
    }
    await answerAllAtOnce(pages, 'Да');
    assert.equal(await storedCount(first.page, 'tiklar.tasks', '\r\n\r\n', 2 * round), 2 * round,
      `round ${round}: an exported task was lost`);
  }
  // The history has every checked answer of both tabs, after its header.
  assert.equal(await storedCount(first.page, 'tiklar.history', '\r\n', 2 * rounds + 1),
    2 * rounds + 1, 'an answer of the history was lost');
  // Each export downloads the stored tasks with its own entry: one file of each length.
  const files = [...await first.downloads(rounds), ...await second.downloads(rounds)];
  assert.deepEqual(files.map((bytes) => entries(bytes).length).sort((a, b) => a - b),
    Array.from({ length: 2 * rounds }, (_, at) => at + 1));
});

// Clicks the box's button and, in the same moment, leaves the page: a reload
// in the same task as the click, or the tab closed as the click is sent.
async function answerAndLeave(tab, caption, leave) {
  await tab.page.waitForSelector('#box[open]');
  if (leave === 'close') assert.deepEqual(tab.errors, [], 'errors in the page');
  const clicked = tab.page.evaluate((text, reload) => {
    [...document.querySelectorAll('#boxButtons button')].find((b) => b.textContent === text).click();
    if (reload) window.location.reload();
  }, caption, leave === 'reload');
  if (leave === 'close') {
    await Promise.all([clicked.catch(() => {}), tab.page.close()]);
  } else {
    await clicked;
    await tab.page.waitForSelector('body[data-ready]');
  }
}

test('leaving the page at once after ОК or after the export\'s Да loses no line and no entry', async () => {
  const keeper = await open({ seed: 14 });
  const reloaded = await open({ seed: 15, tabOf: keeper });
  const rounds = 30;
  for (let round = 1; round <= rounds; ++round) {
    for (const leave of ['reload', 'close']) {
      const tab = leave === 'reload' ? reloaded : await openPage(chromium.browser, { seed: round, tabOf: keeper });
      await click(tab.page, '#cmdTask');
      await typeAnswer(tab.page, '1');
      await tab.page.click('#cmdAnswer');
      await answerAndLeave(tab, 'ОК', leave);
    }
    assert.equal(await storedCount(keeper.page, 'tiklar.results', '\r\n', 2 * round), 2 * round,
      `round ${round}: a log line was lost`);
    for (const leave of ['reload', 'close']) {
      const tab = leave === 'reload' ? reloaded : await openPage(chromium.browser, { seed: round, tabOf: keeper });
      await click(tab.page, '#cmdTask');
      await tab.page.click('#cmdFile');
      await answerAndLeave(tab, 'Да', leave);
    }
    assert.equal(await storedCount(keeper.page, 'tiklar.tasks', '\r\n\r\n', 2 * round), 2 * round,
      `round ${round}: an exported task was lost`);
  }
});

test('a stored lone surrogate becomes U+FFFD and its neighbours stay', async () => {
  const { page, download } = await open({
    seed: 13,
    beforeLoad: () => window.localStorage.setItem('tiklar.results', 'ab\uD800cd\r\nef\uDC00\r\n'),
  });
  await click(page, '#cmdTask');
  await typeAnswer(page, '1');
  await click(page, '#cmdAnswer');
  await answerBox(page, 'ОК');
  const lines = (await stored(page, 'tiklar.results')).split('\r\n');
  assert.deepEqual(lines.slice(1), ['ab\uFFFDcd', 'ef\uFFFD', '']);
  await click(page, '#cmdResults');
  const bytes = decoded(await download('Результаты.txt'));
  // The code page has no letter for U+FFFD; whatever stands for it, the neighbours stay.
  assert.match(bytes, /\r\nab.cd\r\nef.\r\n$/);
});

// The same table as tiklar-sheet's own test of --seed.
const REFUSED_SEEDS = JSON.parse(readFileSync(join(sourceDir, 'tests/support/refused-seeds.json'), 'utf8'));

// What tiklar-sheet says about the seed, without its name and the help line.
function sheetRefusal(seed) {
  try {
    execFileSync(sheetProgram, ['-n', '1', '--seed', seed], { stdio: 'pipe' });
  } catch (error) {
    return error.stderr.toString().split('\n')[0].replace(/^tiklar-sheet: /, '');
  }
  return '(tiklar-sheet took it)';
}

test('a ?seed= that tiklar-sheet refuses gets its message in a box and draws nothing', async () => {
  for (const { name, seed } of REFUSED_SEEDS) {
    const { page } = await open({ seed });
    assert.deepEqual(await openBox(page),
      { title: 'Ошибка!', text: sheetRefusal(seed), buttons: ['ОК'] }, name);
    await answerBox(page, 'ОК');
    assert.equal(await controlStates(page), IDLE.replace('cmdTask+', 'cmdTask-'), name);
    assert.deepEqual(await shownTask(page), { prose: '', listing: '' }, name);
  }
});

test('a download of the log that cannot read the storage says so and saves nothing', async () => {
  const { page, downloaded } = await open({
    seed: 14,
    beforeLoad: () => {
      Storage.prototype.getItem = () => {
        throw new DOMException('refused', 'SecurityError');
      };
    },
  });
  await click(page, '#cmdResults');
  assert.deepEqual(await openBox(page), {
    title: 'Ошибка!',
    text: 'Файл «Результаты.txt» не скачан: память браузера, где хранятся результаты, недоступна.',
    buttons: ['ОК'],
  });
  await answerBox(page, 'ОК');
  assert.deepEqual(downloaded(), []);
});

test('keys alone: the focus goes where the student goes on, and comes back after a box', async () => {
  const { page } = await open({ seed: 5 });
  const press = async (...keys) => {
    for (const key of keys) await page.keyboard.press(key);
    await settle(page);
  };
  await press('Tab', 'Enter');
  assert.equal(await controlStates(page), TASK_OPEN);
  assert.equal(await focused(page), 'txtAnswer', 'after a new task');
  await page.keyboard.type('7');
  await press('Tab', 'Enter');
  assert.equal((await openBox(page)).title, 'Проверка ответа');
  await press('Enter');
  assert.equal(await controlStates(page), IDLE);
  assert.equal(await focused(page), 'cmdTask', 'after a check');

  await press('Enter');
  await press('Tab', 'Tab', 'Tab');
  assert.equal(await focused(page), 'cmdFile');
  await press('Enter');
  assert.equal(await focused(page), 'Да');
  await press('Escape');
  assert.equal(await controlStates(page), TASK_OPEN);
  assert.equal(await focused(page), 'cmdFile', 'after a declined export');
  await press('Enter', 'Enter');
  assert.equal(await controlStates(page), IDLE);
  assert.equal(await focused(page), 'cmdTask', 'after an export');

  await press('Tab', 'Enter', 'Escape');
  assert.equal(await focused(page), 'cmdAbout', 'after the about box');

  await click(page, '#cmdTask');
  await click(page, '#cmdAnswer');
  assert.equal((await openBox(page)).title, 'Ошибка!');
  await press('Enter');
  assert.equal(await focused(page), 'txtAnswer', 'after an empty answer');
  await page.keyboard.type('1');
  await click(page, '#cmdAnswer');
  await answerBox(page, 'Разбор');
  await press('Escape');
  assert.equal(await page.$eval('#explanation', (dialog) => dialog.open), false);
  assert.equal(await focused(page), 'cmdTask', 'after the explanation');
});

test('at 360 pixels every box keeps a margin from the edges and leaves no word alone on a line', async () => {
  const { page } = await open({ seed: 6, width: 360, height: 740 });
  const seen = [];
  const look = async (name) => {
    const layout = await boxLayout(page);
    assert.ok(layout.left >= 8 && layout.right >= 8, `${name}: ${layout.left} and ${layout.right} px`);
    seen.push(...layout.lonely.map((word) => `${name}: ${word}`));
  };
  await click(page, '#cmdAbout');
  await look('about');
  await answerBox(page, 'ОК');
  await page.click('#cmbLPrOpen');
  await page.click('#cmbLPrEntry1');
  await click(page, '#cmdTask');
  await click(page, '#cmdFile');
  await look('first question');
  await answerBox(page, 'Нет');
  await look('second question');
  await answerBox(page, 'Нет');
  await typeAnswer(page, 'семь');
  await click(page, '#cmdAnswer');
  await look('not a number');
  await answerBox(page, 'ОК');
  await typeAnswer(page, '-123');
  await click(page, '#cmdAnswer');
  await look('verdict');
  await answerBox(page, 'ОК');
  assert.deepEqual(seen, []);
});
