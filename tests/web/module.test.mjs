// The engine module draws, writes and reads exactly as the desktop does.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { before, test } from 'node:test';

import { answerOf, decoded, desktopKey, desktopSheet as sheet, LANGUAGES } from './desktopSheet.mjs';
import { loadEngine, pageLocale, sourceDir } from './environment.mjs';

let engine;

before(async () => {
  engine = await loadEngine();
});

// What the page exports after drawing count tasks from ?seed=seed.
function moduleEntries(seed, count, langIndex, allLanguages, withAnswers) {
  const trainer = new engine.Trainer();
  try {
    assert.equal(trainer.seedSequence(String(seed)), '');
    trainer.setLanguage(langIndex);
    let text = '';
    for (let n = 0; n < count; ++n) {
      trainer.newTask();
      text += trainer.taskEntry(allLanguages, withAnswers);
    }
    return Buffer.from(engine.windows1251(text));
  } finally {
    trainer.delete();
  }
}

function firstDifference(actual, expected) {
  const text = (bytes) => JSON.stringify(decoded(bytes.subarray(at, at + 40)));
  let at = 0;
  while (at < actual.length && actual[at] === expected[at]) ++at;
  return `first difference at byte ${at}: got ${text(actual)}, expected ${text(expected)}`;
}

test('a seeded task exports the very bytes of tiklar-sheet --seed S --lang all --answers', () => {
  for (let seed = 1; seed <= 200; ++seed) {
    const actual = moduleEntries(seed, 1, 0, true, true);
    const expected = sheet(seed, 1, 'all', true);
    assert.ok(actual.equals(expected), `seed ${seed}: ${firstDifference(actual, expected)}`);
  }
});

test('one language, without answers, and tasks drawn one after another follow the sheet too', () => {
  LANGUAGES.forEach((lang, index) => {
    const seed = 1000 + index;
    const actual = moduleEntries(seed, 4, index, false, false);
    const expected = sheet(seed, 4, lang, false);
    assert.ok(actual.equals(expected), `${lang}, seed ${seed}: ${firstDifference(actual, expected)}`);
  });
});

// The desktop's table of typed answers, read from its own test, so that a
// case added there is checked here as well.
function desktopAnswerTable() {
  const source = readFileSync(join(sourceDir, 'tests/files/AnswerNormalisationTest.cpp'), 'utf8');
  const table = source.match(/const TypedCase kCases\[\] = \{\n([\s\S]*?)\n\};/);
  assert.ok(table, 'the table kCases is missing from AnswerNormalisationTest.cpp');
  const marks = { kNaN: { kind: 'notANumber' }, kEmpty: { kind: 'empty' } };
  const value = (item) => marks[item] ?? { kind: 'number', text: JSON.parse(item) };
  const item = String.raw`"(?:[^"\\]|\\.)*"|kNaN|kEmpty`;
  const row = new RegExp(String.raw`^\s*\{(${item}), (${item}), (${item})\},\s*(//.*)?$`);
  return table[1].split('\n').map((line) => {
    const cells = line.match(row);
    assert.ok(cells, `a row of kCases this test cannot read: ${line}`);
    return { typed: JSON.parse(cells[1]), ruRU: value(cells[2]), enUS: value(cells[3]) };
  });
}

test('typed answers are read by the table of the desktop, with the browser\'s conventions', () => {
  const { numberConventions } = pageLocale();
  const locales = [['ru-RU', 'ruRU'], ['en-US', 'enUS']];
  const rows = desktopAnswerTable();
  assert.ok(rows.length >= 40, `only ${rows.length} rows read from the desktop's table`);
  for (const [locale, column] of locales) {
    const conventions = numberConventions(locale);
    for (const row of rows) {
      const read = engine.readAnswer(row.typed, conventions);
      const got = read.kind === 'number' ? { kind: 'number', text: read.text } : { kind: read.kind };
      assert.deepEqual(got, row[column], `${locale}, typed ${JSON.stringify(row.typed)}`);
    }
  }
});

test('the check gives the desktop\'s verdicts, messages and log lines', () => {
  const ru = pageLocale().numberConventions('ru-RU');
  const answer = answerOf(decoded(sheet(5, 1, 'pascal', true)));
  const wrong = String(Number(answer) + 1);
  const trainer = new engine.Trainer();
  trainer.seedSequence('5');
  trainer.newTask();
  const cases = [
    ['', 'empty', 'Ошибка!', 'Не введен ответ', ''],
    ['семь', 'notANumber', 'Ошибка!',
      'Ответ должен быть числом, записанным цифрами,\rнапример 25 или -3.', ''],
    [` +0${answer.trim()} `, 'right', 'Проверка ответа', `Ваш ответ: ${answer}, ответ правильный`,
      '22.12.2026 07:08:04 Тиклар - ответ верный.'],
    [wrong, 'wrong', 'Проверка ответа', `Вы ответили неправильно, правильный ответ: ${answer}`,
      '22.12.2026 07:08:04 Тиклар - ответ НЕВЕРНЫЙ.'],
  ];
  for (const [typed, outcome, title, text, logLine] of cases)
    assert.deepEqual({ ...trainer.check(typed, ru, '22.12.2026', '07:08:04') },
      { outcome, title, text, logLine }, `typed ${JSON.stringify(typed)}`);
  trainer.delete();
});

// c after each pass, as the desktop's key prints the passes of seed 37.
function cAfterPasses(seed, lang) {
  return [...desktopKey(seed, lang).matchAll(/^ ?\d+ {2}.*?\? (?:да|нет) +c = (\S+(?: [-+=] \S+)*)/gm)]
    .map(([, change]) => Number(change.split(' = ').pop()));
}

test('diagnose names the misreadings of a wrong answer with the step where each parts, and nothing else', () => {
  const ru = pageLocale().numberConventions('ru-RU');
  const cs = cAfterPasses(37, 'cpp');
  const right = cs.at(-1);
  // Stopped after the sixth pass: c changes again at the seventh (step 6 from 0).
  const stopped = cs[5];
  assert.notEqual(cs[6], stopped);
  const trainer = new engine.Trainer();
  trainer.seedSequence('37');
  trainer.setLanguage(3);
  trainer.newTask();
  trainer.check(String(right + 1), ru, '22.12.2026', '07:08:04');
  const found = trainer.diagnose(` ${stopped} `);
  const early = found.find((d) => d.code === 'stopped-early');
  assert.ok(early, JSON.stringify(found));
  assert.equal(early.pass, 6);
  // "=" between no-break spaces, so that no line breaks inside «i = 6».
  assert.match(early.text, new RegExp(`^Вы остановились раньше времени: c\u00a0=\u00a0${stopped} получается после прохода i\u00a0=\u00a06`));
  for (const d of found) assert.deepEqual(Object.keys(d).sort(), ['code', 'pass', 'text']);
  for (const typed of [String(right), `+0${right}`, 'семь', '', String(right + 100000)])
    assert.deepEqual(trainer.diagnose(typed), [], `typed ${JSON.stringify(typed)}`);
  trainer.delete();
});
