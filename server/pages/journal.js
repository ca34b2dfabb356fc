'use strict';
// The teacher's journal: the classes the students joined in, a class's
// students × works with its families and misreadings over the term, and a
// student's own page, where the teacher renames, merges and splits entries.
// Loaded after teacher.js, whose route() calls showJournal, showClass and
// showStudent.

const TREND_NAMES = { fading: 'проходит', steady: 'держится', growing: 'растёт' };

function percent(share) {
  return share === null || share === undefined ? '—' : `${Math.round(share * 100)} %`;
}

function headerRow(names) {
  const row = element('tr');
  row.append(...names.map((name) => {
    const cell = element('th', '', name);
    cell.scope = 'col';
    return cell;
  }));
  return row;
}

function rowHeader(text, href) {
  const cell = element('th');
  cell.scope = 'row';
  if (href) {
    const link = element('a', '', text);
    link.href = href;
    cell.append(link);
  } else {
    setText(cell, text);
  }
  return cell;
}

function cells(texts) {
  return texts.map((text) => element('td', '', text));
}

function journalFailed(error) {
  failed(error, $('journalMessage'));
}

async function showJournal() {
  showOnly('journal');
  $('journalClasses').hidden = false;
  $('journalClass').hidden = true;
  $('journalStudent').hidden = true;
  document.title = 'Журнал — Тиклар';
  try {
    const { data } = await api.get('/api/teacher/classes');
    $('classesEmpty').hidden = data.classes.length > 0;
    $('classesTable').hidden = data.classes.length === 0;
    $('classRows').replaceChildren(...data.classes.map((entry) => {
      const row = element('tr');
      row.append(rowHeader(entry.name, `#class/${entry.id}`),
        ...cells([String(entry.students), String(entry.works)]));
      return row;
    }));
  } catch (error) {
    journalFailed(error);
  }
}

function scoreText(score) {
  return score ? `${score.right} из ${score.taskCount}` : '—';
}

async function showClass(id) {
  showOnly('journal');
  $('journalClasses').hidden = true;
  $('journalClass').hidden = false;
  $('journalStudent').hidden = true;
  try {
    const { data } = await api.get(`/api/teacher/classes/${id}`);
    const name = data.class.name;
    setText($('classTitle'), `Журнал, ${name}`);
    document.title = `Журнал, ${name} — Тиклар`;
    $('linkJournalCsv').href = `/api/teacher/classes/${id}/journal.csv`;
    $('linkJournalPrint').href = `/teacher/classes/${id}/print`;
    $('classChart').src = `/api/teacher/classes/${id}/chart.svg?v=${Date.now()}`;
    $('classChart').alt = `Доля верных ответов класса ${name} по работам`;
    $('classChart').hidden = data.works.length === 0;
    const head = headerRow(['Ученик', ...data.works.map((work, index) => `${index + 1}`)]);
    data.works.forEach((work, index) => {
      head.children[index + 1].title = `${work.title}, ${shortTime(work.created)}`;
    });
    $('journalHead').replaceChildren(head);
    $('journalRows').replaceChildren(...data.students.map((student) => {
      const row = element('tr');
      row.append(rowHeader(`${student.surname} ${student.name}`, `#student/${student.id}`),
        ...cells(student.scores.map(scoreText)));
      return row;
    }));
    $('journalWorks').replaceChildren(...data.works.map((work, index) =>
      element('li', '', `${index + 1}. ${work.title} — ${shortTime(work.created)}` +
        `${work.due ? `, срок ${shortTime(work.due)}` : ''}; верно ${percent(work.share)}`)));
    $('classFamilyRows').replaceChildren(...data.families.map((family) => {
      const row = element('tr');
      row.append(rowHeader(family.name), ...cells([String(family.given), String(family.right),
        percent(family.share), family.byWork.map(percent).join(' · ')]));
      return row;
    }));
    $('classMisreadingRows').replaceChildren(...data.misreadings.map((m) => {
      const row = element('tr');
      row.append(rowHeader(m.name || m.code), ...cells([String(m.count), String(m.students),
        m.byWork.join(' · ')]));
      return row;
    }));
    $('classMisreadings').hidden = data.misreadings.length === 0;
  } catch (error) {
    journalFailed(error);
  }
}

let shownStudent = null;

async function showStudent(id) {
  showOnly('journal');
  $('journalClasses').hidden = true;
  $('journalClass').hidden = true;
  $('journalStudent').hidden = false;
  shownStudent = null;
  try {
    const { data } = await api.get(`/api/teacher/students/${id}`);
    const { student } = data;
    shownStudent = student;
    setText($('studentTitle'), `${student.surname} ${student.name}, ${student.class}`);
    document.title = `${student.surname} ${student.name} — Тиклар`;
    $('linkStudentClass').href = `#class/${student.classId}`;
    $('renameSurname').value = student.surname;
    $('renameName').value = student.name;
    $('renameClass').value = student.class;
    $('studentWorkRows').replaceChildren(...data.works.map((work) => {
      const row = element('tr');
      row.append(rowHeader(work.title), ...cells([shortTime(work.started),
        `${work.right} из ${work.taskCount}`, `${work.answered}`]));
      return row;
    }));
    $('studentChart').src = `/api/teacher/students/${id}/chart.svg?v=${Date.now()}`;
    $('studentChart').alt = `Доля верных ответов по видам заданий: ${student.surname} ${student.name}`;
    $('studentChart').hidden = data.families.length === 0;
    $('studentFamilyRows').replaceChildren(...data.families.map((family) => {
      const row = element('tr');
      row.append(rowHeader(family.name), ...cells([String(family.given), String(family.right),
        percent(family.share)]));
      return row;
    }));
    $('studentMisreadingRows').replaceChildren(...data.misreadings.map((m) => {
      const row = element('tr');
      row.append(rowHeader(m.name || m.code), ...cells([String(m.count), String(m.works),
        shortTime(m.last), TREND_NAMES[m.trend] ?? 'мало данных']));
      return row;
    }));
    $('studentMisreadings').hidden = data.misreadings.length === 0;
    $('spellingList').replaceChildren(...student.spellings.map((spelling) => {
      const item = element('li', '', `${spelling.surname} ${spelling.name}, ${spelling.class} — работ: ${spelling.works}`);
      if (student.spellings.length > 1) {
        const split = element('button', '', 'Отделить');
        split.type = 'button';
        split.addEventListener('click', () => splitStudent(spelling.attempt));
        item.append(' ', split);
      }
      return item;
    }));
    await fillMergeChoices(student);
  } catch (error) {
    journalFailed(error);
  }
}

async function fillMergeChoices(student) {
  const { data } = await api.get(`/api/teacher/classes/${student.classId}`);
  const others = data.students.filter((other) => other.id !== student.id);
  $('mergeInto').replaceChildren(...others.map((other) => {
    const option = element('option', '', `${other.surname} ${other.name}`);
    option.value = String(other.id);
    return option;
  }));
  $('mergeForm').hidden = others.length === 0;
}

async function studentChange(path, body) {
  setText($('studentMessage'), '');
  try {
    const { data } = await api.post(path, body);
    return data;
  } catch (error) {
    failed(error, $('studentMessage'));
    return null;
  }
}

async function renameStudent(event) {
  event.preventDefault();
  if (!shownStudent) return;
  const id = shownStudent.id;
  if (await studentChange(`/api/teacher/students/${id}/rename`, {
    surname: $('renameSurname').value, name: $('renameName').value, class: $('renameClass').value,
  })) showStudent(id);
}

async function mergeStudent(event) {
  event.preventDefault();
  if (!shownStudent || !$('mergeInto').value) return;
  const into = Number($('mergeInto').value);
  const chosen = $('mergeInto').selectedOptions[0]?.textContent ?? '';
  if (!await confirmAction(`Объединить «${shownStudent.surname} ${shownStudent.name}» с «${chosen}»? ` +
      'Все работы станут работами одного ученика.', 'Объединить')) return;
  const data = await studentChange(`/api/teacher/students/${shownStudent.id}/merge`, { into });
  if (data) window.location.hash = `#student/${data.student}`;
}

async function splitStudent(attempt) {
  if (!shownStudent) return;
  const data = await studentChange(`/api/teacher/students/${shownStudent.id}/split`, { attempt });
  if (data) window.location.hash = `#student/${data.student}`;
}

$('renameForm').addEventListener('submit', renameStudent);
$('mergeForm').addEventListener('submit', mergeStudent);
