// A lesson after the first one, as a teacher and a student live it in the
// browser against the real tiklar-class: a new work's link on a device that
// holds last lesson's attempt, the screen for the projector, variants
// printed two-sided, a listing on a phone.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import {
  PAGE_DEADLINE_MS, answer, classSession, createWork, joinWork, loginTeacher, openPage, until,
} from './classDriver.mjs';

const ANNA = { surname: 'Алексеева', name: 'Анна', className: '9А' };

const session = classSession();
const { track } = session;

const shown = (page, id) => page.$eval(`#${id}`, (node) => !node.hidden && node.offsetParent !== null);

test('a new work\'s link on a device that holds last lesson\'s attempt joins the new work under the same name', async () => {
  const teacher = await track(loginTeacher(session.browser, session.server));
  const last = await createWork(teacher.page, { title: 'Прошлый урок', count: 2, lang: 0, mode: 'training' });
  const student = await track(joinWork(session.browser, session.server, last, ANNA));
  await answer(student.page, 1, '7');
  const next = await createWork(teacher.page, { title: 'Этот урок', count: 3, lang: 3, mode: 'test', minutes: 20 });
  // The form of the next work starts from the defaults, not from this one.
  await teacher.page.click('a[href="#"]');
  await teacher.page.waitForSelector('#createForm', { visible: true });
  assert.deepEqual(await teacher.page.evaluate(() => ['newTitle', 'newCount', 'newLang', 'newTime']
    .map((id) => document.getElementById(id).value)
    .concat(document.querySelector('input[name="newMode"]:checked').value)), ['', '10', '0', '', 'training']);

  await student.page.goto(`${session.server.url}/?code=${next}`);
  await student.page.waitForSelector('#joinForm', { visible: true });
  const form = await student.page.evaluate(() => ({
    code: document.getElementById('joinCode').value,
    who: ['joinSurname', 'joinName', 'joinClass'].map((id) => document.getElementById(id).value),
    focused: document.activeElement.id,
  }));
  assert.deepEqual(form, { code: next, who: [ANNA.surname, ANNA.name, ANNA.className], focused: 'cmdJoin' });
  await until(student.page, () => document.querySelector('#myWorkList button')?.textContent === 'Прошлый урок');
  await student.page.click('#cmdJoin');
  await until(student.page, () => document.getElementById('workTitle').textContent === 'Этот урок');

  // The old link opens the old attempt, its answer kept, and the list has both.
  await student.page.goto(`${session.server.url}/?code=${last}`);
  await until(student.page, () => document.getElementById('workTitle').textContent === 'Прошлый урок');
  assert.equal(await student.page.$eval('#answer1', (field) => field.value), '7');
  await student.page.click('#cmdOtherWork');
  await until(student.page, () => document.querySelectorAll('#myWorkList li').length === 2);
  await student.page.$$eval('#myWorkList button', (buttons) => buttons.find((button) => button.textContent === 'Этот урок').click());
  await until(student.page, () => document.getElementById('workTitle').textContent === 'Этот урок');
  assert.ok(await shown(student.page, 'attempt'));
});

test('«Экран для класса» fills a 1920×1080 projector with the code, the address and the QR code, and no name', async () => {
  const teacher = await track(loginTeacher(session.browser, session.server));
  const code = await createWork(teacher.page, { title: 'На проектор', count: 30, lang: 0, mode: 'training' });
  const student = await track(joinWork(session.browser, session.server, code, ANNA));
  // No task's c comes near 999, so the answer is wrong whatever the task drawn.
  await answer(student.page, 1, '999');
  const id = await teacher.page.evaluate(() => location.hash.slice('#work/'.length));

  // The link opens in another tab of the teacher's browser, to be moved to the projector.
  const screen = { page: await teacher.context.newPage() };
  screen.page.setDefaultTimeout(PAGE_DEADLINE_MS);
  await screen.page.setViewport({ width: 1920, height: 1080 });
  await screen.page.goto(`${session.server.url}/teacher#screen/${id}`);
  await screen.page.waitForSelector('#screenQr:not([hidden])');
  await until(screen.page, () => document.getElementById('screenQr').complete);
  const sizes = await screen.page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect();
    return {
      code: document.getElementById('screenCode').textContent,
      codeHeight: box('screenCode').height,
      codeWidth: box('screenCode').width,
      qr: Math.min(box('screenQr').width, box('screenQr').height),
      qrBottom: box('screenQr').bottom,
      address: document.getElementById('screenAddress').textContent,
      scrolls: document.documentElement.scrollHeight > innerHeight || document.documentElement.scrollWidth > innerWidth,
      text: document.body.innerText,
    };
  });
  assert.equal(sizes.code, code);
  assert.equal(sizes.address, `${session.server.url}/`);
  assert.ok(sizes.codeHeight >= 180, `the code is ${sizes.codeHeight} px high`);
  assert.ok(sizes.qr >= 600, `the QR code is ${sizes.qr} px`);
  assert.ok(sizes.qrBottom <= 1080 && !sizes.scrolls, 'all of it on the screen');
  for (const word of [ANNA.surname, ANNA.name, '✓', '✗']) assert.ok(!sizes.text.includes(word), `«${word}» on the screen`);
  await screen.page.close();
  await teacher.page.bringToFront();

  // The teacher's own table of 30 tasks at 1280 pixels: scrolled to its last
  // task, the name at the left and the totals at the right stay in view.
  await teacher.page.setViewport({ width: 1280, height: 800 });
  await teacher.page.waitForSelector('#liveRows tr');
  const edges = await teacher.page.evaluate(() => {
    const box = document.querySelector('#liveTable').parentElement;
    box.scrollLeft = box.scrollWidth;
    const row = document.querySelector('#liveRows tr');
    const frame = box.getBoundingClientRect();
    const inView = (cell) => {
      const rect = cell.getBoundingClientRect();
      return rect.left >= frame.left - 1 && rect.right <= frame.right + 1;
    };
    return {
      scrolled: box.scrollLeft > 0,
      name: inView(row.cells[0]),
      total: inView(row.querySelector('.total')),
      answered: inView(row.querySelector('.answered')),
      firstTask: inView(row.querySelector('.mark-cell')),
    };
  });
  assert.deepEqual(edges, { scrolled: true, name: true, total: true, answered: true, firstTask: false });

  // The summary: a row per kind of condition, 30 tasks among them; «—» where
  // nobody answered; a group opens to its actions.
  const summary = () => teacher.page.$$eval('#familyRows tr', (rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
  // The table may show the student before the poll that carries her answer.
  await until(teacher.page, () => [...document.querySelectorAll('#familyRows tr')].some((row) => row.cells[2]?.textContent === '1'));
  const groups = await summary();
  assert.ok(groups.length >= 1 && groups.length <= 7, `${groups.length} rows`);
  assert.equal(groups.reduce((sum, row) => sum + Number(row[1]), 0), 30);
  for (const row of groups) assert.equal(row[4] === '—', row[2] === '0', `share of ${row[0]}: ${row[4]}`);
  const answered = groups.findIndex((row) => row[2] === '1');
  assert.match(groups[answered][5], /^999/, 'the wrong answer 999');
  await teacher.page.click(`#familyRows tr:nth-child(${answered + 1}) .group-toggle`);
  await until(teacher.page, (count) => document.querySelectorAll('#familyRows tr').length > count, groups.length);
  const opened = await summary();
  const parts = opened.slice(answered + 1, answered + 1 + opened.length - groups.length);
  assert.equal(parts.reduce((sum, row) => sum + Number(row[1]), 0), Number(groups[answered][1]), 'its parts add up');
});

// The text of each page of the PDF that Chromium prints of a page.
async function printedPages(page) {
  const scratch = mkdtempSync(join(tmpdir(), 'tiklar-print-'));
  try {
    const file = join(scratch, 'print.pdf');
    writeFileSync(file, await page.pdf({ preferCSSPageSize: true }));
    return execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' }).split('\f').slice(0, -1);
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

test('«Печать вариантов» printed on both sides: each student\'s numbered variant starts on an odd page', async () => {
  const teacher = await track(loginTeacher(session.browser, session.server));
  // Seven tasks take three pages: each variant but the last gets a blank fourth.
  const code = await createWork(teacher.page, { title: 'Двусторонняя печать', count: 7, lang: 4, mode: 'test' });
  const students = [ANNA, { surname: 'Борисов', name: 'Борис', className: '9А' },
    { surname: 'Васильева', name: 'Вера', className: '9Б' }];
  for (const who of students) await track(joinWork(session.browser, session.server, code, who));
  const id = await teacher.page.evaluate(() => location.hash.slice('#work/'.length));

  const print = await teacher.context.newPage();
  try {
    print.setDefaultTimeout(PAGE_DEADLINE_MS);
    await print.setViewport({ width: 1280, height: 900 });
    await print.goto(`${session.server.url}/teacher/works/${id}/print`);
    await print.waitForSelector('body[data-laid-out]');
    const pages = await printedPages(print);
    const starts = students.map(({ surname, name }, at) =>
      pages.findIndex((text) => text.includes(`Вариант ${at + 1} — ${surname} ${name}`)) + 1);
    for (const [at, start] of starts.entries())
      assert.equal(start % 2, 1, `variant ${at + 1} starts on page ${start} of ${pages.length}`);
    assert.ok(starts[1] - starts[0] >= 4, `a blank page after the first variant's three: ${starts}`);
    // Nothing but blank pages between one variant's last task and the next.
    for (let at = 1; at < starts.length; ++at)
      assert.ok(pages.slice(starts[at - 1], starts[at] - 1).every((text) => !text.includes('Вариант')));
    // A student's own variant with its key: the key from an odd page too.
    await print.goto(`${session.server.url}/teacher/works/${id}/print/${await print.evaluate(() => document.querySelector('article.variant:nth-of-type(2)')?.dataset.attempt ?? '')}`);
    await print.waitForSelector('body[data-laid-out]');
    const own = await printedPages(print);
    const key = own.findIndex((text) => text.includes('Ключ')) + 1;
    assert.equal(key % 2, 1, `the key on page ${key} of ${own.length}`);
    assert.match(own.join(''), /Вариант 2, задание 1\. Ответ: /);
  } finally {
    await print.close();
  }
});

test('a listing row cut at a narrow phone\'s edge says that the listing scrolls', async () => {
  const teacher = await track(loginTeacher(session.browser, session.server));
  const code = await createWork(teacher.page, { title: 'Узкий телефон', count: 3, lang: 3, mode: 'training' });
  const student = await track(joinWork(session.browser, session.server, code, ANNA, { width: 260, height: 700 }));
  const listings = () => student.page.$$eval('.task-card', (cards) => cards.map((card) => {
    const listing = card.querySelector('.listing');
    return { cut: listing.scrollWidth > listing.clientWidth, said: !card.querySelector('.listing-more').hidden };
  }));
  await until(student.page, () => [...document.querySelectorAll('.task-card')].some((card) => !card.querySelector('.listing-more').hidden));
  for (const { cut, said } of await listings()) assert.equal(said, cut);
  await student.page.setViewport({ width: 1280, height: 800 });
  await until(student.page, () => [...document.querySelectorAll('.listing-more')].every((line) => line.hidden));
  assert.ok((await listings()).every(({ cut }) => !cut));
});
