'use strict';
// The class table of one work: a row per student, a column per task, the
// total, how many are answered and when the student last did something
// (marked after the server's idle limit), and a row with the share right per task. It is redrawn every second
// in place, so that focus, selection and the tooltip under the mouse survive.
// The marks are one stop for Tab; the arrow keys walk between them.

const MARKS = { true: ['✓', 'right', 'верно'], false: ['✗', 'wrong', 'неверно'], null: ['—', 'none', 'нет ответа'] };
// The columns' names and the idle mark come from /assets/classTexts.js,
// which the server writes from the lists its CSV uses.
const STUDENT_COLUMNS = CLASS_TEXTS.studentColumns;
const TOTAL_COLUMNS = CLASS_TEXTS.totalColumns;
// Kept in view while the task columns scroll: the name and class at the
// left, «Верно», «Отвечено» and «Активность» at the right.
const PINNED_START = 3;
const PINNED_END = TOTAL_COLUMNS.length;

function headerCell(text, scope) {
  const cell = element('th', '', text);
  if (scope) cell.scope = scope;
  return cell;
}

function makeLiveTable(head, body, foot) {
  let taskCount = -1;
  const rows = new Map();
  let current = null;

  function layOut(count) {
    taskCount = count;
    const numbers = Array.from({ length: count }, (_, i) => i + 1);
    head.replaceChildren(...STUDENT_COLUMNS.map((text) => headerCell(text, 'col')),
      ...numbers.map((n) => headerCell(String(n), 'col')),
      ...TOTAL_COLUMNS.map((text) => headerCell(text, 'col')));
    const label = headerCell('Доля верных', 'row');
    label.colSpan = PINNED_START;
    const times = element('td');
    times.colSpan = STUDENT_COLUMNS.length - PINNED_START;
    const rest = element('td');
    rest.colSpan = PINNED_END;
    foot.replaceChildren(label, times, ...numbers.map(() => element('td', 'share')), rest);
    body.replaceChildren();
    rows.clear();
    current = null;
  }

  function makeRow(student) {
    const row = element('tr');
    const fields = STUDENT_COLUMNS.map((_, i) => element(i === 0 ? 'th' : 'td'));
    fields[0].scope = 'row';
    const marks = [];
    const markCells = Array.from({ length: taskCount }, () => {
      const cell = element('td', 'mark-cell');
      const mark = element('span', 'mark');
      mark.tabIndex = -1;
      cell.append(mark);
      marks.push(mark);
      return cell;
    });
    const total = element('td', 'total');
    const answered = element('td', 'answered');
    const activity = element('td', 'activity');
    row.append(...fields, ...markCells, total, answered, activity);
    return { row, fields, marks, total, answered, activity };
  }

  function showRow(entry, student) {
    const who = `${student.surname} ${student.name}`;
    const finished = student.finished ? `${shortTime(student.finished)}${student.timeOver ? ', время вышло' : ''}` : '';
    [student.surname, student.name, student.class, shortTime(student.started), finished]
      .forEach((text, i) => setText(entry.fields[i], text));
    setAttribute(entry.fields[3], 'title', fullTime(student.started));
    setAttribute(entry.fields[4], 'title', student.finished ? fullTime(student.finished) : null);
    entry.marks.forEach((mark, i) => {
      const answer = student.answers.find((a) => a.task === i + 1) ?? { answer: null, right: null };
      const [sign, kind, word] = MARKS[answer.answer === null ? null : answer.right];
      const tip = answer.answer === null ? 'Ответа нет' : `Ответ: ${answer.answer.trim()}`;
      setText(mark, sign);
      setAttribute(mark, 'class', `mark ${kind}`);
      setAttribute(mark, 'title', tip);
      setAttribute(mark, 'data-tip', tip);
      setAttribute(mark, 'data-answer', answer.answer === null ? null : answer.answer.trim());
      setAttribute(mark, 'aria-label', `${who}, задание ${i + 1}: ${word}. ${tip}`);
    });
    setText(entry.total, String(student.right));
    setText(entry.answered, `${student.answered} из ${taskCount}`);
    const quiet = student.idle ? ` · ${CLASS_TEXTS.idleMark}` : '';
    setText(entry.activity, `${timeAgo(student.lastActivity)}${quiet}`);
    // «2 мин назад» means nothing on paper: a printed table says the time.
    setAttribute(entry.activity, 'data-at', shortTime(student.lastActivity));
    setAttribute(entry.activity, 'title', fullTime(student.lastActivity));
    entry.row.classList.toggle('idle', Boolean(student.idle));
  }

  function showShare(share) {
    [...foot.querySelectorAll('.share')].forEach((cell, i) => {
      const value = share[i];
      setText(cell, value === null || value === undefined ? '—' : `${Math.round(value * 100)} %`);
    });
  }

  // Each pinned cell stands where the columns before (or after) it end.
  function pinColumns() {
    const columns = [...head.cells];
    const widths = columns.map((cell) => cell.getBoundingClientRect().width);
    const offsets = new Map();
    let left = 0;
    for (let i = 0; i < PINNED_START; ++i) {
      offsets.set(i, ['left', left, i === PINNED_START - 1 ? 'pin-start-last' : '']);
      left += widths[i];
    }
    let right = 0;
    for (let i = columns.length - 1; i >= columns.length - PINNED_END; --i) {
      offsets.set(i, ['right', right, i === columns.length - PINNED_END ? 'pin-end-first' : '']);
      right += widths[i];
    }
    const pin = (cell, [side, offset, edge]) => {
      cell.classList.add('pin');
      if (edge) cell.classList.add(edge);
      const value = `${offset}px`;
      if (cell.style[side] !== value) cell.style[side] = value;
    };
    for (const row of [head, ...body.rows])
      [...row.cells].forEach((cell, i) => { if (offsets.has(i)) pin(cell, offsets.get(i)); });
    const footCells = [...foot.cells];
    if (footCells.length) {
      pin(footCells[0], ['left', 0, 'pin-start-last']);
      pin(footCells[footCells.length - 1], ['right', 0, 'pin-end-first']);
    }
  }

  // The one mark that Tab reaches: the last one focused, else the first.
  function keepTabStop() {
    const marks = [...body.querySelectorAll('.mark')];
    if (!marks.includes(current)) current = marks[0] ?? null;
    for (const mark of marks) mark.tabIndex = mark === current ? 0 : -1;
  }

  body.addEventListener('focusin', (event) => {
    if (!event.target.classList.contains('mark')) return;
    current = event.target;
    keepTabStop();
  });

  body.addEventListener('keydown', (event) => {
    const steps = { ArrowLeft: [0, -1], ArrowRight: [0, 1], ArrowUp: [-1, 0], ArrowDown: [1, 0],
      Home: [0, -taskCount], End: [0, taskCount] };
    const step = steps[event.key];
    if (!step || !event.target.classList.contains('mark')) return;
    event.preventDefault();
    const clamp = (value, last) => Math.min(Math.max(value, 0), last);
    const marksOf = (row) => [...row.querySelectorAll('.mark')];
    const row = event.target.closest('tr');
    const bodyRows = [...body.rows];
    const column = marksOf(row).indexOf(event.target);
    const target = bodyRows[clamp(bodyRows.indexOf(row) + step[0], bodyRows.length - 1)];
    marksOf(target)[clamp(column + step[1], taskCount - 1)].focus();
  });

  return {
    show(detail) {
      if (detail.work.taskCount !== taskCount) layOut(detail.work.taskCount);
      const seen = new Set();
      detail.students.forEach((student, index) => {
        seen.add(student.attempt);
        let entry = rows.get(student.attempt);
        if (!entry) {
          entry = makeRow(student);
          rows.set(student.attempt, entry);
        }
        showRow(entry, student);
        if (body.children[index] !== entry.row) body.insertBefore(entry.row, body.children[index] ?? null);
      });
      for (const [attemptId, entry] of rows) {
        if (seen.has(attemptId)) continue;
        entry.row.remove();
        rows.delete(attemptId);
      }
      showShare(detail.share);
      keepTabStop();
      pinColumns();
    },
    clear() {
      taskCount = -1;
      rows.clear();
      current = null;
      head.replaceChildren();
      body.replaceChildren();
      foot.replaceChildren();
    },
  };
}
