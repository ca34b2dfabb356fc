// A whole work in the browser against the real tiklar-class: the teacher's
// page and three students, each in a browser context of its own. The right
// answers come from the engine itself: the key of the very sheet command that
// the teacher's page shows for each student.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import {
  answer, classSession, classTable, confirmed, createWork, eventually, familyTable, fillJoinForm, joinWork,
  loginTeacher, openPage, sheetCommandOf, shownTask, until,
} from './classDriver.mjs';
import { keyAnswers, sheetText, stoppedEarlyAnswers } from './classServer.mjs';

const NOT_A_NUMBER = 'Ответ должен быть числом, записанным цифрами,\nнапример 25 или -3.';
const ANNA = { surname: 'Алексеева', name: 'Анна', className: '9А' };
const BORIS = { surname: 'Борисов', name: 'Борис', className: '9А' };
const VERA = { surname: 'Васильева', name: 'Вера', className: '9Б' };

const session = classSession();
const { track } = session;

const wrongOf = (expected) => String(Number(expected) + 1);

// Opens «Разбор» of a task and waits for its step view.
async function openSteps(page, task) {
  await page.$eval(`#task${task} details`, (details) => { details.open = true; });
  await until(page, (n) => document.querySelector(`#task${n} #stepView:not([hidden])`) !== null, task);
}

// The step the view shows: where it is, the listing, the sentence, c, and
// where the student's reading parts from the program (null when hidden).
const shownStep = (page) => page.evaluate(() => {
  const text = (id) => document.getElementById(id).textContent;
  return {
    position: text('stepPosition'),
    rows: document.querySelectorAll('#stepListing > span').length,
    sentence: text('stepSentence'),
    c: text('stepC'),
    parting: document.getElementById('stepParting').hidden ? null : text('stepParting'),
    check: document.getElementById('chkSelfCheck').closest('label').hidden,
  };
});

// What the server sent of a task, as the page asks for it.
const sentTask = (page, task) => page.evaluate(async (n) =>
  (await (await fetch('/api/attempt')).json()).tasks[n - 1], task);

test('training: right, wrong and not a number, each shown to its student and in the teacher\'s table', async () => {
  const teacher = await track(loginTeacher(session.browser, session.server));
  // The server writes the list from the trainer's own table of languages.
  assert.deepEqual(await teacher.page.$$eval('#newLang option', (options) => options.map((o) => [o.value, o.textContent])),
    [['0', 'Pascal'], ['1', 'Алгоритмический'], ['2', 'Basic'], ['3', 'C++'], ['4', 'Python'], ['-1', 'ученик выбирает']]);
  const code = await createWork(teacher.page, { title: 'Массивы, тренировка', count: 2, lang: 0, mode: 'training' });
  const students = [];
  for (const who of [ANNA, BORIS, VERA]) students.push(await track(joinWork(session.browser, session.server, code, who)));
  const key = keyAnswers(await sheetCommandOf(teacher.page, ANNA.surname));
  const borisKey = keyAnswers(await sheetCommandOf(teacher.page, BORIS.surname));

  await answer(students[0].page, 1, key[0].trim());
  await answer(students[1].page, 1, wrongOf(borisKey[0]));
  await answer(students[2].page, 1, 'двадцать');

  const right = await shownTask(students[0].page, 1);
  assert.equal(right.verdict, `Ваш ответ: ${key[0]}, ответ правильный`);
  const shownVerdict = await students[0].page.$eval('#task1 .verdict', (line) => line.innerText);
  assert.equal(shownVerdict, `Ваш ответ: ${key[0].trim()}, ответ правильный`, 'the leading space shows as no doubled one');
  assert.match(right.explanation, /\S/, '«Разбор» after a checked answer');
  assert.equal(right.open, false);
  const wrong = await shownTask(students[1].page, 1);
  assert.equal(wrong.verdict, `Вы ответили неправильно, правильный ответ: ${borisKey[0]}`);
  assert.ok(wrong.explanation);
  // «Разбор» of a right answer opens with the web page's step view at its
  // first step, over the steps the server sent.
  const steps = students[0].page;
  await openSteps(steps, 1);
  const first = await shownStep(steps);
  assert.match(first.position, /^Шаг 1 из \d+$/);
  assert.ok(first.rows >= 5, `${first.rows} rows of the listing`);
  assert.match(first.sentence, /^(i = \d+: |Первый цикл)/);
  assert.equal(first.check, true, 'no «Проверь себя» without the engine');
  assert.equal(first.parting, null);
  await steps.click('#cmdNext');
  assert.match((await shownStep(steps)).position, /^Шаг 2 из \d+$/);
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
    share: ['33 %', '0 %'],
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

test('a wrong answer that a misreading gives: «Разбор» opens where the two runs part, with both values of c', async () => {
  const teacher = await track(loginTeacher(session.browser, session.server));
  const code = await createWork(teacher.page, { title: 'Где ошибка', count: 12, lang: 0, mode: 'training' });
  const student = await track(joinWork(session.browser, session.server, code, BORIS, { width: 1280, height: 800 }));
  const { page } = student;
  const misread = stoppedEarlyAnswers(await sheetCommandOf(teacher.page, BORIS.surname));
  // A misreading may part from the program at the very first step; the first
  // task whose parting comes later shows that the view does not simply open
  // at the start.
  let task = null;
  let sent = null;
  for (const candidate of misread) {
    await answer(page, candidate.task, candidate.answer);
    sent = await sentTask(page, candidate.task);
    assert.notEqual(sent.diagnosis.length, 0, `${candidate.answer} in task ${candidate.task} is a misreading`);
    assert.match(await page.$eval(`#task${candidate.task} .diagnosis`, (line) => line.textContent),
      new RegExp(`^Ваш ответ ${candidate.answer} получается, если `));
    if (sent.steps.opensAt > 0) {
      task = candidate.task;
      break;
    }
  }
  assert.ok(task, `one of ${JSON.stringify(misread)} parts after the first step`);

  await openSteps(page, task);
  const { opensAt, frames } = sent.steps;
  const shown = await shownStep(page);
  assert.equal(shown.position, `Шаг ${opensAt + 1} из ${frames.length}`);
  // Both values of c, or, where the reading parts before c does, the one c of both.
  const [, differs, same] = shown.parting?.match(new RegExp('^Здесь ваше решение расходится с программой: ' +
    '(?:в программе c = (-?\\d+), а у вас c = -?\\d+|c пока у обоих (-?\\d+), но дальше программа идёт не так, ' +
    'как ваше решение)$')) ?? [];
  const inProgram = differs ?? same;
  assert.ok(inProgram, `the parting is shown: ${shown.parting}`);
  assert.equal(shown.c.match(/(?:стало|c =) (-?\d+)/)?.[1], inProgram, `c of the step: ${shown.c}`);
  // The other steps are the program's alone.
  await page.click('#cmdBack');
  assert.equal((await shownStep(page)).parting, null);

  if (process.env.TIKLAR_CLASS_SHOTS) {
    await page.click('#cmdNext');
    await (await page.$(`#task${task}`)).screenshot({ path: join(process.env.TIKLAR_CLASS_SHOTS, 'parting.png') });
  }
});

// What zbarimg (Debian zbar-tools) reads from the QR code the teacher's page shows.
async function qrCodeText(page) {
  const scratch = mkdtempSync(join(tmpdir(), 'tiklar-qr-'));
  try {
    const picture = join(scratch, 'qr.png');
    writeFileSync(picture, await (await page.$('#workQr')).screenshot());
    return execFileSync('zbarimg', ['--quiet', '--raw', picture], { encoding: 'utf8' }).trim();
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

// A student's print page, opened from the teacher's browser as the link does:
// the listing of each task and the key's answers.
async function printedVariant(teacher, url) {
  const page = await teacher.context.newPage();
  try {
    await page.goto(url);
    return await page.evaluate(() => ({
      name: document.querySelector('.variant .filled').textContent,
      listings: [...document.querySelectorAll('.variant .listing')].map((listing) => listing.textContent),
      key: [...document.querySelectorAll('.key-answers li')].map((line) => line.textContent),
      print: Boolean(document.getElementById('cmdPrint')),
    }));
  } finally {
    await page.close();
  }
}

const squeezed = (text) => text.replace(/\s+/g, ' ').trim();

test('a test lesson: the code from the projector, answers kept back until the teacher shows the results', async () => {
  const teacher = await track(loginTeacher(session.browser, session.server));
  const code = await createWork(teacher.page,
    { title: 'Контрольная по массивам', count: 2, lang: -1, mode: 'test', minutes: 30 });
  await teacher.page.waitForSelector('#workQr:not([hidden])');
  const link = await qrCodeText(teacher.page);
  assert.equal(link, `${session.server.url}/?code=${code}`);
  assert.equal(await teacher.page.$eval('#workAddresses', (list) => list.textContent), `${session.server.url}/`);

  // The link from the QR code fills the code in; a phone of 360 pixels.
  const vera = await track(openPage(session.browser, link, { width: 360, height: 740 }));
  await vera.page.waitForSelector('#joinForm', { visible: true });
  assert.equal(await vera.page.$eval('#joinCode', (field) => field.value), code);
  await vera.page.type('#joinSurname', VERA.surname);
  await vera.page.type('#joinName', VERA.name);
  await vera.page.type('#joinClass', VERA.className);
  await vera.page.select('#joinLang', '3');
  await vera.page.click('#cmdJoin');
  await vera.page.waitForSelector('#attempt', { visible: true });
  const { page } = vera;
  const anna = await track(joinWork(session.browser, session.server, code, ANNA));
  const boris = await track(joinWork(session.browser, session.server, code, BORIS));
  assert.match(await page.$eval('#task1 .prose', (prose) => prose.textContent), /на языке C\+\+\):$/);
  assert.match(await page.$eval('#timeLeft', (line) => line.textContent),
    /^Время на работу: 30 мин\. Осталось (29|30):\d\d\.$/);
  const command = await sheetCommandOf(teacher.page, VERA.surname);
  assert.match(command, /--lang cpp/);
  const key = keyAnswers(command);
  const annaKey = keyAnswers(await sheetCommandOf(teacher.page, ANNA.surname));

  await answer(page, 1, key[0].trim());
  await answer(page, 2, wrongOf(key[1]));
  await answer(anna.page, 1, annaKey[0].trim());
  await answer(boris.page, 1, '0');
  for (const task of [1, 2]) {
    const shown = await shownTask(page, task);
    assert.equal(shown.verdict, 'Ответ принят');
    assert.equal(shown.explanation, null);
  }
  const sentNow = () => page.evaluate(async () => (await (await fetch('/api/attempt')).json()).tasks
    .map((task) => [task.verdict, task.expected, task.explanation]));
  assert.deepEqual(await sentNow(), [[null, null, null], [null, null, null]]);
  assert.equal(await page.$eval('#score', (score) => score.textContent), '');

  // The teacher sees progress at a glance and the class by task family.
  await eventually(async () => assert.deepEqual(
    await teacher.page.$$eval('#liveRows tr', (rows) => rows.map((row) => row.querySelector('.answered').textContent)),
    ['2 из 2', '1 из 2', '1 из 2']));
  const families = await familyTable(teacher.page);
  assert.equal(families.reduce((sum, row) => sum + Number(row[1]), 0), 6, 'every task handed out counts');
  assert.equal(families.reduce((sum, row) => sum + Number(row[2]), 0), 4, 'every answer counts');

  // Closed: no more answers, still no results, no countdown.
  assert.equal(await confirmed(teacher.page, '#cmdClose'), 'Закрыть работу? Ученики больше не смогут отвечать.');
  const closedLine = 'Работа закрыта учителем. Результаты и разбор появятся здесь, когда учитель их покажет.';
  await until(page, (line) => document.getElementById('attemptState').textContent === line, closedLine);
  assert.equal(await page.$eval('#timeLeft', (line) => line.textContent), '');
  assert.equal((await shownTask(page, 1)).verdict, 'Ответ принят');
  assert.deepEqual(await sentNow(), [[null, null, null], [null, null, null]]);
  // Opened again, the work takes answers; the focus is on «Закрыть работу», which closes it once more.
  await teacher.page.waitForSelector('#cmdReopen', { visible: true });
  await teacher.page.click('#cmdReopen');
  await teacher.page.waitForSelector('#cmdClose', { visible: true });
  assert.equal(await teacher.page.evaluate(() => document.activeElement.id), 'cmdClose');
  await until(page, () => document.getElementById('attemptState').textContent.startsWith('Контрольная: '));
  assert.equal(await confirmed(teacher.page, '#cmdClose'), 'Закрыть работу? Ученики больше не смогут отвечать.');
  await until(page, (line) => document.getElementById('attemptState').textContent === line, closedLine);
  await teacher.page.waitForSelector('#cmdReopen', { visible: true });

  assert.match(await confirmed(teacher.page, '#cmdResults'), /^Показать результаты\?/);
  await until(page, () => document.getElementById('score').textContent !== '');
  assert.equal(await page.$eval('#score', (score) => score.textContent), 'Верно: 1 из 2');
  const [first, second] = [await shownTask(page, 1), await shownTask(page, 2)];
  assert.equal(first.verdict, `Ваш ответ: ${key[0]}, ответ правильный`);
  assert.equal(second.verdict, `Вы ответили неправильно, правильный ответ: ${key[1]}`);
  assert.ok(first.explanation && second.explanation, '«Разбор» of both tasks once the results are shown');
  // Boris did not answer the second task: its right answer and «Разбор» come too.
  await until(boris.page, () => document.getElementById('score').textContent !== '');
  const unanswered = await shownTask(boris.page, 2);
  assert.match(unanswered.verdict, /^Ответа нет, правильный ответ: ( \d+|-\d+)$/);
  assert.ok(unanswered.explanation);
  assert.equal(await page.$eval('#attemptState', (state) => state.textContent),
    'Работа закрыта. Учитель показал результаты.');
  await until(teacher.page, () => document.getElementById('cmdReopen').hidden);
  assert.equal(await teacher.page.$eval('#cmdResults', (button) => button.hidden), true);

  if (process.env.TIKLAR_CLASS_SHOTS) {
    await teacher.page.screenshot({ path: join(process.env.TIKLAR_CLASS_SHOTS, 'lesson-teacher.png'), fullPage: true });
    await page.screenshot({ path: join(process.env.TIKLAR_CLASS_SHOTS, 'lesson-phone.png'), fullPage: true });
  }

  // Vera's variant printed from the page: the tasks and the key of her PDF.
  const attemptId = await teacher.page.$$eval('#commandList li', (items, who) =>
    items.find((item) => item.textContent.startsWith(who)).dataset.attempt, VERA.surname);
  const printed = await printedVariant(teacher,
    `${session.server.url}/teacher/works/${await teacher.page.evaluate(() => location.hash.slice(6))}/print/${attemptId}`);
  assert.equal(printed.name, 'Васильева Вера');
  assert.ok(printed.print);
  assert.deepEqual(printed.key, key.map((value, at) => `Вариант 1, задание ${at + 1}. Ответ: ${value.trim()}`));
  const pdf = squeezed(sheetText(command));
  for (const listing of printed.listings)
    for (const row of listing.split('\n')) assert.ok(pdf.includes(squeezed(row)), `the PDF prints «${row}»`);

  // The next lesson's work, from the same browser.
  const next = await createWork(teacher.page, { title: 'Следующий урок', count: 1, lang: 0, mode: 'training' });
  await page.click('#cmdOtherWork');
  await fillJoinForm(page, next, VERA);
  await until(page, () => document.getElementById('workTitle').textContent === 'Следующий урок');
  assert.equal(await page.$$eval('.task-card', (cards) => cards.length), 1);
});

test('the time runs out: the attempt ends by itself, the countdown stops, the teacher sees it', () => session.withOwnServer({ clock: true }, async (timed) => {
  const teacher = await track(loginTeacher(session.browser, timed));
  const code = await createWork(teacher.page, { title: 'На время', count: 2, lang: 0, mode: 'test', minutes: 1 });
  const student = await track(joinWork(session.browser, timed, code, ANNA));
  assert.match(await student.page.$eval('#timeLeft', (line) => line.textContent), /Осталось 0:\d\d\.$/);
  await answer(student.page, 1, '5');
  timed.moveClockOn('+2m');
  const line = 'Время на работу вышло. Результаты и разбор появятся здесь, когда учитель их покажет.';
  await until(student.page, (text) => document.getElementById('attemptState').textContent === text, line);
  assert.equal(await student.page.$eval('#timeLeft', (left) => left.textContent), '');
  assert.equal(await student.page.$eval('#answer2', (field) => field.disabled), true);
  await eventually(async () => {
    const [row] = (await classTable(teacher.page)).rows;
    assert.equal(row.finished, true);
  });
  assert.match(await teacher.page.$eval('#liveRows tr td:nth-child(5)', (cell) => cell.textContent), /, время вышло$/);
  // The last answer, two minutes ago by the server's clock.
  await eventually(async () => assert.match(
    await teacher.page.$eval('#liveRows .activity', (cell) => cell.textContent), /^(1|2) мин назад$/));
}));

test('the live table names its columns as the results file does and marks a quiet student', () => session.withOwnServer({ clock: true }, async (timed) => {
  const teacher = await track(loginTeacher(session.browser, timed));
  const code = await createWork(teacher.page, { title: 'Тишина', count: 2, lang: 0, mode: 'training' });
  const student = await track(joinWork(session.browser, timed, code, ANNA));
  await answer(student.page, 1, '5');
  await eventually(async () => assert.equal((await classTable(teacher.page)).rows.length, 1));
  assert.deepEqual(await teacher.page.$$eval('#liveHead th', (cells) => cells.map((cell) => cell.textContent)),
    ['Фамилия', 'Имя', 'Класс', 'Начал', 'Закончил', '1', '2', 'Верно', 'Отвечено', 'Активность']);
  // The share row spans the same columns.
  assert.equal(await teacher.page.$$eval('#liveShare > *', (cells) => cells.reduce((n, cell) => n + cell.colSpan, 0)), 10);
  timed.moveClockOn('+6m');
  await eventually(async () => assert.match(
    await teacher.page.$eval('#liveRows .activity', (cell) => cell.textContent), / · нет ответа 5 мин$/));
}));

test('the same name on another computer waits for the teacher, who lets it continue there', async () => {
  const teacher = await track(loginTeacher(session.browser, session.server));
  const code = await createWork(teacher.page, { title: 'Пересадка', count: 2, lang: 4, mode: 'training' });
  const first = await track(joinWork(session.browser, session.server, code, BORIS));
  await answer(first.page, 1, '7');
  const second = await track(openPage(session.browser, `${session.server.url}/`));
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
  const teacher = await track(loginTeacher(session.browser, session.server));
  await teacher.page.setViewport({ width: 360, height: 740 });
  const code = await createWork(teacher.page, { title: 'Узкий экран', count: 30, lang: 1, mode: 'training' });
  const student = await track(openPage(session.browser, `${session.server.url}/`, { width: 360, height: 740 }));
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

// The journal's rows: the student's name and a cell per work.
const journalRows = (page) => page.$$eval('#journalRows tr', (rows) =>
  rows.map((row) => [...row.cells].map((cell) => cell.textContent).join(' | ')));

test('«Журнал»: two works of a class, a student under two spellings merged into one', () => session.withOwnServer({}, async (own) => {
  const teacher = await track(loginTeacher(session.browser, own));
  const codes = [];
  for (const title of ['Первая', 'Вторая'])
    codes.push(await createWork(teacher.page, { title, count: 2, lang: 0, mode: 'training' }));
  const anna = await track(joinWork(session.browser, own, codes[0], ANNA));
  await teacher.page.evaluate(() => { window.location.hash = '#work/1'; });
  const key = keyAnswers(await sheetCommandOf(teacher.page, ANNA.surname));
  await answer(anna.page, 1, key[0].trim());
  await answer(anna.page, 2, wrongOf(key[1]));
  // The next lesson she types her surname with a letter left out.
  await track(joinWork(session.browser, own, codes[1], { ...ANNA, surname: 'Алексева', className: '9а' }));

  await teacher.page.click('#mainNav a[href="#journal"]');
  await teacher.page.waitForSelector('#classRows a', { visible: true });
  await teacher.page.click('#classRows a');
  await eventually(async () => assert.deepEqual(await journalRows(teacher.page),
    ['Алексева Анна | — | 0 из 2', 'Алексеева Анна | 1 из 2 | —']));
  assert.equal(await teacher.page.$eval('#classChart', (image) => image.complete && image.naturalWidth > 0), true);

  await teacher.page.click('#journalRows a');
  await teacher.page.waitForSelector('#mergeForm:not([hidden])', { visible: true });
  assert.match(await confirmedMerge(teacher.page), /Объединить «Алексева Анна» с «Алексеева Анна»/);
  await eventually(async () => assert.equal(
    await teacher.page.$$eval('#studentWorkRows tr', (rows) => rows.length), 2));
  assert.equal(await teacher.page.$eval('#studentTitle', (title) => title.textContent), 'Алексеева Анна, 9А');
  assert.equal(await teacher.page.$$eval('#spellingList button', (buttons) => buttons.length), 2);
}));

async function confirmedMerge(page) {
  return confirmed(page, '#mergeForm button[type="submit"]');
}
