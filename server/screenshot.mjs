// Draws the class server's pictures for README from the real tiklar-class:
// the teacher's live table of a work in progress, and a student's task.
//   node server/screenshot.mjs [docs] [width of the student's page, 360 unless given]
// The programs are taken from the default build unless TIKLAR_CLASS and
// TIKLAR_SHEET name others.
import { resolve } from 'node:path';

process.env.TIKLAR_CLASS ??= resolve('build/app/tiklar-class');
process.env.TIKLAR_SHEET ??= resolve('build/app/tiklar-sheet');
const folder = resolve(process.argv[2] ?? 'docs');
const studentWidth = Number(process.argv[3] ?? 360);

const { launchBrowser } = await import('../tests/web/browser.mjs');
const { keyAnswers, startServer } = await import('../tests/server/classServer.mjs');
const { answer, createWork, joinWork, loginTeacher, sheetCommandOf } =
  await import('../tests/server/classDriver.mjs');

// Who answers what: r right, w wrong, - not yet.
const CLASS = [
  [{ surname: 'Алексеева', name: 'Анна', className: '9А' }, 'rrrwr'],
  [{ surname: 'Борисов', name: 'Борис', className: '9А' }, 'rwr--'],
  [{ surname: 'Васильева', name: 'Вера', className: '9А' }, 'rrrrr'],
  [{ surname: 'Григорьев', name: 'Глеб', className: '9А' }, 'wr---'],
  [{ surname: 'Дмитриева', name: 'Дарья', className: '9А' }, 'rrw--'],
];

const chromium = await launchBrowser();
const server = await startServer();
try {
  const teacher = await loginTeacher(chromium.browser, server);
  const code = await createWork(teacher.page,
    { title: 'Обработка массивов, 9А', count: 5, lang: 0, mode: 'training', minutes: 40 });
  const students = [];
  for (const [who, plan] of CLASS) {
    const student = await joinWork(chromium.browser, server, code, who, { width: studentWidth, height: 900 });
    const key = keyAnswers(await sheetCommandOf(teacher.page, who.surname));
    for (const [index, step] of [...plan].entries()) {
      if (step === '-') continue;
      await answer(student.page, index + 1, step === 'r' ? key[index].trim() : String(Number(key[index]) + 3));
    }
    students.push(student);
  }
  await new Promise((done) => setTimeout(done, 1500));
  await teacher.page.focus('#liveRows tr:nth-child(2) .mark-cell:nth-of-type(6) .mark');
  await teacher.page.screenshot({ path: `${folder}/class-teacher.png`, fullPage: true });

  // Борисов has answered three tasks, the second wrongly; the fourth waits for him.
  const { page } = students[1];
  await page.reload();
  await page.waitForSelector('#attempt', { visible: true });
  await page.type('#answer4', '1');
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.screenshot({ path: `${folder}/class-student.png` });
} finally {
  await server.stop();
  server.remove();
  await chromium.close();
}
