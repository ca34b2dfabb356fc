// A whole work in the browser against the real tiklar-class: the teacher's
// page and three students, each in a browser context of its own. The right
// answers come from the engine itself: the key of the very sheet command that
// the teacher's page shows for each student.
import assert from 'node:assert/strict';
import { after, afterEach, before, test } from 'node:test';

import { closeEvery, launchBrowser } from '../web/browser.mjs';
import {
  answer, classTable, createWork, eventually, fillJoinForm, joinWork, loginTeacher, openPage,
  sheetCommandOf, shownTask, until,
} from './classDriver.mjs';
import { keyAnswers, startServer } from './classServer.mjs';

const NOT_A_NUMBER = 'Ответ должен быть числом, записанным цифрами,\nнапример 25 или -3.';
const ANNA = { surname: 'Алексеева', name: 'Анна', className: '9А' };
const BORIS = { surname: 'Борисов', name: 'Борис', className: '9А' };
const VERA = { surname: 'Васильева', name: 'Вера', className: '9Б' };

let chromium;
let server;
let opened = [];

before(async () => {
  chromium = await launchBrowser();
  server = await startServer();
});
after(async () => {
  try {
    await server?.stop();
    server?.remove();
  } finally {
    await chromium?.close();
  }
});

async function track(promise) {
  const page = await promise;
  opened.push(page);
  return page;
}

// No script may have failed and no style or script been refused on any page.
afterEach(async () => {
  const pages = opened;
  opened = [];
  await closeEvery(pages, (page) => assert.deepEqual(page.errors, [], `errors in ${page.page.url()}`));
});

const wrongOf = (expected) => String(Number(expected) + 1);

test('training: right, wrong and not a number, each shown to its student and in the teacher\'s table', async () => {
  const teacher = await track(loginTeacher(chromium.browser, server));
  const code = await createWork(teacher.page, { title: 'Массивы, тренировка', count: 2, lang: 0, mode: 'training' });
  const students = [];
  for (const who of [ANNA, BORIS, VERA]) students.push(await track(joinWork(chromium.browser, server, code, who)));
  const key = keyAnswers(await sheetCommandOf(teacher.page, ANNA.surname));
  const borisKey = keyAnswers(await sheetCommandOf(teacher.page, BORIS.surname));

  await answer(students[0].page, 1, key[0].trim());
  await answer(students[1].page, 1, wrongOf(borisKey[0]));
  await answer(students[2].page, 1, 'двадцать');

  const right = await shownTask(students[0].page, 1);
  assert.equal(right.verdict, `Ваш ответ: ${key[0]}, ответ правильный`);
  assert.match(right.explanation, /\S/, '«Разбор» after a checked answer');
  assert.equal(right.open, false);
  const wrong = await shownTask(students[1].page, 1);
  assert.equal(wrong.verdict, `Вы ответили неправильно, правильный ответ: ${borisKey[0]}`);
  assert.ok(wrong.explanation);
  // Not a number: the trainer's own message, nothing stored, the task still open with the text kept.
  assert.deepEqual(await shownTask(students[2].page, 1),
    { verdict: '', error: NOT_A_NUMBER, explanation: null, open: true, answer: 'двадцать' });

  const wrongAnswer = wrongOf(borisKey[0]);
  await eventually(async () => assert.deepEqual(await classTable(teacher.page), {
    rows: [
      { who: 'Алексеева Анна 9А', finished: false, marks: [`✓ Ответ: ${key[0].trim()}`, '— Ответа нет'], total: '1' },
      { who: 'Борисов Борис 9А', finished: false, marks: [`✗ Ответ: ${wrongAnswer}`, '— Ответа нет'], total: '0' },
      { who: 'Васильева Вера 9Б', finished: false, marks: ['— Ответа нет', '— Ответа нет'], total: '0' },
    ],
    share: ['50 %', '—'],
  }));

  // The answer of a mark is there for the keyboard too: Tab reaches the table, the arrows walk it.
  await teacher.page.focus('#liveRows .mark');
  await teacher.page.keyboard.press('ArrowDown');
  const focused = await teacher.page.evaluate(() => ({
    tip: getComputedStyle(document.activeElement, '::after').content,
    label: document.activeElement.getAttribute('aria-label'),
  }));
  assert.equal(focused.tip, `"Ответ: ${wrongAnswer}"`);
  assert.match(focused.label, /^Борисов Борис, задание 1: неверно\./);

  // A reload continues the attempt where it was; the next task still waits for its answer.
  await students[0].page.reload();
  await students[0].page.waitForSelector('#attempt', { visible: true });
  assert.equal((await shownTask(students[0].page, 1)).verdict, `Ваш ответ: ${key[0]}, ответ правильный`);
  assert.equal((await shownTask(students[0].page, 2)).open, true);
  assert.equal(await students[0].page.evaluate(() => document.activeElement.id), 'answer2');
});

test('test mode: no verdict and no right answer reach the student until the teacher closes the work', async () => {
  const teacher = await track(loginTeacher(chromium.browser, server));
  const code = await createWork(teacher.page,
    { title: 'Контрольная по массивам', count: 2, lang: -1, mode: 'test', minutes: 30 });
  const student = await track(joinWork(chromium.browser, server, code, { ...VERA, lang: 3 }));
  const { page } = student;
  assert.match(await page.$eval('#task1 .prose', (prose) => prose.textContent), /на языке C\+\+\):$/);
  assert.match(await page.$eval('#timeLeft', (line) => line.textContent),
    /^Время на работу: 30 мин\. Осталось (29|30):\d\d\.$/);
  const command = await sheetCommandOf(teacher.page, VERA.surname);
  assert.match(command, /--lang cpp/);
  const key = keyAnswers(command);

  await answer(page, 1, key[0].trim());
  await answer(page, 2, wrongOf(key[1]));
  for (const task of [1, 2]) {
    const shown = await shownTask(page, task);
    assert.equal(shown.verdict, 'Ответ принят');
    assert.equal(shown.explanation, null);
  }
  // Neither the page nor what the server sends it holds a verdict yet.
  const sent = await page.evaluate(async () => (await (await fetch('/api/attempt')).json()).tasks);
  assert.deepEqual(sent.map((task) => [task.verdict, task.expected, task.explanation]),
    [[null, null, null], [null, null, null]]);
  assert.equal(await page.$eval('#score', (score) => score.textContent), '');

  await teacher.page.click('#cmdClose');
  await until(page, () => document.getElementById('score').textContent !== '');
  assert.equal(await page.$eval('#score', (score) => score.textContent), 'Верно: 1 из 2');
  const [first, second] = [await shownTask(page, 1), await shownTask(page, 2)];
  assert.equal(first.verdict, `Ваш ответ: ${key[0]}, ответ правильный`);
  assert.equal(second.verdict, `Вы ответили неправильно, правильный ответ: ${key[1]}`);
  assert.ok(first.explanation && second.explanation, '«Разбор» of both tasks after the close');
  assert.equal(await page.$eval('#attemptState', (state) => state.textContent), 'Работа закрыта учителем.');

  // The next lesson's work, from the same browser.
  const next = await createWork(teacher.page, { title: 'Следующий урок', count: 1, lang: 0, mode: 'training' });
  await page.click('#cmdOtherWork');
  await fillJoinForm(page, next, VERA);
  await until(page, () => document.getElementById('workTitle').textContent === 'Следующий урок');
  assert.equal(await page.$$eval('.task-card', (cards) => cards.length), 1);
});

test('the same name on another computer waits for the teacher, who lets it continue there', async () => {
  const teacher = await track(loginTeacher(chromium.browser, server));
  const code = await createWork(teacher.page, { title: 'Пересадка', count: 2, lang: 4, mode: 'training' });
  const first = await track(joinWork(chromium.browser, server, code, BORIS));
  await answer(first.page, 1, '7');
  const second = await track(openPage(chromium.browser, `${server.url}/`));
  await fillJoinForm(second.page, code, BORIS);
  await second.page.waitForSelector('#waiting', { visible: true });

  await teacher.page.waitForSelector('#requestList button', { visible: true });
  assert.match(await teacher.page.$eval('#requestList li', (item) => item.textContent), /^Борисов Борис, 9А/);
  await teacher.page.click('#requestList li button:first-of-type');
  await second.page.waitForSelector('#attempt', { visible: true });
  assert.equal((await shownTask(second.page, 1)).answer, '7');
  assert.equal((await shownTask(second.page, 2)).open, true);

  // The first computer's token no longer opens the attempt.
  await first.page.reload();
  await first.page.waitForSelector('#joinForm', { visible: true });
});

test('at 360 pixels neither page scrolls sideways', async () => {
  const overflow = (page) => page.evaluate(() =>
    document.documentElement.scrollWidth - document.documentElement.clientWidth);
  const teacher = await track(loginTeacher(chromium.browser, server));
  await teacher.page.setViewport({ width: 360, height: 740 });
  const code = await createWork(teacher.page, { title: 'Узкий экран', count: 30, lang: 1, mode: 'training' });
  const student = await track(openPage(chromium.browser, `${server.url}/`, { width: 360, height: 740 }));
  await student.page.waitForSelector('#joinForm', { visible: true });
  assert.equal(await overflow(student.page), 0, 'join form');
  await fillJoinForm(student.page, code, ANNA);
  await student.page.waitForSelector('#attempt', { visible: true });
  await answer(student.page, 1, '1');
  await student.page.$eval('#task1 details', (details) => { details.open = true; });
  assert.equal(await overflow(student.page), 0, 'tasks, a verdict and an open «Разбор»');
  await teacher.page.waitForSelector('#liveRows tr');
  assert.equal(await overflow(teacher.page), 0, 'class table of 30 tasks');
});
